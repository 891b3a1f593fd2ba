#include "lmzip/engine/codec/crc32.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace lmzip::engine {
namespace {

TEST(Crc32Test, MatchesStandardCheckValues) {
  struct Case {
    std::string input;
    uint32_t crc;
  };
  const Case cases[] = {
      {"", 0x00000000u},
      {"a", 0xE8B7BE43u},
      {"123456789", 0xCBF43926u},
      {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(crc32(0, c.input.data(), c.input.size()), c.crc) << '"' << c.input << '"';
  }
}

TEST(Crc32Test, PiecewiseEqualsWhole) {
  const std::string text = "The quick brown fox jumps over the lazy dog";
  for (size_t cut = 0; cut <= text.size(); ++cut) {
    uint32_t crc = crc32(0, text.data(), cut);
    crc = crc32(crc, text.data() + cut, text.size() - cut);
    EXPECT_EQ(crc, 0x414FA339u) << "cut at " << cut;
  }
}

// Every length and start offset around the block sizes of each way to the value (8-byte slices,
// 16- and 64-byte folds, the 256-byte steps of the 512-bit folds with their 64- and 16-byte
// tails), each way held to itself and checked against zlib's crc32. A way the processor lacks is
// skipped: the machine that has it runs the case.
class Crc32PathTest : public ::testing::TestWithParam<Crc32Path> {};

TEST_P(Crc32PathTest, MatchesZlibForEveryLengthAndAlignment) {
  if (!crc32PathAvailable(GetParam())) GTEST_SKIP() << "not offered by this processor";
  std::mt19937 rng(42);
  std::vector<uint8_t> data(1200);
  for (auto& b : data) b = static_cast<uint8_t>(rng());
  for (size_t offset = 0; offset < 16; ++offset) {
    for (size_t len = 0; len + offset <= 1100; len += (len < 800 ? 1 : 37)) {
      uint32_t expected = static_cast<uint32_t>(::crc32(0, data.data() + offset, static_cast<uInt>(len)));
      ASSERT_EQ(crc32Using(GetParam(), 0, data.data() + offset, len), expected)
          << "offset " << offset << ", length " << len;
    }
  }
}

std::string pathName(const ::testing::TestParamInfo<Crc32Path>& info) {
  switch (info.param) {
    case Crc32Path::Table:
      return "Table";
    case Crc32Path::Fold128:
      return "Fold128";
    case Crc32Path::Fold512:
      return "Fold512";
  }
  return "Unknown";
}

INSTANTIATE_TEST_SUITE_P(Ways, Crc32PathTest,
                         ::testing::Values(Crc32Path::Table, Crc32Path::Fold128, Crc32Path::Fold512), pathName);

TEST(Crc32Test, LargeBufferFedInUnevenPieces) {
  std::mt19937 rng(7);
  std::vector<uint8_t> data(3 * 1024 * 1024 + 5);
  for (auto& b : data) b = static_cast<uint8_t>(rng());
  const uint32_t expected = static_cast<uint32_t>(::crc32(0, data.data(), static_cast<uInt>(data.size())));
  EXPECT_EQ(crc32(0, data.data(), data.size()), expected);
  uint32_t crc = 0;
  size_t pos = 0;
  while (pos < data.size()) {
    size_t n = std::min<size_t>(data.size() - pos, rng() % 70000);
    crc = crc32(crc, data.data() + pos, n);
    pos += n;
  }
  EXPECT_EQ(crc, expected);
}

// The CRCs of the pieces of a buffer cut at random places, combined in order, give the CRC of the
// whole: empty pieces, single bytes and pieces of megabytes (the chunks of a large entry) alike.
TEST(Crc32Test, CombinedPiecesEqualTheWhole) {
  std::mt19937 rng(33);
  std::vector<uint8_t> data(5 * 1024 * 1024 + 3);
  for (auto& b : data) b = static_cast<uint8_t>(rng());
  const uint32_t expected = crc32(0, data.data(), data.size());
  for (const size_t largestPiece : {2, 100, 70000, 3 * 1024 * 1024}) {
    uint32_t combined = 0;
    size_t pos = 0;
    while (pos < data.size()) {
      const size_t n = std::min<size_t>(data.size() - pos, rng() % (largestPiece + 1));
      combined = crc32Combine(combined, crc32(0, data.data() + pos, n), n);
      pos += n;
    }
    EXPECT_EQ(combined, expected) << "pieces of up to " << largestPiece << " bytes";
  }
  // Two pieces at every cut of a short text.
  const std::string text = "The quick brown fox jumps over the lazy dog";
  for (size_t cut = 0; cut <= text.size(); ++cut) {
    EXPECT_EQ(crc32Combine(crc32(0, text.data(), cut), crc32(0, text.data() + cut, text.size() - cut),
                           text.size() - cut),
              0x414FA339u)
        << "cut at " << cut;
  }
  // Second pieces too long to build here (up to 2^62 bytes): zlib's combination is the reference.
  for (int n = 0; n < 200; ++n) {
    const uint32_t first = static_cast<uint32_t>(rng());
    const uint32_t second = static_cast<uint32_t>(rng());
    const uint64_t size = (uint64_t{rng()} << 32 | rng()) >> (1 + rng() % 63);
    ASSERT_EQ(crc32Combine(first, second, size),
              static_cast<uint32_t>(::crc32_combine(first, second, static_cast<z_off_t>(size))))
        << "second piece of " << size << " bytes";
  }
}

TEST(Crc32Test, ByteStepAgreesWithBufferForm) {
  // The encryption keys run the register without the final inversion, one byte at a time.
  const std::string text = "123456789";
  uint32_t reg = 0xFFFFFFFFu;
  for (char c : text) reg = crc32Byte(reg, static_cast<uint8_t>(c));
  EXPECT_EQ(~reg, 0xCBF43926u);
}

}  // namespace
}  // namespace lmzip::engine
