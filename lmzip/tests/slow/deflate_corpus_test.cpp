// Whole-corpus checks of the deflate encoder: every file at every level decodes to itself, and the
// output stays within 1% of zlib's at the same level (the same algorithm family: a larger gap points
// at a fault in the parse or the trees).
#include <gtest/gtest.h>

#include <cctype>
#include <string>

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

TEST_P(DeflateCorpusTest, SizeWithinOnePercentOfZlib) {
  const Bytes input = corpusFile(GetParam());
  ASSERT_FALSE(input.empty()) << "corpus file missing: " << GetParam();
  engine::DeflateEncoder encoder;
  for (int level : {1, 4, 6, 9}) {
    const double ours = static_cast<double>(compressBytes(encoder, level, input).bytes.size());
    const double zlib = static_cast<double>(zlibDeflateRaw(level, input).size());
    ASSERT_GT(zlib, 0) << "zlib failed at level " << level;
    EXPECT_LE(ours, zlib * 1.01) << "level " << level;
    EXPECT_GE(ours, zlib * 0.99) << "level " << level << ": far smaller than zlib, suspicious";
  }
}

INSTANTIATE_TEST_SUITE_P(Corpus, DeflateCorpusTest, ::testing::ValuesIn(kCorpus),
                         [](const auto& info) {
                           std::string name = info.param;
                           for (char& ch : name) {
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace lmzip::test
