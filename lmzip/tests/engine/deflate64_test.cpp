// Deflate64 streams built bit by bit with fixed codes, so that the format's own parts are certain
// to be in them: distance codes 30 and 31 and length symbol 285 with its 16 extra bits. Real
// streams from 7-Zip are extracted by the interop tests.
#include "lmzip/engine/codec/deflate64.h"

#include <gtest/gtest.h>

#include <vector>

#include "lmzip/engine/codec/inflate.h"
#include "support/test_data.h"

namespace lmzip::engine {
namespace {

using lmzip::testing::Bytes;
using lmzip::testing::sampleData;

// Least-significant-bit-first writer of a fixed-code block (RFC 1951, 3.2.6).
class FixedBlockWriter {
 public:
  void bits(uint32_t value, unsigned count) {
    for (unsigned i = 0; i < count; ++i) put((value >> i) & 1);
  }
  // A Huffman code goes most significant bit first.
  void code(uint32_t value, unsigned length) {
    for (unsigned i = length; i-- > 0;) put((value >> i) & 1);
  }
  void literal(uint8_t byte) { byte < 144 ? code(0x30 + byte, 8) : code(0x190 + byte - 144, 9); }
  void symbol(unsigned s) { s < 280 ? code(s - 256, 7) : code(0xC0 + s - 280, 8); }
  void endOfBlock() { symbol(256); }
  // Length symbol 285 of Deflate64: 3 plus 16 extra bits.
  void longLength(unsigned length) {
    symbol(285);
    bits(length - 3, 16);
  }
  void distance(unsigned code, unsigned extra, unsigned extraBits) {
    this->code(code, 5);
    bits(extra, extraBits);
  }
  Bytes finish() {
    Bytes out = bytes;
    if (used) out.push_back(partial);
    return out;
  }

 private:
  void put(unsigned bit) {
    partial |= uint8_t(bit << used);
    if (++used == 8) {
      bytes.push_back(partial);
      partial = 0;
      used = 0;
    }
  }
  Bytes bytes;
  uint8_t partial = 0;
  unsigned used = 0;
};

// One final fixed block: `prefix` as literals, then matches of (distance code, extra, extra bits,
// length) given by `matches`, lengths above 10 as symbol 285; `expected` gets what a decoder must
// produce.
struct Match {
  unsigned code, extra, extraBits, distance, length;
};
Bytes fixedStream(const Bytes& prefix, const std::vector<Match>& matches, Bytes& expected) {
  FixedBlockWriter w;
  w.bits(1, 1);  // final
  w.bits(1, 2);  // fixed codes
  for (uint8_t b : prefix) w.literal(b);
  expected = prefix;
  for (const Match& m : matches) {
    if (m.length <= 10) {
      w.symbol(254 + m.length);  // lengths 3 to 10 have symbols of their own, as in deflate
    } else {
      w.longLength(m.length);
    }
    w.distance(m.code, m.extra, m.extraBits);
    // A match reaching in front of the data makes a stream a decoder must refuse: nothing to expect.
    if (m.distance > expected.size()) continue;
    for (unsigned i = 0; i < m.length; ++i) expected.push_back(expected[expected.size() - m.distance]);
  }
  w.endOfBlock();
  return w.finish();
}

DecodeStatus decode64(const Bytes& packed, Bytes& out, size_t piece = SIZE_MAX, size_t limit = SIZE_MAX) {
  out.clear();
  MemorySource src(packed.data(), packed.size(), piece);
  VectorSink sink(out, limit);
  return inflate64Stream(src, sink);
}

TEST(Deflate64Test, LongDistancesAndLengths) {
  const Bytes prefix = sampleData("random", 70000);
  struct Case {
    const char* what;
    std::vector<Match> matches;
  };
  const Case cases[] = {
      {"code 30 at its base, length 3", {{30, 0, 14, 32769, 3}}},
      {"symbol 285 for length 11", {{30, 1, 14, 32770, 11}}},
      {"code 31 at 64 KiB, longest length", {{31, 16383, 14, 65536, 65538}}},
      {"distance 1 run of 40000", {{0, 0, 0, 1, 40000}}},
      {"several in a row", {{30, 100, 14, 32869, 300}, {31, 5, 14, 49158, 60000}, {29, 0, 13, 24577, 258}}},
  };
  for (const auto& c : cases) {
    Bytes expected;
    const Bytes packed = fixedStream(prefix, c.matches, expected);
    for (size_t piece : {size_t(3), size_t(4096), SIZE_MAX}) {
      Bytes out;
      ASSERT_EQ(decode64(packed, out, piece), DecodeStatus::Ok) << c.what << ", piece " << piece;
      EXPECT_TRUE(out == expected) << c.what << ", piece " << piece;
    }
  }
}

// What Deflate64 adds must stay out of plain deflate: distance code 30 is invalid there. A plain
// stream that uses neither distance codes 30-31 nor symbol 285 decodes alike with both.
TEST(Deflate64Test, PlainInflateKeepsItsOwnFormat) {
  Bytes expected;
  const Bytes packed = fixedStream(sampleData("text", 40000), {{30, 0, 14, 32769, 3}}, expected);
  Bytes out;
  EXPECT_EQ(decode64(packed, out), DecodeStatus::Ok);
  MemorySource src(packed.data(), packed.size());
  VectorSink sink(out);
  EXPECT_EQ(inflateStream(src, sink), DecodeStatus::BadData);

  const Bytes text = sampleData("text", 100000);
  const Bytes plain = lmzip::testing::zlibDeflateRaw(text, 6);  // the sample text repeats no 258 bytes
  ASSERT_EQ(decode64(plain, out), DecodeStatus::Ok);
  EXPECT_TRUE(out == text);
}

TEST(Deflate64Test, FaultyStreamsFailCleanly) {
  const Bytes prefix = sampleData("random", 1000);
  Bytes expected;
  struct Case {
    const char* what;
    Bytes packed;
    DecodeStatus status;
  };
  const Bytes good = fixedStream(prefix, {{31, 0, 14, 49153, 5000}}, expected);
  const Bytes tooFar = fixedStream(prefix, {{30, 0, 14, 32769, 10}}, expected);  // before the data start
  Bytes cut(good.begin(), good.end() - 4);                                       // inside the distance's extra bits
  const Case cases[] = {
      {"distance before the data", tooFar, DecodeStatus::BadData},
      {"cut in the last match", cut, DecodeStatus::Truncated},
  };
  for (const auto& c : cases) {
    Bytes out;
    EXPECT_EQ(decode64(c.packed, out), c.status) << c.what;
  }
  // A long match that the sink refuses part way: stops, never writes beyond what it took.
  Bytes out;
  const Bytes ok = fixedStream(sampleData("random", 70000), {{31, 16383, 14, 65536, 65538}}, expected);
  EXPECT_EQ(decode64(ok, out, SIZE_MAX, 100000), DecodeStatus::SinkStopped);
  EXPECT_LE(out.size(), 100000u);
}

}  // namespace
}  // namespace lmzip::engine
