#include "lmzip/engine/codec/deflate_encoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>

#include "lmzip/tests/support/deflate_check.h"

namespace lmzip::test {
namespace {

using engine::DeflateEncoder;

Bytes textOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes repeated(const std::string& unit, size_t size) {
  Bytes b;
  while (b.size() < size) b.insert(b.end(), unit.begin(), unit.end());
  b.resize(size);
  return b;
}

// Mostly text with runs of noise and long repeats: stored, fixed and dynamic blocks in one stream.
Bytes mixed() {
  Bytes b = corpusFile("text-man.txt", 40000);
  Bytes noise = randomBytes(70000, 7);
  b.insert(b.end(), noise.begin(), noise.end());
  Bytes rep = repeated("0123456789abcdef", 50000);
  b.insert(b.end(), rep.begin(), rep.end());
  b.insert(b.end(), noise.begin(), noise.begin() + 30000);  // a far match into the noise
  return b;
}

// Random short words from a small vocabulary: every 3-byte string recurs all over the window but
// long matches are rare, so searches walk their chains to the end, across window slides.
Bytes shortWords(size_t size) {
  static const char* const kWords[] = {"a",  "an", "the", "of", "to", "in", "is", "it", "on", "at",
                                       "as", "be", "by",  "or", "we", "he", "do", "no", "so", "up"};
  std::mt19937 rng(11);
  Bytes b;
  while (b.size() < size) {
    for (const char* w = kWords[rng() % 20]; *w != 0; ++w) b.push_back(static_cast<uint8_t>(*w));
    b.push_back(rng() % 8 == 0 ? '\n' : ' ');
  }
  b.resize(size);
  return b;
}

// Machine code, then text, then noise: symbols that change in kind, where blocks split, and a
// skipped run of noise ending right before the window slides.
Bytes changingKinds() {
  Bytes b = corpusFile("elf-x86_64.bin", 50000);
  Bytes text = corpusFile("text-man.txt", 50000);
  b.insert(b.end(), text.begin(), text.end());
  Bytes noise = randomBytes(65536 - 200, 9);
  b.insert(b.end(), noise.begin(), noise.end());
  b.insert(b.end(), text.begin(), text.begin() + 5000);
  return b;
}

struct Input {
  const char* name;
  Bytes (*make)();
};

const Input kInputs[] = {
    {"empty", [] { return Bytes{}; }},
    {"one byte", [] { return Bytes{'x'}; }},
    {"two bytes",
     [] {
       return Bytes{0, 0};
     }},
    {"run of 258", [] { return Bytes(258, 'a'); }},
    {"run of 259", [] { return Bytes(259, 'a'); }},
    {"run of 100000 zeros", [] { return Bytes(100000, 0); }},
    {"32 KB + 1 text", [] { return corpusFile("source-cxx.txt", 32769); }},
    {"window size", [] { return corpusFile("text-man.txt", 65536); }},
    {"window size + 1", [] { return corpusFile("text-man.txt", 65537); }},
    {"incompressible 20000", [] { return randomBytes(20000, 1); }},
    {"incompressible 100000", [] { return randomBytes(100000, 2); }},
    {"repetitive", [] { return repeated("abcabcabd", 100000); }},
    {"short text", [] { return textOf("The quick brown fox jumps over the lazy dog. The quick dog."); }},
    {"text", [] { return corpusFile("text-man.txt", 80000); }},
    {"source", [] { return corpusFile("source-cxx.txt", 80000); }},
    {"xml json", [] { return corpusFile("data-xml-json.txt", 80000); }},
    {"executable", [] { return corpusFile("elf-x86_64.bin", 80000); }},
    {"already compressed", [] { return corpusFile("compressed-png-gz.bin", 70000); }},
    {"mixed", mixed},
    {"changing kinds", changingKinds},
    {"short words, deep chains", [] { return shortWords(150000); }},
};

// Decodes what the encoder wrote: the bytes themselves for a stored result, else every decoder.
void expectRestores(const Compressed& c, const Bytes& input, const std::string& what) {
  EXPECT_EQ(c.result.compressedSize, c.bytes.size()) << what;
  if (c.result.compressionMethod == 0) {
    EXPECT_EQ(c.bytes, input) << what << ": stored result differs from the input";
    return;
  }
  ASSERT_EQ(c.result.compressionMethod, 8) << what;
  for (const RawDecoder& d : rawDecoders()) {
    auto out = d.inflate(c.bytes, input.size());
    ASSERT_TRUE(out.has_value()) << what << ": " << d.name << " rejects the stream";
    EXPECT_TRUE(*out == input) << what << ": " << d.name << " decodes other bytes";
  }
}

TEST(DeflateEncoderTest, EveryLevelRestoresEveryInput) {
  DeflateEncoder encoder;  // one encoder for all, as a write run uses it
  for (const Input& in : kInputs) {
    Bytes input = in.make();
    for (int level = 1; level <= 9; ++level) {
      expectRestores(compressBytes(encoder, level, input), input,
                     std::string(in.name) + " at level " + std::to_string(level));
    }
  }
}

// A block of noise that comes back at distances around the farthest one the encoder reaches
// (32506: the window keeps 262 bytes of lookahead) and the format's limit (32768), before and after
// the window's first slide; the repeat ends the input, so its match is cut by the end.
TEST(DeflateEncoderTest, RepeatsAtTheEdgeOfReachRestore) {
  DeflateEncoder encoder;
  const Bytes block = randomBytes(600, 21);
  for (size_t start : {size_t{0}, size_t{1}, size_t{40000}}) {
    for (size_t distance : {32505, 32506, 32507, 32768, 32769}) {
      Bytes input = randomBytes(start, 22);
      input.insert(input.end(), block.begin(), block.end());
      const Bytes filler = randomBytes(distance - block.size(), 23);
      input.insert(input.end(), filler.begin(), filler.end());
      input.insert(input.end(), block.begin(), block.end());
      for (int level = 1; level <= 9; ++level) {
        expectRestores(compressBytes(encoder, level, input), input,
                       "start " + std::to_string(start) + ", distance " + std::to_string(distance) + ", level " +
                           std::to_string(level));
      }
    }
  }
}

// Short and repetitive inputs around the lookahead the parse keeps (262 bytes), where it moves
// from its inner loops to the last bytes' path: matches must stop at the end of the input.
TEST(DeflateEncoderTest, InputsAroundTheLookaheadRestore) {
  DeflateEncoder encoder;
  for (size_t size : {3, 4, 5, 8, 259, 260, 261, 262, 263, 264, 520, 521, 1000}) {
    for (const Bytes& input : {repeated("ab", size), repeated("abcdefgh", size), repeated("abcabcabd", size)}) {
      for (int level = 1; level <= 9; ++level) {
        expectRestores(compressBytes(encoder, level, input), input,
                       "size " + std::to_string(size) + ", level " + std::to_string(level));
      }
    }
  }
}

TEST(DeflateEncoderTest, OutputDoesNotDependOnReadPieceSize) {
  const Bytes input = mixed();
  for (int level : {1, 3, 4, 9}) {
    const Bytes whole = compressBytes(level, input).bytes;
    for (size_t piece : {size_t{1}, size_t{100}, size_t{4096}, size_t{32767}}) {
      EXPECT_TRUE(compressBytes(level, input, piece).bytes == whole)
          << "level " << level << ", reads of " << piece << " bytes";
    }
  }
}

TEST(DeflateEncoderTest, ReusedEncoderMatchesFreshOne) {
  const Bytes first = corpusFile("elf-x86_64.bin", 100000);
  const Bytes second = corpusFile("text-man.txt", 100000);
  for (int level : {2, 6, 9}) {
    DeflateEncoder reused;
    compressBytes(reused, level, first);
    EXPECT_TRUE(compressBytes(reused, level, second).bytes == compressBytes(level, second).bytes) << "level " << level;
  }
}

// Records the output piece by piece and refuses more than `failAfter` bytes, as a full disk or a
// cancel does.
class RecordingSink : public engine::ByteSink {
 public:
  explicit RecordingSink(size_t failAfter = SIZE_MAX) : failAfter(failAfter) {}
  bool write(const uint8_t* data, size_t size) override {
    ++calls;
    if (size > largestPiece) largestPiece = size;
    if (bytes.size() + size > failAfter) return false;
    bytes.insert(bytes.end(), data, data + size);
    return true;
  }
  Bytes bytes;
  size_t largestPiece = 0;
  size_t calls = 0;
  size_t failAfter;
};

TEST(DeflateEncoderTest, SinkGetsPiecesOfAtMostOneKilobyte) {
  // Stored blocks come straight from the window, the others through the bit buffer.
  const Bytes input = mixed();
  for (int level : {1, 6}) {
    DeflateEncoder encoder;
    engine::MemorySource reader(input.data(), input.size());
    RecordingSink writer;
    auto result = encoder.deflate(level, reader, writer);
    EXPECT_EQ(result.status, engine::DecodeStatus::Ok);
    EXPECT_LE(writer.largestPiece, 1024u);
    EXPECT_TRUE(writer.bytes == compressBytes(level, input).bytes) << "level " << level;
    expectRestores({result, writer.bytes}, input, "recorded level " + std::to_string(level));
  }
}

TEST(DeflateEncoderTest, SinkFailureStopsTheOutputAndLeavesEncoderReusable) {
  const Bytes input = corpusFile("source-cxx.txt", 120000);
  DeflateEncoder encoder;
  engine::MemorySource reader(input.data(), input.size());
  RecordingSink failing(5000);
  const auto result = encoder.deflate(6, reader, failing);
  EXPECT_EQ(result.status, engine::DecodeStatus::SinkStopped);
  // After the refusal the sink is left alone.
  EXPECT_EQ(failing.calls, failing.bytes.size() / 1024 + 1);
  EXPECT_TRUE(compressBytes(encoder, 6, input).bytes == compressBytes(6, input).bytes);
}

// A source that hands out `good` bytes and then reports a failure (an unreadable disk block).
class FailingSource : public engine::ByteSource {
 public:
  FailingSource(const Bytes& data, size_t good) : data(data), good(good) {}
  ptrdiff_t read(uint8_t* buf, size_t max) override {
    if (pos >= good) return -1;
    const size_t n = std::min(max, good - pos);
    std::memcpy(buf, data.data() + pos, n);
    pos += n;
    return static_cast<ptrdiff_t>(n);
  }

