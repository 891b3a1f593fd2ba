#include "lmzip/engine/codec/inflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <utility>
#include <vector>

#include "lmzip/engine/codec/deflate_trees.h"
#include "lmzip/engine/codec/inflate_tables.h"
#include "lmzip/engine/codec/methods.h"
#include "support/test_data.h"

namespace lmzip::engine {
namespace {

using lmzip::testing::Bytes;
using lmzip::testing::sampleData;
using lmzip::testing::zlibDeflateRaw;

DecodeStatus inflatePieces(const Bytes& packed, Bytes& out, size_t piece, size_t limit = SIZE_MAX) {
  out.clear();
  MemorySource src(packed.data(), packed.size(), piece);
  VectorSink sink(out, limit);
  return inflateStream(src, sink);
}

// The whole-buffer path into a buffer of exactly `capacity` bytes.
DecodeStatus inflateIntoCapacity(const Bytes& packed, Bytes& out, size_t capacity) {
  out.assign(capacity, 0);
  size_t written = 0;
  const DecodeStatus s = inflateInto(packed.data(), packed.size(), out.data(), out.size(), written);
  out.resize(written);
  return s;
}

// Round trips through zlib's compressor: every kind of data, level and input piece size, so that
// stored, fixed and dynamic blocks and all refill paths are taken.
TEST(InflateTest, DecodesZlibOutputAtEveryLevel) {
  struct Case {
    const char* kind;
    size_t size;
  };
  const Case cases[] = {{"text", 0},       {"text", 1},       {"text", 100},    {"text", 300000},
                        {"random", 70000}, {"zeros", 200000}, {"binary", 99999}};
  for (const auto& c : cases) {
    const Bytes data = sampleData(c.kind, c.size);
    for (int level : {0, 1, 6, 9}) {
      const Bytes packed = zlibDeflateRaw(data, level);
      for (size_t piece : {size_t(1), size_t(7), size_t(4096), SIZE_MAX}) {
        if (piece == 1 && c.size > 100000) continue;  // byte-wise pieces on big inputs only cost time
        Bytes out;
        ASSERT_EQ(inflatePieces(packed, out, piece), DecodeStatus::Ok)
            << c.kind << " " << c.size << " level " << level << " piece " << piece;
        ASSERT_TRUE(out == data) << c.kind << " " << c.size << " level " << level << " piece " << piece;
      }
      // The whole-buffer path: into a growing vector, into a buffer of exactly the output size
      // (the careful loop writes the last bytes), and into one byte less, which must stop.
      Bytes out;
      ASSERT_EQ(inflateBuffer(packed.data(), packed.size(), out), DecodeStatus::Ok) << c.kind << " " << c.size;
      ASSERT_TRUE(out == data) << c.kind << " " << c.size << " level " << level;
      ASSERT_EQ(inflateIntoCapacity(packed, out, data.size()), DecodeStatus::Ok) << c.kind << " " << c.size;
      ASSERT_TRUE(out == data) << c.kind << " " << c.size << " level " << level;
      if (!data.empty()) {
        EXPECT_EQ(inflateIntoCapacity(packed, out, data.size() - 1), DecodeStatus::SinkStopped)
            << c.kind << " " << c.size << " level " << level;
      }
    }
  }
}

TEST(InflateTest, BufferEntryPointDecodesAndHonoursLimit) {
  const Bytes data = sampleData("text", 50000);
  const Bytes packed = zlibDeflateRaw(data, 6);
  Bytes out;
  EXPECT_EQ(inflateBuffer(packed.data(), packed.size(), out), DecodeStatus::Ok);
  EXPECT_TRUE(out == data);
  EXPECT_EQ(inflateBuffer(packed.data(), packed.size(), out, 49999), DecodeStatus::SinkStopped);
  EXPECT_LE(out.size(), 49999u);
}

// Hand-built streams, bits written least significant first (RFC 1951, 3.1.1).
class BitWriter {
 public:
  void put(uint32_t value, unsigned bits) {
    for (unsigned i = 0; i < bits; ++i) {
      if (count % 8 == 0) bytes.push_back(0);
      if ((value >> i) & 1) bytes.back() |= uint8_t(1u << (count % 8));
      ++count;
    }
  }
  Bytes bytes;

