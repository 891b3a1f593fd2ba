// The codecs of the distribution's libraries, through the method table as the reader uses them:
// round trips at their levels and input piece sizes, and hostile streams (cut short, corrupted,
// lying about their size) that must end with a status, never a crash or unbounded output.
#include "lmzip/engine/codec/library_codecs.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "lmzip/engine/codec/methods.h"
#include "support/test_data.h"

namespace lmzip::engine {
namespace {

using lmzip::testing::Bytes;
using lmzip::testing::sampleData;

struct Codec {
  const char* name;
  uint16_t method;
  uint16_t flags;  // what the writer sets for it (LZMA: the end marker)
  DecodeStatus (*compress)(int, ByteSource&, ByteSink&);
  std::vector<int> levels;
};

const Codec kCodecs[] = {
    {"bzip2", 12, 0, bzip2Compress, {1, 9}},
    {"lzma", 14, 2, lzmaCompress, {0, 6}},
    {"xz", 95, 0, xzCompress, {0, 6}},
    {"zstd", 93, 0, zstdCompress, {1, 3, 19}},
};

Bytes compress(const Codec& c, int level, const Bytes& data) {
  Bytes packed;
  MemorySource src(data.data(), data.size(), 10000);
  VectorSink sink(packed);
  EXPECT_EQ(c.compress(level, src, sink), DecodeStatus::Ok) << c.name;
  return packed;
}

DecodeStatus decode(const Codec& c, const Bytes& packed, uint64_t announced, Bytes& out, size_t piece = SIZE_MAX,
                    size_t limit = SIZE_MAX) {
  out.clear();
  const CompressionMethodInfo* m = findCompressionMethod(c.method);
  EXPECT_NE(m, nullptr) << c.name;
  MemorySource src(packed.data(), packed.size(), piece);
  VectorSink sink(out, limit);
  return m->decode(src, sink, MethodParameters{c.method, c.flags, packed.size(), announced});
}

Bytes mixedData() {
  Bytes data = sampleData("text", 150000);
  const Bytes random = sampleData("random", 40000);
  data.insert(data.end(), random.begin(), random.end());
  const Bytes zeros = sampleData("zeros", 100000);
  data.insert(data.end(), zeros.begin(), zeros.end());
  return data;
}

TEST(LibraryCodecsTest, RoundTripsAtTheirLevelsAndPieceSizes) {
  const Bytes data = mixedData();
  for (const Codec& c : kCodecs) {
    for (int level : c.levels) {
      for (const Bytes& input : {Bytes{}, sampleData("text", 1), data}) {
        const Bytes packed = compress(c, level, input);
        for (size_t piece : {size_t(1), size_t(4099), SIZE_MAX}) {
          if (piece == 1 && packed.size() > 20000) continue;  // byte-wise pieces of big streams only cost time
          Bytes out;
          ASSERT_EQ(decode(c, packed, input.size(), out, piece), DecodeStatus::Ok)
              << c.name << " level " << level << " size " << input.size() << " piece " << piece;
          ASSERT_TRUE(out == input) << c.name << " level " << level << " size " << input.size();
        }
      }
    }
  }
}

TEST(LibraryCodecsTest, LevelsOutOfRangeAreClamped) {
  const Bytes data = sampleData("text", 20000);
  for (const Codec& c : kCodecs) {
    for (int level : {-5, 0, 100}) {
      Bytes out;
      ASSERT_EQ(decode(c, compress(c, level, data), data.size(), out), DecodeStatus::Ok) << c.name << " " << level;
      EXPECT_TRUE(out == data) << c.name << " " << level;
    }
  }
}

// Every cut of a stream fails (the streams have end marks: LZMA here carries its end marker), and
// corrupted bytes end with some status; the two with their own checks (bzip2's and xz's CRCs)
// never report Ok for damaged data that decodes.
TEST(LibraryCodecsTest, CutAndCorruptedStreamsFailCleanly) {
  const Bytes data = sampleData("text", 60000);
  for (const Codec& c : kCodecs) {
    const Bytes packed = compress(c, c.levels[0], data);
    for (size_t cut = 0; cut < packed.size(); cut += 1 + packed.size() / 40) {
      Bytes out;
      const DecodeStatus s =
          decode(c, Bytes(packed.begin(), packed.begin() + static_cast<ptrdiff_t>(cut)), data.size(), out, 333);
      EXPECT_TRUE(s == DecodeStatus::Truncated || s == DecodeStatus::BadData) << c.name << " cut at " << cut;
    }
    for (size_t at = 0; at < packed.size(); at += 1 + packed.size() / 60) {
      Bytes bad = packed;
      bad[at] ^= 0x5A;
      Bytes out;
      const DecodeStatus s = decode(c, bad, data.size(), out, 777, 4 * data.size());
      if (c.method == 12 || c.method == 95) {
        EXPECT_TRUE(s != DecodeStatus::Ok || out == data) << c.name << " corrupted at " << at;
      }
    }
  }
}

// A stream that goes on after its end, concatenated streams and frames (as the tools write them).
TEST(LibraryCodecsTest, ConcatenatedStreamsAndTrailingBytes) {
  const Bytes a = sampleData("text", 30000), b = sampleData("binary", 20000, 7);
  for (const Codec& c : kCodecs) {
    if (c.method == 14) continue;  // one LZMA stream per entry: nothing follows its end marker
    Bytes both = compress(c, c.levels[0], a);
    const Bytes second = compress(c, c.levels[0], b);
    both.insert(both.end(), second.begin(), second.end());
    Bytes out;
    ASSERT_EQ(decode(c, both, a.size() + b.size(), out, 5000), DecodeStatus::Ok) << c.name;
    Bytes expected = a;
    expected.insert(expected.end(), b.begin(), b.end());
    EXPECT_TRUE(out == expected) << c.name;
    Bytes trailing = compress(c, c.levels[0], a);
    trailing.insert(trailing.end(), {'j', 'u', 'n', 'k', '!', '!', '!', '!', '!', '!', '!', '!', '!'});
    EXPECT_EQ(decode(c, trailing, a.size(), out), DecodeStatus::BadData) << c.name;
  }
}

// LZMA entries without flag bit 1 end at their announced size (an end marker there is accepted);
// one announcing less than its stream holds is an error. The dictionary a header asks for is never
// taken beyond what the entry can use (4 GiB asked for a 100-byte entry).
TEST(LibraryCodecsTest, LzmaKnownSizeAndHostileDictionary) {
  const Codec& lzma = kCodecs[1];
  const Bytes data = sampleData("text", 5000);
  const Bytes packed = compress(lzma, 6, data);
  Bytes out;
  Codec knownSize = lzma;
  knownSize.flags = 0;
  ASSERT_EQ(decode(knownSize, packed, data.size(), out), DecodeStatus::Ok);
  EXPECT_TRUE(out == data);
  EXPECT_NE(decode(knownSize, packed, 3000, out), DecodeStatus::Ok);
  EXPECT_LE(out.size(), 3000u);
  const Bytes small = compress(lzma, 6, sampleData("text", 100));
  Bytes hostile = small;
  for (size_t i = 5; i < 9; ++i) hostile[i] = 0xFF;  // dictionary size 4 GiB - 1
  ASSERT_EQ(decode(lzma, hostile, 100, out), DecodeStatus::Ok);
  EXPECT_TRUE(out == sampleData("text", 100));
  // A header that does not announce 5 property bytes.
  hostile[2] = 4;
  EXPECT_EQ(decode(lzma, hostile, 100, out), DecodeStatus::BadData);
}

TEST(LibraryCodecsTest, MethodNamesForUnreadableMethods) {
  EXPECT_EQ(findCompressionMethod(98), nullptr);
  EXPECT_EQ(unsupportedMethodText(98), "Unknown Compression Method (PPMd, method 98)");
  EXPECT_EQ(unsupportedMethodText(200), "Unknown Compression Method (Unknown, method 200)");
  for (const Codec& c : kCodecs) EXPECT_NE(std::string(compressionMethodName(c.method)), "Unknown") << c.name;
}

}  // namespace
}  // namespace lmzip::engine
