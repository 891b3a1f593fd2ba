// Whole-corpus checks of the deflate encoder: every file at every level decodes to itself, each
// file's output is at most 1% larger than zlib's at the same level (a larger gap points at a fault in
// the parse or the trees), and the corpus as a whole is no larger than zlib makes it at any level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "lmzip/tests/support/deflate_check.h"

namespace lmzip::test {
namespace {

const char* const kCorpus[] = {"text-man.txt",   "source-cxx.txt",        "data-xml-json.txt",
                               "elf-x86_64.bin", "compressed-png-gz.bin", "random-1m.bin"};

class DeflateCorpusTest : public ::testing::TestWithParam<const char*> {};

TEST_P(DeflateCorpusTest, EveryLevelRestoresTheFile) {
  const Bytes input = corpusFile(GetParam());
  ASSERT_FALSE(input.empty()) << "corpus file missing: " << GetParam();
  engine::DeflateEncoder encoder;
  for (int level = 1; level <= 9; ++level) {
    Compressed c = compressBytes(encoder, level, input, 32768);
    ASSERT_EQ(c.result.compressionMethod, 8) << "level " << level;
    for (const RawDecoder& d : rawDecoders()) {
      auto out = d.inflate(c.bytes, input.size());
      ASSERT_TRUE(out.has_value()) << d.name << " rejects level " << level;
      EXPECT_TRUE(*out == input) << d.name << " decodes other bytes at level " << level;
    }
  }
}

TEST_P(DeflateCorpusTest, SizeAtMostOnePercentAboveZlib) {
  const Bytes input = corpusFile(GetParam());
  ASSERT_FALSE(input.empty()) << "corpus file missing: " << GetParam();
  engine::DeflateEncoder encoder;
  for (int level : {1, 4, 6, 9}) {
    const double ours = static_cast<double>(compressBytes(encoder, level, input).bytes.size());
    const double zlib = static_cast<double>(zlibDeflateRaw(level, input).size());
    ASSERT_GT(zlib, 0) << "zlib failed at level " << level;
    EXPECT_LE(ours, zlib * 1.01) << "level " << level;
    // The fast levels enter every position of their matches where zlib's enter short ones only:
    // up to 12 % smaller than zlib on text, within 3.5 % of libdeflate either way. Far below
    // libdeflate the encoder is likely dropping data the decoders do not notice.
    const double libdeflate = static_cast<double>(libdeflateDeflateRaw(level, input).size());
    EXPECT_GE(ours, libdeflate * 0.95) << "level " << level << ": far smaller than libdeflate, suspicious";
  }
}

// The corpus files, read whole.
std::vector<Bytes> corpusInputs() {
  std::vector<Bytes> inputs;
  for (const char* file : kCorpus) {
    inputs.push_back(corpusFile(file));
    EXPECT_FALSE(inputs.back().empty()) << "corpus file missing: " << file;
  }
  return inputs;
}

// The engine's and a rival's output for the whole corpus at `level`.
template <typename Rival>
std::pair<size_t, size_t> corpusTotals(engine::DeflateEncoder& encoder, const std::vector<Bytes>& inputs, int level,
                                       Rival rival) {
  size_t ours = 0;
  size_t theirs = 0;
  for (const Bytes& input : inputs) {
    ours += compressBytes(encoder, level, input).bytes.size();
    theirs += rival(level, input).size();
  }
  return {ours, theirs};
}

// The corpus as a whole, level by level: the encoder's speed comes from its search, never from
// compressing less than zlib.
TEST(DeflateCorpusTotalTest, NoLevelLargerThanZlib) {
  const std::vector<Bytes> inputs = corpusInputs();
  engine::DeflateEncoder encoder;
  for (int level = 1; level <= 9; ++level) {
    const auto [ours, zlib] = corpusTotals(encoder, inputs, level, zlibDeflateRaw);
    EXPECT_LE(ours, zlib) << "level " << level;
  }
}

// Against libdeflate, the stronger rival, the corpus as a whole at the levels that match it so far
// (levels 8 and 9 are still about 0.25 % larger: libdeflate looks two positions ahead there).
TEST(DeflateCorpusTotalTest, LevelsOneToSevenNoLargerThanLibdeflate) {
  const std::vector<Bytes> inputs = corpusInputs();
  engine::DeflateEncoder encoder;
  for (int level = 1; level <= 7; ++level) {
    const auto [ours, libdeflate] = corpusTotals(encoder, inputs, level, libdeflateDeflateRaw);
    EXPECT_LE(ours, libdeflate) << "level " << level;
  }
}

// Streams of every peer compressor decode in the engine (whole-buffer and streaming), and the
// engine's decode in every peer, over lengths 0..1 MiB drawn from a seeded table and three kinds of
// data: text, incompressible and highly repetitive.
TEST(DeflateCrossDecoderTest, SeededLengthsEveryEncoderEveryDecoder) {
  std::mt19937 rng(20261216);
  std::vector<size_t> lengths = {0, 1, 2, 258, 32768, 65537, size_t{1} << 20};
  for (int i = 0; i < 6; ++i) lengths.push_back(static_cast<size_t>(1) << (rng() % 20) | (rng() & 0xFFF));
  const Bytes text = corpusFile("text-man.txt", size_t{1} << 20);
  for (size_t length : lengths) {
    length = std::min(length, size_t{1} << 20);
    const Bytes kinds[] = {Bytes(text.begin(), text.begin() + static_cast<ptrdiff_t>(length)),
                           randomBytes(length, static_cast<uint32_t>(length)), [&] {
                             Bytes b(length);
                             for (size_t k = 0; k < length; ++k) b[k] = static_cast<uint8_t>("abcab"[k % 5]);
                             return b;
                           }()};
    for (const Bytes& input : kinds) {
      std::vector<std::pair<std::string, Bytes>> streams;
      engine::DeflateEncoder encoder;
      for (int level = 1; level <= 9; ++level) {
        Compressed c = compressBytes(encoder, level, input);
        if (c.result.compressionMethod == 8) streams.emplace_back("engine " + std::to_string(level), c.bytes);
        streams.emplace_back("zlib " + std::to_string(level), zlibDeflateRaw(level, input));
      }
      for (int level : {1, 6, 9, 12})
        streams.emplace_back("libdeflate " + std::to_string(level), libdeflateDeflateRaw(level, input));
      for (const auto& [encoderName, stream] : streams) {
        for (const RawDecoder& d : rawDecoders()) {
          auto out = d.inflate(stream, input.size());
          ASSERT_TRUE(out.has_value()) << d.name << " rejects " << encoderName << ", length " << length;
          ASSERT_TRUE(*out == input) << d.name << " decodes " << encoderName << " wrongly, length " << length;
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Corpus, DeflateCorpusTest, ::testing::ValuesIn(kCorpus), [](const auto& info) {
  std::string name = info.param;
  for (char& ch : name) {
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return name;
});

}  // namespace
}  // namespace lmzip::test
