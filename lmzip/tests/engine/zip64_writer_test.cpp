// Writing Zip64: the records take a Zip64 extra field, end record and locator only for the values
// that do not fit their classic fields, so that small archives keep their classic layout; an entry
// carried to an offset beyond 4 GiB gets the Zip64 field its record lacked. Values beyond 4 GiB
// are set on the records (no gigabytes are written here; the slow tests write a real one).
#include <gtest/gtest.h>

#include "lmzip/engine/archive/format/zip_format.h"
#include "lmzip/engine/archive/format/zip_header.h"
#include "lmzip/engine/archive/write/entry_carry.h"
#include "lmzip/engine/io/byte_io.h"
#include "support/test_data.h"
#include "support/zip_builder.h"

namespace lmzip::engine {
namespace {

using lmzip::testing::buildZip;
using lmzip::testing::Bytes;
using lmzip::testing::zipEntry;
using platform::TMemoryStream;

constexpr uint64_t kBig = 5ull << 30;  // 5 GiB
constexpr uint64_t M32 = kZip64Marker32;

TZipHeaderInfo recordOf(uint64_t uncompressed, uint64_t compressed, uint64_t offset) {
  TZipHeaderInfo e;
  e.SetFullName("dir/big.bin");
  e.UncompressedSize = uncompressed;
  e.CompressedSize = compressed;
  e.LocalHeaderOffset = offset;
  e.Crc32 = 0xCAFEF00D;
  e.SetCentralExtra(extendedTimestampExtra(1700000000));
  e.NoteZip64Version();
  return e;
}

// Each value beyond its field is marked and moved into the Zip64 field, alone; the reader gets
// every value back and the other extra blocks stay behind the Zip64 one.
TEST(Zip64WriteTest, CentralRecordMarksOnlyWhatDoesNotFit) {
  struct Case {
    const char* what;
    uint64_t uncompressed, compressed, offset;
    size_t zip64Values;  // 0: no Zip64 field at all
  };
  const Case cases[] = {
      {"small entry: classic record", 1000, 500, 4000, 0},
      {"largest classic values", M32 - 1, M32 - 1, M32 - 1, 0},
      {"uncompressed size only", kBig, 40000, 100, 1},
      {"offset only", 10, 10, kBig, 1},
      {"offset exactly the marker", 10, 10, M32, 1},
      {"both sizes", kBig, kBig + 7, 0, 2},
      {"all three", kBig, kBig, kBig * 2, 3},
  };
  for (const Case& c : cases) {
    TZipHeaderInfo e = recordOf(c.uncompressed, c.compressed, c.offset);
    TMemoryStream s;
    e.WriteCentralRecord(s);
    const Bytes& raw = s.Bytes();
    const std::string extra(raw.begin() + kCentralRecordSize + e.FilenameLength, raw.end());
    const auto block = findExtraBlock(extra, kExtraZip64);
    EXPECT_EQ(block.has_value(), c.zip64Values > 0) << c.what;
    if (block) {
      EXPECT_EQ(block->size(), c.zip64Values * 8) << c.what;
      EXPECT_EQ(loadLe16(reinterpret_cast<const uint8_t*>(extra.data())), kExtraZip64) << c.what;  // first
    }
    EXPECT_EQ(loadLe16(raw.data() + 6), c.zip64Values ? kVersionNeededZip64 : kVersionNeeded) << c.what;
    EXPECT_EQ(loadLe32(raw.data() + 24) == M32, c.uncompressed >= M32) << c.what;
    EXPECT_EQ(loadLe32(raw.data() + 42) == M32, c.offset >= M32) << c.what;
    s.Seek(0);
    TZipHeaderInfo back;
    ASSERT_TRUE(back.ReadCentralRecord(s, 437)) << c.what;
    EXPECT_EQ(back.UncompressedSize, c.uncompressed) << c.what;
    EXPECT_EQ(back.CompressedSize, c.compressed) << c.what;
    EXPECT_EQ(back.LocalHeaderOffset, c.offset) << c.what;
    EXPECT_EQ(back.Crc32, 0xCAFEF00Du) << c.what;
    EXPECT_EQ(back.FullName(), "dir/big.bin") << c.what;
  }
}

// A large input's local header holds both sizes in its Zip64 field from the provisional header
// on, so that the final header takes the same room whatever the sizes turn out to be.
TEST(Zip64WriteTest, LocalHeaderWithZip64FieldKeepsItsLength) {
  TZipHeaderInfo e = recordOf(kBig, 0, 0);
  e.SetLocalExtra(extendedTimestampExtra(1700000000));
  e.LocalZip64 = true;
  e.NoteZip64Version();
  TMemoryStream provisional;
  e.WriteLocalHeader(provisional);
  e.CompressedSize = 12345;
  TMemoryStream final;
  e.WriteLocalHeader(final);
  ASSERT_EQ(final.Bytes().size(), provisional.Bytes().size());
  EXPECT_EQ(loadLe16(final.Bytes().data() + 4), kVersionNeededZip64);
  EXPECT_EQ(loadLe32(final.Bytes().data() + 18), M32);
  EXPECT_EQ(loadLe32(final.Bytes().data() + 22), M32);
  final.Seek(0);
  TZipHeaderInfo back;
  ASSERT_TRUE(back.ReadLocalHeader(final, 437));
  EXPECT_EQ(back.UncompressedSize, kBig);
  EXPECT_EQ(back.CompressedSize, 12345u);
  // Without the flag the header is the classic one, and a size that does not fit is refused
  // rather than cut.
  TZipHeaderInfo small = recordOf(10, 10, 0);
  TMemoryStream classic;
  small.WriteLocalHeader(classic);
  EXPECT_EQ(classic.Bytes().size(), kLocalHeaderSize + small.FilenameLength);
  TZipHeaderInfo big = recordOf(kBig, 10, 0);
  EXPECT_THROW(big.WriteLocalHeader(classic), std::overflow_error);
}

// The end record alone up to 65534 entries and offsets below 4 GiB; beyond, the Zip64 end record
// and locator go in front of it and only the fields that do not fit hold their marker.
TEST(Zip64WriteTest, EndRecordGetsZip64RecordAndLocatorOnlyWhenNeeded) {
  struct Case {
    const char* what;
    uint64_t entries, size, offset;
    bool zip64;
  };
  const Case cases[] = {
      {"classic", 65534, 1000, 2000, false},
      {"65535 entries", 65535, 65535 * 46, 100, true},
      {"70000 entries", 70000, 70000 * 46, 100, true},
      {"directory beyond 4 GiB", 3, 150, kBig, true},
  };
  for (const Case& c : cases) {
    TEndCentral end;
    end.EntriesThisDisk = end.TotalEntries = c.entries;
    end.CentralDirSize = c.size;
    end.CentralDirOffset = c.offset;
    end.SetZipComment("note");
    TMemoryStream s;
    s.Seek(c.offset + c.size < (1u << 24) ? c.offset + c.size : 0);
    const uint64_t start = s.Position();
    end.WriteEndRecord(s);
    const Bytes& raw = s.Bytes();
    const uint64_t classicAt = raw.size() - kEndRecordSize - 4;
    EXPECT_EQ(classicAt - start, c.zip64 ? kZip64EndRecordSize + kZip64LocatorSize : 0u) << c.what;
    EXPECT_EQ(end.ZipCommentOffset, classicAt + kEndRecordSize) << c.what;
    const uint8_t* r = raw.data() + classicAt;
    EXPECT_EQ(loadLe16(r + 10), c.entries >= 0xFFFF ? 0xFFFF : c.entries) << c.what;
    EXPECT_EQ(loadLe32(r + 16), c.offset >= M32 ? M32 : c.offset) << c.what;
    EXPECT_EQ(loadLe32(r + 12), c.size) << c.what;
    if (!c.zip64) continue;
    EXPECT_EQ(loadLe32(raw.data() + start), kZip64EndRecordSignature) << c.what;
    EXPECT_EQ(loadLe64(raw.data() + start + 56 + 8), start) << c.what;  // the locator points to it
    EXPECT_EQ(loadLe64(raw.data() + start + 32), c.entries) << c.what;
    EXPECT_EQ(loadLe64(raw.data() + start + 48), c.offset) << c.what;
    if (c.offset < M32) {  // read back by the reader (an offset beyond the stream it would refuse)
      TEndCentral back;
      std::string problem;
      ASSERT_TRUE(back.FindEndRecord(s)) << c.what;
      ASSERT_TRUE(back.ReadZip64EndRecord(s, problem)) << c.what << ": " << problem;
      EXPECT_EQ(back.TotalEntries, c.entries) << c.what;
    }
  }
}

// An entry carried to an offset beyond 4 GiB: a record without Zip64 field gets one (its other
// extra blocks kept), one with a Zip64 offset has it replaced in place; below 4 GiB the record
// keeps its classic layout.
TEST(Zip64WriteTest, CarriedRecordGetsZip64OffsetWhenMovedPastFourGiB) {
  auto e1 = zipEntry("a.txt", lmzip::testing::textBytes("alpha"));
  e1.centralExtra = extendedTimestampExtra(1700000000);
  const Bytes zip = buildZip(std::vector<lmzip::testing::ZipEntrySpec>{e1});
  TMemoryStream in(zip);
  TEndCentral end;
  ASSERT_TRUE(end.FindEndRecord(in));
  in.Seek(end.CentralDirOffset);
  TZipHeaderInfo e;
  ASSERT_TRUE(e.ReadCentralRecord(in, 437));
  for (const uint64_t offset : {uint64_t{4096}, kBig, kBig * 3}) {
    const std::string moved = carriedCentralRecord(in, e, 0, offset, std::nullopt);
    ASSERT_FALSE(moved.empty());
    TMemoryStream s(Bytes(moved.begin(), moved.end()));
    TZipHeaderInfo back;
    ASSERT_TRUE(back.ReadCentralRecord(s, 437)) << offset;
    EXPECT_EQ(back.LocalHeaderOffset, offset);
    EXPECT_EQ(back.UncompressedSize, 5u);
    EXPECT_EQ(back.FullName(), "a.txt");
    const auto* r = reinterpret_cast<const uint8_t*>(moved.data());
    const std::string extra = moved.substr(kCentralRecordSize + 5, loadLe16(r + 30));
    EXPECT_TRUE(findExtraBlock(extra, kExtraExtendedTimestamp).has_value()) << offset;
    EXPECT_EQ(findExtraBlock(extra, kExtraZip64).has_value(), offset >= M32) << offset;
    EXPECT_EQ(loadLe16(r + 6), offset >= M32 ? kVersionNeededZip64 : kVersionNeeded) << offset;
    // Carried once more, from the record with the Zip64 offset: replaced in place.
    if (offset < M32) continue;
    TMemoryStream again(Bytes(moved.begin(), moved.end()));
    TZipHeaderInfo from = back;
    from.CentralRecordOffset = 0;
    const std::string twice = carriedCentralRecord(again, from, 0, offset + 1, std::nullopt);
    EXPECT_EQ(twice.size(), moved.size());
    TMemoryStream t(Bytes(twice.begin(), twice.end()));
    ASSERT_TRUE(back.ReadCentralRecord(t, 437));
    EXPECT_EQ(back.LocalHeaderOffset, offset + 1);
  }
}

}  // namespace
}  // namespace lmzip::engine
