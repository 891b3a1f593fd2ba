#include "lmzip/engine/crc32.h"

#include <gtest/gtest.h>

#include <string>

namespace lmzip::engine {
namespace {

TEST(Crc32Test, MatchesStandardCheckValues) {
  struct Case { std::string input; uint32_t crc; };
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

}  // namespace
}  // namespace lmzip::engine