 private:
  const Bytes& data;
  size_t good;
  size_t pos = 0;
};

TEST(DeflateEncoderTest, SourceFailureEndsTheRunWithItsStatus) {
  const Bytes input = corpusFile("text-man.txt", 200000);
  DeflateEncoder encoder;
  for (size_t good : {size_t{0}, size_t{70000}}) {
    FailingSource source(input, good);
    Bytes out;
    engine::VectorSink sink(out);
    EXPECT_EQ(encoder.deflate(9, source, sink).status, engine::DecodeStatus::SourceFailed) << good;
  }
  EXPECT_TRUE(compressBytes(encoder, 9, input).bytes == compressBytes(9, input).bytes);
}

// Walks a deflate stream that should hold stored blocks only (RFC 1951 3.2.4: three header bits,
// padding to the byte, LEN, NLEN = ~LEN, LEN raw bytes). Returns the number of blocks, or 0 when a
// block of another type comes first, a length is damaged, the last block is not marked last, or
// bytes follow it.
size_t storedBlockCount(const Bytes& stream) {
  size_t pos = 0;
  size_t blocks = 0;
  for (;;) {
    if (pos + 5 > stream.size()) return 0;
    const unsigned header = stream[pos] & 7;
    if ((header >> 1) != 0) return 0;  // not a stored block
    const unsigned len = stream[pos + 1] | stream[pos + 2] << 8;
    const unsigned nlen = stream[pos + 3] | stream[pos + 4] << 8;
    if ((len ^ nlen) != 0xFFFF) return 0;
    pos += 5 + len;
    ++blocks;
    if (header & 1) return pos == stream.size() ? blocks : 0;
  }
}

TEST(DeflateEncoderTest, StoresEntriesThatDoNotShrink) {
  struct Case {
    const char* name;
    Bytes input;
    int level;
    uint16_t method;
    bool storedBlocks;  // method 8 made of stored blocks only
  };
  const Case cases[] = {
      {"empty file", {}, 6, 0, false},
      {"one byte", {'a'}, 9, 0, false},
      {"random, one block", randomBytes(20000, 3), 9, 0, false},
      {"random, one block, fast level", randomBytes(20000, 3), 1, 0, false},
      {"random, several blocks", randomBytes(150000, 4), 9, 8, true},
      {"random, several blocks, fast level", randomBytes(150000, 4), 2, 8, true},
      {"text", corpusFile("text-man.txt", 20000), 9, 8, false},
  };
  for (const Case& c : cases) {
    Compressed out = compressBytes(c.level, c.input);
    EXPECT_EQ(out.result.compressionMethod, c.method) << c.name;
    if (c.method == 0) {
      EXPECT_EQ(out.result.compressedSize, c.input.size()) << c.name;
    }
    if (c.storedBlocks) {
      EXPECT_GT(storedBlockCount(out.bytes), 1u) << c.name << ": not a chain of stored blocks";
    }
    expectRestores(out, c.input, c.name);
  }
}

// `text` random bytes of 7..127 and `binary` random bytes of 0..6 or 128..255, shuffled: no
// 3-byte string repeats, so every byte reaches the literal counts.
Bytes textAndBinary(size_t text, size_t binary, uint32_t seed) {
  std::mt19937 rng(seed);
  Bytes b;
  for (size_t i = 0; i < text; ++i) b.push_back(static_cast<uint8_t>(7 + rng() % 121));
  for (size_t i = 0; i < binary; ++i) {
    uint32_t v = rng() % 135;
    b.push_back(static_cast<uint8_t>(v < 7 ? v : v + 121));
  }
  std::shuffle(b.begin(), b.end(), rng);
  return b;
}

TEST(DeflateEncoderTest, ClassifiesTextAndBinary) {
  struct Case {
    const char* name;
    Bytes input;
    uint16_t attributes;
  };
  const Case cases[] = {
      {"man page text", corpusFile("text-man.txt", 50000), 1},
      {"C++ source", corpusFile("source-cxx.txt", 50000), 1},
      {"binary just below a quarter of text", textAndBinary(4000, 950, 1), 1},
      {"binary just above a quarter of text", textAndBinary(4000, 1050, 1), 0},
      {"executable", corpusFile("elf-x86_64.bin", 50000), 0},
      {"random", randomBytes(50000, 5), 0},
  };
  for (const Case& c : cases) {
    Compressed out = compressBytes(6, c.input);
    EXPECT_EQ(out.result.internalAttributes, c.attributes) << c.name;
  }
}

TEST(DeflateEncoderTest, HigherLevelsCompressAtLeastAsWell) {
  for (const char* file : {"text-man.txt", "source-cxx.txt", "elf-x86_64.bin"}) {
    const Bytes input = corpusFile(file, 100000);
    const size_t fast = compressBytes(1, input).bytes.size();
    const size_t normal = compressBytes(4, input).bytes.size();
    const size_t best = compressBytes(9, input).bytes.size();
    EXPECT_LT(fast, input.size()) << file;
    EXPECT_LE(normal, fast) << file;
    EXPECT_LE(best, normal) << file;
  }
}

TEST(DeflateEncoderTest, ReportsFlagBitsOfTheLevel) {
  const Bytes input = corpusFile("text-man.txt", 5000);
  const uint16_t expected[10] = {0, 4, 4, 0, 0, 0, 0, 0, 2, 2};
  for (int level = 1; level <= 9; ++level) {
    EXPECT_EQ(compressBytes(level, input).result.flagBits, expected[level]) << "level " << level;
  }
}

}  // namespace
}  // namespace lmzip::test
