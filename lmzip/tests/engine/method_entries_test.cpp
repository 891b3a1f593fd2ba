// Entries in the library methods whose data lies: a size smaller or larger than the stream holds,
// a stream cut short. Each is an error for that entry alone, as for deflate: no file is left, the
// next entry is extracted, and `test` says what is wrong. (As for deflate, an entry whose whole
// data came out with the right size and CRC-32 passes even when the stream's own end is missing.)
// Large deflated entries, which decode in pieces, are held to the same rules.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "lmzip/engine/archive/lmunzip.h"
#include "lmzip/engine/codec/crc32.h"
#include "lmzip/engine/codec/inflate.h"
#include "lmzip/engine/codec/library_codecs.h"
#include "support/test_data.h"
#include "support/zip_builder.h"

namespace lmzip::testing {
namespace {

namespace fs = std::filesystem;
using engine::ByteSink;
using engine::ByteSource;
using engine::DecodeStatus;

struct Method {
  const char* name;
  uint16_t id;
  uint16_t flags;
  DecodeStatus (*compress)(int, ByteSource&, ByteSink&);
};

TEST(MethodEntriesTest, LyingSizesAndCutStreamsAreErrorsOfTheirEntry) {
  const Method methods[] = {{"bzip2", 12, 0, engine::bzip2Compress},
                            {"lzma", 14, 2, engine::lzmaCompress},
                            {"xz", 95, 0, engine::xzCompress},
                            {"zstd", 93, 0, engine::zstdCompress}};
  const Bytes data = sampleData("text", 50000);
  const uint32_t crc = engine::crc32(0, data.data(), data.size());
  for (const Method& m : methods) {
    Bytes packed;
    engine::MemorySource src(data.data(), data.size());
    engine::VectorSink sink(packed);
    ASSERT_EQ(m.compress(5, src, sink), DecodeStatus::Ok) << m.name;
    struct Case {
      const char* what;
      Bytes payload;
      uint32_t size;
    };
    const Case cases[] = {
        {"true", packed, uint32_t(data.size())},
        {"size too small", packed, uint32_t(data.size() - 100)},
        {"size too large", packed, uint32_t(data.size() + 100)},
        {"cut short", Bytes(packed.begin(), packed.begin() + static_cast<ptrdiff_t>(packed.size() / 2)),
         uint32_t(data.size())},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(m.name) + ", " + c.what);
      ZipEntrySpec entry = zipEntry("entry.txt", c.payload, m.id);
      entry.flags = m.flags;
      entry.storedSize = c.size;
      entry.storedCrc = crc;
      TempDir tmp;
      writeFileBytes(tmp / "a.zip", buildZip({entry, zipEntry("next.txt", textBytes("next"))}));
      engine::TLMUnZip zip;
      zip.SetZipName((tmp / "a.zip").string());
      zip.SetDestDir((tmp / "out").string());
      zip.DoAll = true;
      std::vector<std::string> errors;
      zip.OnEntryError = [&](int, const std::string&, const std::string& message) { errors.push_back(message); };
      zip.ReadZip();
      const bool good = c.size == data.size() && c.payload == packed;
      EXPECT_EQ(zip.UnZip(), good ? 2 : 1);
      EXPECT_EQ(errors.empty(), good);
      EXPECT_EQ(fs::exists(tmp / "out" / "entry.txt"), good);
      EXPECT_TRUE(fs::exists(tmp / "out" / "next.txt"));
      if (good) {
        EXPECT_TRUE(readFileBytes(tmp / "out" / "entry.txt") == data);
      }
      std::string problem;
      EXPECT_EQ(zip.TestEntry(0, problem), good) << problem;
    }
  }
}

// A deflated entry many times the decoder's output window (it decodes in window-sized pieces): the
// same rules hold for it. The data is damaged inside, or the entry states a size one byte short of
// it, one byte over it, or the window's size.
TEST(MethodEntriesTest, LargeDeflatedEntryFaultsAreErrorsOfTheirEntry) {
  const Bytes data = sampleData("text", 5 * engine::kInflateWindowOutput + 123);
  const uint32_t size = static_cast<uint32_t>(data.size());
  struct Case {
    const char* what;
    uint32_t statedSize;
    bool damaged;
  };
  const Case cases[] = {{"true", size, false},
                        {"damaged inside", size, true},
                        {"size one byte short", size - 1, false},
                        {"size one byte over", size + 1, false},
                        {"size of a window", uint32_t(engine::kInflateWindowOutput), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ZipEntrySpec entry = zipEntry("big.txt", data);
    entry.storedSize = c.statedSize;
    Bytes archive = buildZip({entry, zipEntry("next.txt", textBytes("next"))});
    if (c.damaged) {
      // The entry's data starts behind its local header (30 bytes) and name: damage its middle.
      const size_t middle = 30 + entry.name.size() + (archive.size() - 30) / 2;
      for (size_t i = middle; i < middle + 64; ++i) archive[i] ^= 0x5A;
    }
    TempDir tmp;
    writeFileBytes(tmp / "a.zip", archive);
    for (int threads : {1, 2}) {
      engine::TLMUnZip zip;
      zip.SetZipName((tmp / "a.zip").string());
      zip.SetDestDir((tmp / "out").string());
      zip.DoAll = true;
      zip.Threads = threads;
      std::vector<std::string> errors;
      zip.OnEntryError = [&](int, const std::string&, const std::string& message) { errors.push_back(message); };
      zip.ReadZip();
      const bool good = c.statedSize == size && !c.damaged;
      EXPECT_EQ(zip.UnZip(), good ? 2 : 1) << threads;
      EXPECT_EQ(errors.empty(), good) << threads;
      if (c.statedSize < size) {
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0], "File is larger than uncompressed size!");
      }
      EXPECT_EQ(fs::exists(tmp / "out" / "big.txt"), good) << threads;
      EXPECT_TRUE(fs::exists(tmp / "out" / "next.txt")) << threads;
      if (good) {
        EXPECT_TRUE(readFileBytes(tmp / "out" / "big.txt") == data);
      }
      std::string problem;
      EXPECT_EQ(zip.TestEntry(0, problem), good) << problem;
      EXPECT_TRUE(zip.TestEntry(1, problem)) << problem;
      fs::remove_all(tmp / "out");
    }
  }
}

}  // namespace
}  // namespace lmzip::testing