 private:
  size_t count = 0;
};

Bytes storedBlock(const std::string& text, uint16_t nlenXor = 0) {
  BitWriter w;
  w.put(1, 1);  // BFINAL
  w.put(0, 2);  // BTYPE stored
  Bytes out = w.bytes;
  const uint16_t len = static_cast<uint16_t>(text.size());
  const uint16_t nlen = static_cast<uint16_t>(~len ^ nlenXor);
  out.insert(out.end(), {uint8_t(len), uint8_t(len >> 8), uint8_t(nlen), uint8_t(nlen >> 8)});
  out.insert(out.end(), text.begin(), text.end());
  return out;
}

// Fixed-Huffman block: literal 'a' (code 0x30 + 'a' in 8 bits, sent most significant bit first),
// then a match of length 3 at the given distance, then end of block.
Bytes fixedBlockWithMatch(unsigned distanceCode, unsigned distanceExtra = 0, unsigned extraBits = 0) {
  BitWriter w;
  auto putCode = [&](uint32_t code, unsigned len) {  // Huffman codes go most significant bit first
    for (int i = int(len) - 1; i >= 0; --i) w.put((code >> i) & 1, 1);
  };
  w.put(1, 1);
  w.put(1, 2);               // fixed
  putCode(0x30 + 'a', 8);    // literal 'a'
  putCode(1, 7);             // length code 257: length 3
  putCode(distanceCode, 5);  // distance code
  w.put(distanceExtra, extraBits);
  putCode(0, 7);  // end of block (256)
  return w.bytes;
}

TEST(InflateTest, HandBuiltStreams) {
  struct Case {
    const char* name;
    Bytes stream;
    DecodeStatus status;
    const char* output;
  };
  BitWriter badType;
  badType.put(1, 1);
  badType.put(3, 2);
  BitWriter badCounts;  // dynamic header with 287 literal/length codes (HLIT 30)
  badCounts.put(1, 1);
  badCounts.put(2, 2);
  badCounts.put(30, 5);
  badCounts.put(0, 5);
  badCounts.put(0, 4);
  BitWriter oversubscribed;  // code length code lengths all 1: over-subscribed
  oversubscribed.put(1, 1);
  oversubscribed.put(2, 2);
  oversubscribed.put(0, 5);
  oversubscribed.put(0, 5);
  oversubscribed.put(15, 4);
  for (int i = 0; i < 19; ++i) oversubscribed.put(1, 3);
  Bytes truncatedStored = storedBlock("hello world");
  truncatedStored.resize(truncatedStored.size() - 3);
  Bytes truncatedFixed = fixedBlockWithMatch(0);
  truncatedFixed.resize(1);
  const Case cases[] = {
      {"stored block", storedBlock("hello"), DecodeStatus::Ok, "hello"},
      {"empty stored block", storedBlock(""), DecodeStatus::Ok, ""},
      {"stored length check fails", storedBlock("hello", 1), DecodeStatus::BadData, ""},
      {"stored data cut short", truncatedStored, DecodeStatus::Truncated, nullptr},
      {"reserved block type", badType.bytes, DecodeStatus::BadData, ""},
      {"match at distance 1", fixedBlockWithMatch(0), DecodeStatus::Ok, "aaaa"},
      {"distance before the start", fixedBlockWithMatch(1), DecodeStatus::BadData, nullptr},
      {"far distance", fixedBlockWithMatch(29, 8000, 13), DecodeStatus::BadData, nullptr},
      {"distance code 30", fixedBlockWithMatch(30), DecodeStatus::BadData, nullptr},
      {"fixed block cut short", truncatedFixed, DecodeStatus::Truncated, nullptr},
      {"too many length codes", badCounts.bytes, DecodeStatus::BadData, nullptr},
      {"over-subscribed code length code", oversubscribed.bytes, DecodeStatus::BadData, nullptr},
      {"empty input", Bytes{}, DecodeStatus::Truncated, nullptr},
  };
  for (const auto& c : cases) {
    for (size_t piece : {size_t(1), SIZE_MAX}) {
      Bytes out;
      EXPECT_EQ(inflatePieces(c.stream, out, piece), c.status) << c.name;
      if (c.output) {
        EXPECT_EQ(std::string(out.begin(), out.end()), c.output) << c.name;
      }
    }
    Bytes out;
    EXPECT_EQ(inflateBuffer(c.stream.data(), c.stream.size(), out), c.status) << c.name << " (whole buffer)";
    if (c.output) {
      EXPECT_EQ(std::string(out.begin(), out.end()), c.output) << c.name << " (whole buffer)";
    }
  }
}

TEST(InflateTest, TruncationAnywhereIsReportedNeverOverrun) {
  const Bytes data = sampleData("text", 20000);
  const Bytes packed = zlibDeflateRaw(data, 9);
  for (size_t cut = 0; cut < packed.size(); cut += 37) {
    Bytes part(packed.begin(), packed.begin() + static_cast<ptrdiff_t>(cut));
    Bytes out;
    DecodeStatus s = inflatePieces(part, out, 5000);
    EXPECT_NE(s, DecodeStatus::Ok) << "cut at " << cut;
    EXPECT_LE(out.size(), data.size());
    EXPECT_NE(inflateBuffer(part.data(), part.size(), out), DecodeStatus::Ok) << "cut at " << cut;
    EXPECT_TRUE(out.empty()) << "cut at " << cut;
  }
}

TEST(InflateTest, StopsWhenSinkRefuses) {
  const Bytes data = sampleData("zeros", 1 << 20);
  const Bytes packed = zlibDeflateRaw(data, 9);
  Bytes out;
  EXPECT_EQ(inflatePieces(packed, out, SIZE_MAX, 100000), DecodeStatus::SinkStopped);
  EXPECT_LE(out.size(), 100000u);
  EXPECT_EQ(inflateBuffer(packed.data(), packed.size(), out, 100000), DecodeStatus::SinkStopped);
  EXPECT_LE(out.size(), 100000u);
}

// Long stored blocks (copied once from the input) between Huffman blocks, and matches of every
// short period, which the fast loop copies by words: the whole-buffer path must reproduce them.
TEST(InflateTest, WholeBufferStoredBlocksAndShortPeriods) {
  Bytes data = sampleData("random", 200000);
  for (size_t period = 1; period <= 17; ++period) {
    for (size_t i = 0; i < 3000; ++i) data.push_back(static_cast<uint8_t>('a' + (i % period) * 7 % 26));
  }
  const Bytes text = sampleData("text", 100000);
  data.insert(data.end(), text.begin(), text.end());
  for (int level : {0, 1, 9}) {
    const Bytes packed = zlibDeflateRaw(data, level);
    Bytes out;
    ASSERT_EQ(inflateBuffer(packed.data(), packed.size(), out), DecodeStatus::Ok) << "level " << level;
    EXPECT_TRUE(out == data) << "level " << level;
  }
}

// Raw deflate by zlib with a strategy that keeps most bytes literals (Z_HUFFMAN_ONLY: no matches;
// Z_FILTERED: no matches shorter than 6 bytes), flushed to a block boundary every `flushEvery`
// input bytes (0: never).
Bytes zlibMostlyLiterals(const Bytes& data, size_t flushEvery, int strategy = Z_HUFFMAN_ONLY) {
  z_stream z{};
  EXPECT_EQ(deflateInit2(&z, 6, Z_DEFLATED, -15, 8, strategy), Z_OK);
  // Each flush adds an empty stored block and up to a byte of padding.
  const size_t flushes = flushEvery == 0 ? 0 : data.size() / flushEvery + 1;
  Bytes out(deflateBound(&z, static_cast<uLong>(data.size())) + 64 + flushes * 8);
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  size_t pos = 0;
  do {
    const size_t n = flushEvery == 0 ? data.size() - pos : std::min(flushEvery, data.size() - pos);
    z.next_in = const_cast<uint8_t*>(data.data() + pos);
    z.avail_in = static_cast<uInt>(n);
    pos += n;
    EXPECT_NE(::deflate(&z, pos == data.size() ? Z_FINISH : Z_SYNC_FLUSH), Z_STREAM_ERROR);
  } while (pos < data.size());
  EXPECT_GT(z.avail_out, 0u);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// Few distinct bytes with skewed frequencies: literal codes of 1 to 4 bits, so that most root
// entries of the whole-buffer decoder hold two literals.
Bytes skewedLiterals(size_t size, uint32_t seed) {
  std::mt19937 rng(seed);
  const char alphabet[] = "eeeeeeeettttaaon";
  Bytes data(size);
  for (auto& b : data) b = static_cast<uint8_t>(alphabet[rng() % 16]);
  return data;
}

// A sink that keeps what it is given and the largest piece it was given at once.
class PieceSink : public ByteSink {
 public:
  bool write(const uint8_t* data, size_t size) override {
    out.insert(out.end(), data, data + size);
    largest = std::max(largest, size);
    return true;
  }
  Bytes out;
  size_t largest = 0;
};

// Text with repeats reaching back the whole history: matches at distance 32768 cross every flush
// of the streaming decoder's window.
Bytes farRepeats(size_t size) {
  Bytes data = sampleData("text", size, 5);
  for (size_t i = 32768; i < size; i += 4099) {
    const size_t n = std::min<size_t>(258, size - i);
    std::memcpy(data.data() + i, data.data() + i - 32768, n);
  }
  return data;
}

// The streaming decoder's window fills and flushes: output sizes around its multiples, input in
// pieces of every kind of size, stored, Huffman-only and matching streams. Output pieces stay
// within the window (memory bounded whatever the data's size).
TEST(InflateTest, StreamingAcrossWindowFlushes) {
  constexpr size_t w = kInflateWindowOutput;
  for (size_t size : {w - 1, w, w + 1, 2 * w + 32768, 3 * w + 777}) {
    const Bytes data = farRepeats(size);
    struct Stream {
      const char* what;
      Bytes packed;
    };
    const Stream streams[] = {{"level 6", zlibDeflateRaw(data, 6)},
                              {"stored", zlibDeflateRaw(data, 0)},
                              {"literals only", zlibMostlyLiterals(data, 0)}};
    for (const Stream& stream : streams) {
      for (size_t piece : {size_t(1), size_t(13), size_t(4096), size_t(1) << 20}) {
        SCOPED_TRACE(std::to_string(size) + " bytes, " + stream.what + ", pieces of " + std::to_string(piece));
        MemorySource src(stream.packed.data(), stream.packed.size(), piece);
        PieceSink sink;
        ASSERT_EQ(inflateStream(src, sink), DecodeStatus::Ok);
        ASSERT_TRUE(sink.out == data);
        EXPECT_LE(sink.largest, w + 32768);
        EXPECT_EQ(src.consumed(), stream.packed.size());
      }
    }
  }
}

// Faults behind several flushed windows: a cut stream is Truncated and what was handed on is the
// data's start (never bytes made from the zeros fed in past the end); a damaged stream does not
// give the data; a sink that refuses more than the stated size stops the decoder.
TEST(InflateTest, StreamingFaultsAfterWindowFlushes) {
  const Bytes data = farRepeats(3 * kInflateWindowOutput);
  const Bytes packed = zlibDeflateRaw(data, 6);
  for (size_t cut : {packed.size() / 2, packed.size() - 1}) {
    const Bytes part(packed.begin(), packed.begin() + static_cast<ptrdiff_t>(cut));
    for (size_t piece : {size_t(7), SIZE_MAX}) {
      Bytes out;
      EXPECT_EQ(inflatePieces(part, out, piece), DecodeStatus::Truncated) << cut << " " << piece;
      EXPECT_GE(out.size(), kInflateWindowOutput) << cut;
      ASSERT_LE(out.size(), data.size());
      EXPECT_TRUE(std::equal(out.begin(), out.end(), data.begin())) << cut << " " << piece;
    }
  }
  Bytes damaged = packed;
  for (size_t i = packed.size() / 2; i < packed.size() / 2 + 16; ++i) damaged[i] ^= 0xA5;
  Bytes out;
  // Deflate has no check of its own: damaged data may decode to other bytes (the entry's CRC-32
  // finds those), never to the data.
  const DecodeStatus status = inflatePieces(damaged, out, 4096);
  EXPECT_TRUE(status != DecodeStatus::Ok || out != data);
  for (size_t limit : {data.size() - 1, kInflateWindowOutput, size_t(1000)}) {
    EXPECT_EQ(inflatePieces(packed, out, 4096, limit), DecodeStatus::SinkStopped) << limit;
    EXPECT_TRUE(std::equal(out.begin(), out.end(), data.begin())) << limit;
  }
}

// The method table's deflate decoder keeps one decoder per thread. A sink that decodes another
// entry through it while it takes the first one's output (as a progress event may) must not
// disturb the first: both come out whole.
TEST(InflateTest, MethodDecoderUsedAgainFromItsOwnSink) {
  const Bytes outer = farRepeats(3 * kInflateWindowOutput);
  const Bytes inner = sampleData("binary", 100000, 9);
  const Bytes outerPacked = zlibDeflateRaw(outer, 6);
  const Bytes innerPacked = zlibDeflateRaw(inner, 6);
  const CompressionMethodInfo* deflated = findCompressionMethod(8);
  ASSERT_NE(deflated, nullptr);
  const auto params = [](const Bytes& packed, const Bytes& data) {
    return MethodParameters{8, 0, packed.size(), data.size()};
  };
  class NestingSink : public ByteSink {
   public:
    std::function<void()> nested;
    Bytes out;
    bool write(const uint8_t* data, size_t size) override {
      out.insert(out.end(), data, data + size);
      if (nested) std::exchange(nested, nullptr)();
      return true;
    }
  } sink;
  Bytes innerOut;
  DecodeStatus innerStatus = DecodeStatus::BadData;
  sink.nested = [&] {
    MemorySource src(innerPacked.data(), innerPacked.size());
    VectorSink innerSink(innerOut);
    innerStatus = deflated->decode(src, innerSink, params(innerPacked, inner));
  };
  MemorySource src(outerPacked.data(), outerPacked.size(), 4096);
  ASSERT_EQ(deflated->decode(src, sink, params(outerPacked, outer)), DecodeStatus::Ok);
  EXPECT_TRUE(sink.out == outer);
  EXPECT_EQ(innerStatus, DecodeStatus::Ok);
  EXPECT_TRUE(innerOut == inner);
}

// Two-literal entries where the output, the input or a block ends: every output length up to 64
// into a buffer of exactly that size and of one byte less (the written bytes must be the start of
// the data), every cut of the stream, and long inputs with block ends every few bytes. Streams this
// short are decoded without two-literal entries (they would not pay), so the ends are taken once
// more behind 30000 bytes of the same data, where the decoder builds them.
TEST(InflateTest, TwoLiteralEntriesAtEveryEnd) {
  for (size_t lead : {size_t(0), size_t(30000)}) {
    for (size_t size = lead + 1; size <= lead + 64; ++size) {
      const Bytes data = skewedLiterals(size, static_cast<uint32_t>(size));
      const Bytes packed = zlibMostlyLiterals(data, 0);
      Bytes out;
      ASSERT_EQ(inflateIntoCapacity(packed, out, size), DecodeStatus::Ok) << size;
      ASSERT_TRUE(out == data) << size;
      EXPECT_EQ(inflateIntoCapacity(packed, out, size - 1), DecodeStatus::SinkStopped) << size;
      EXPECT_TRUE(std::equal(out.begin(), out.end(), data.begin())) << size;
      for (size_t cut = packed.size() > 40 ? packed.size() - 40 : 0; cut < packed.size(); ++cut) {
        const Bytes part(packed.begin(), packed.begin() + static_cast<ptrdiff_t>(cut));
        EXPECT_NE(inflateBuffer(part.data(), part.size(), out), DecodeStatus::Ok) << size << " cut at " << cut;
        EXPECT_NE(inflatePieces(part, out, 3), DecodeStatus::Ok) << size << " cut at " << cut;
      }
    }
  }
  for (size_t flushEvery : {size_t(0), size_t(1), size_t(7), size_t(1000)}) {
    const Bytes data = skewedLiterals(100000, 7);
    const Bytes packed = zlibMostlyLiterals(data, flushEvery);
    Bytes out;
    ASSERT_EQ(inflateBuffer(packed.data(), packed.size(), out), DecodeStatus::Ok) << flushEvery;
    EXPECT_TRUE(out == data) << flushEvery;
    ASSERT_EQ(inflatePieces(packed, out, 4096), DecodeStatus::Ok) << flushEvery;
    EXPECT_TRUE(out == data) << flushEvery;
  }
}

// The fast loop writes whole words past the end of a match; a round that starts with literals and
// ends with a long match must still stay inside the output buffer. Half the bytes an 'e' (a 1-bit
// code, paired with any other literal) and no matches under 6 bytes, so that short runs of
// letters stay literals; then a match of 258 bytes ends at every distance from the end of a buffer
// of exactly the data's size, with guard bytes behind it.
TEST(InflateTest, WholeBufferStaysInsideTheOutputAfterLiteralsAndALongMatch) {
  std::mt19937 rng(11);
  auto letter = [&] { return static_cast<uint8_t>(rng() % 2 == 0 ? 'e' : 128 + rng() % 128); };
  Bytes lead(20000);
  for (auto& b : lead) b = letter();
  Bytes unique(300);
  for (auto& b : unique) b = static_cast<uint8_t>(rng() % 128);
  for (size_t phase = 0; phase < 3; ++phase) {
    for (size_t letters = 0; letters <= 6; ++letters) {
      for (size_t tail = 40; tail <= 80; ++tail) {
        Bytes data = lead;
        data.insert(data.end(), unique.begin(), unique.end());
        for (size_t i = 0; i < letters; ++i) data.push_back(letter());
        data.insert(data.end(), unique.begin() + static_cast<ptrdiff_t>(phase),
                    unique.begin() + static_cast<ptrdiff_t>(phase + 258));
        for (size_t i = 0; i < tail; ++i) data.push_back(letter());
        const Bytes packed = zlibMostlyLiterals(data, 0, Z_FILTERED);
        constexpr size_t kGuard = 64;
        Bytes out(data.size() + kGuard, 0x5A);
        size_t written = 0;
        ASSERT_EQ(inflateInto(packed.data(), packed.size(), out.data(), data.size(), written), DecodeStatus::Ok);
        ASSERT_EQ(written, data.size());
        ASSERT_TRUE(std::equal(data.begin(), data.end(), out.begin())) << letters << " tail " << tail;
        ASSERT_TRUE(std::all_of(out.end() - kGuard, out.end(), [](uint8_t b) { return b == 0x5A; }))
            << "written past the buffer: phase " << phase << ", " << letters << " letters, tail " << tail;
      }
    }
  }
}

// Matches of every short period and of lengths around the unconditional copies (16, 32 and 64 bytes)
// and the copy steps of the short periods, between random bytes that keep them apart.
TEST(InflateTest, WholeBufferMatchesOfEveryShortPeriodAndLength) {
  std::mt19937 rng(3);
  Bytes data;
  for (size_t period = 1; period <= 40; ++period) {
    for (size_t length = 3; length <= 80; ++length) {
      for (int i = 0; i < 6; ++i) data.push_back(static_cast<uint8_t>(rng()));
      const size_t start = data.size();
      for (size_t i = 0; i < period; ++i) data.push_back(static_cast<uint8_t>(rng()));
      for (size_t i = 0; i < length; ++i) data.push_back(data[start + i]);
    }
  }
  for (int level : {1, 6, 9}) {
    const Bytes packed = zlibDeflateRaw(data, level);
    Bytes out;
    ASSERT_EQ(inflateBuffer(packed.data(), packed.size(), out), DecodeStatus::Ok) << "level " << level;
    EXPECT_TRUE(out == data) << "level " << level;
  }
}

// Both ways of building two-literal entries give the same table: literal/length codes from seeded
// frequencies, from skewed ones (short literal codes, many pairs) to flat ones (long codes and
// subtables), each with length codes of their real extra bits.
TEST(InflateTest, VectorAndScalarPairingBuildTheSameTable) {
  using inflate::kLitBits;
  using inflate::kLitTableSize;
  constexpr int kSymbols = 286;
  uint32_t entries[kSymbols];
  for (int s = 0; s < 256; ++s) entries[s] = makeLiteralEntry(static_cast<uint32_t>(s));
  entries[256] = makeEntry(0, 0, kEntryEndOfBlock);
  for (int s = 257; s < kSymbols; ++s) {
    const uint32_t extra = s < 265 || s == 285 ? 0 : static_cast<uint32_t>(s - 261) / 4;
    entries[s] = makeEntry(static_cast<uint32_t>(s), extra, kEntryCodeWithExtra);
  }
  std::mt19937 rng(5);
  deflate::TreeBuilder trees;
  int paired = 0;
  for (int round = 0; round < 300; ++round) {
    const uint32_t literalSpread = round % 3 == 0 ? 3 : round % 3 == 1 ? 40 : 100000;
    uint32_t freq[kSymbols];
    for (int s = 0; s < kSymbols; ++s) {
      const bool heavy = s < 256 && rng() % 16 == 0;
      freq[s] = s < 256 ? rng() % (heavy ? 20 * literalSpread : literalSpread) : rng() % 30;
    }
    freq[256] = 1;
    uint8_t lengths[kSymbols];
    trees.build(freq, kSymbols, 15, lengths);
    std::vector<uint32_t> scalar(kLitTableSize);
    ASSERT_TRUE(buildHuffmanTable(scalar.data(), kLitTableSize, kLitBits, lengths, kSymbols, entries, false)) << round;
    std::vector<uint32_t> vector = scalar;
    inflate::pairRootLiterals(scalar.data(), false);
    inflate::pairRootLiterals(vector.data(), true);
    ASSERT_EQ(scalar, vector) << "round " << round;
    for (size_t i = 0; i < (size_t(1) << kLitBits); ++i) {
      if (entryLiteralCount(scalar[i]) == 2) {
        ++paired;
        break;
      }
    }
  }
  EXPECT_GT(paired, 100);
}

// Two-literal entries are built only where they save more than they cost: the chance that a
// symbol starts a pair, from the literal code lengths, times the block's expected output.
TEST(InflateTest, TwoLiteralEntriesBuiltWhereTheyPay) {
  struct Case {
    const char* codes;
    unsigned shortCodes, shortLength;  // that many literals with codes of that length, the rest 9 bits
    size_t output;
    bool pays;
  };
  const Case cases[] = {
      {"flat, long block", 0, 9, size_t(1) << 20, false},   // 9 + 9 bits never fit the root
      {"few letters, long block", 4, 3, 100000, true},      // pairs for a quarter of the symbols
      {"few letters, 128-symbol block", 4, 3, 700, false},  // too few symbols to repay
      {"one 5-bit code, long block", 1, 5, 100000, false},  // pairs for 1 symbol in 1024
      {"one 5-bit code, huge block", 1, 5, 10000000, true}, {"skewed text codes, 30000 bytes", 5, 4, 30000, true},
  };
  for (const Case& c : cases) {
    uint8_t lengths[256];
    for (unsigned s = 0; s < 256; ++s) lengths[s] = s < c.shortCodes ? static_cast<uint8_t>(c.shortLength) : 9;
    EXPECT_EQ(inflate::pairingPays(lengths, c.output), c.pays) << c.codes;
  }
  // What the decoder sees for the skewed letters of the tests above: codes of 1 to 5 bits.
  uint8_t lengths[256] = {};
  const uint8_t letters[] = {1, 2, 3, 4, 5};
  std::copy(std::begin(letters), std::end(letters), lengths);
  EXPECT_TRUE(inflate::pairingPays(lengths, 30000));
  EXPECT_FALSE(inflate::pairingPays(lengths, 64));
}

}  // namespace
}  // namespace lmzip::engine
