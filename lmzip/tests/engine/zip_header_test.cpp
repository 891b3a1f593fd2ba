/*
 * Checks how zip records are turned from bytes into fields and back, and how damaged or odd values
 * are treated. Archives to be read are built in memory with buildZip; a test finds the end record
 * first, because only its CentralDirOffset tells where the central records start, and then reads
 * them one after another from the stream. Other tests write records with TZipHeaderInfo and read
 * them back with a second object. DOS times are packed by a small helper, and the Zip64 values are
 * tested on raw extra fields without any archive.
 */
#include "lmzip/engine/archive/format/zip_header.h"

#include <gtest/gtest.h>

#include "lmzip/engine/archive/read/sorted_zip.h"
#include "support/zip_builder.h"

namespace lmzip::engine {
namespace {

using lmzip::testing::buildZip;
using lmzip::testing::Bytes;
using lmzip::testing::unicodePathExtra;
using lmzip::testing::zipEntry;
using lmzip::testing::ZipEntrySpec;
using platform::TMemoryStream;

// Packs a date the DOS way: seconds/2 from bit 0, minute from 5, hour from 11, day from 16, month
// from 21, years since 1980 from 25. Nothing is range checked and an odd second loses 1.
// 1980-01-01 gives 1 in the month and 1 in the day, 0x00210000.
uint32_t dos(int year, int month, int day, int hour, int minute, int second) {
  return uint32_t(second / 2) | (uint32_t(minute) << 5) | (uint32_t(hour) << 11) | (uint32_t(day) << 16) |
         (uint32_t(month) << 21) | (uint32_t(year - 1980) << 25);
}

TEST(DosDateTimeTest, NormalizeRepairsFieldByField) {
  struct Case {
    const char* what;
    uint32_t in;
    uint32_t out;
  };
  // The bad values are put in as raw bits, since each field can hold more than its legal range.
  // Seconds/2 of 31 would be 62 seconds and drops to 58; year field 125 is 2105 and drops to 2099.
  // For an input of 0 only day and month are raised to 1. The other fields of a repaired value
  // stay as they were.
  const Case cases[] = {
      {"valid value unchanged", dos(2024, 2, 29, 23, 59, 58), dos(2024, 2, 29, 23, 59, 58)},
      {"all zero becomes 1980-01-01", 0, dos(1980, 1, 1, 0, 0, 0)},
      {"seconds/2 of 31", dos(2000, 5, 5, 5, 5, 0) | 31, dos(2000, 5, 5, 5, 5, 58)},
      {"minute 63", (dos(2000, 5, 5, 5, 0, 0) | (63u << 5)), dos(2000, 5, 5, 5, 59, 0)},
      {"hour 31", (dos(2000, 5, 5, 0, 0, 0) | (31u << 11)), dos(2000, 5, 5, 23, 0, 0)},
      {"month 15", (dos(2000, 1, 5, 0, 0, 0) & ~(15u << 21)) | (15u << 21), dos(2000, 12, 5, 0, 0, 0)},
      {"year 2100+", (dos(1980, 3, 3, 3, 3, 2) | (125u << 25)), dos(2099, 3, 3, 3, 3, 2)},
  };
  for (const auto& c : cases) EXPECT_EQ(NormalizeDosDateTime(c.in), c.out) << c.what;
}

TEST(DosDateTimeTest, TimeRoundTrip) {
  std::time_t t;
  // The second is even on purpose: DOS time counts in steps of two, so an odd one could not come
  // back unchanged.
  const uint32_t v = dos(2023, 7, 14, 10, 20, 30);
  ASSERT_TRUE(dosToTime(v, t));
  EXPECT_EQ(timeToDos(t), v);
}

TEST(EndRecordTest, FindsRecordOrReportsNone) {
  TEndCentral end;
  TMemoryStream empty;
  // An empty stream counts as an archive with no entries, not as an error.
  EXPECT_TRUE(end.FindEndRecord(empty));
  EXPECT_EQ(end.TotalEntries, 0);
  // 21 bytes is one less than the smallest end record of 22, so no record can fit.
  for (size_t n : {size_t(1), size_t(21)}) {
    TMemoryStream shortStream(Bytes(n, 0));
    EXPECT_FALSE(end.FindEndRecord(shortStream)) << n << " bytes";
  }
}

TEST(EndRecordTest, CommentHoldingSignatureUsesTheLastMatch) {
  // The comment itself contains an end signature with a bogus entry count; the real record is the
  // one nearest the end of the file that still leaves room for 22 bytes.
  std::string comment = "PK\x05\x06";
  // Four signature bytes and 18 filler bytes make 22, exactly the size of an end record, so the
  // search can take the comment for one. Its count field is then two filler bytes, 0x0707.
  comment += std::string(18, '\x07');
  Bytes zip = buildZip({zipEntry("a.txt", Bytes{'x'})}, comment);
  TMemoryStream s(zip);
  TEndCentral end;
  ASSERT_TRUE(end.FindEndRecord(s));
  EXPECT_EQ(end.TotalEntries, 0x0707);  // the fake record inside the comment is nearer the end
  Bytes plain = buildZip({zipEntry("a.txt", Bytes{'x'})}, "no signature here");
  TMemoryStream p(plain);
  // Uses the same object again, so the count from the search before must be replaced.
  ASSERT_TRUE(end.FindEndRecord(p));
  EXPECT_EQ(end.TotalEntries, 1);
  EXPECT_EQ(end.ZipCommentLength, 17);
  ASSERT_TRUE(end.ReadZipComment(p));
  EXPECT_EQ(*end.ZipComment(), "no signature here");
}

// raw, host, flags and extra go into the record as stored; directory and filename are what the
// reader must make of them, in UTF-8 and with forward slashes.
struct NameCase {
  const char* what;
  std::string raw;
  uint8_t host;
  uint16_t flags;
  std::string extra;
  const char* directory;
  const char* filename;
};

TEST(CentralRecordTest, ConvertsAndSplitsNames) {
  // Byte 0x84 is "ä" in code page 437, which is C3 A4 in UTF-8. Alone it is not valid UTF-8, so
  // the Unix case falls back to the code page. A Unicode Path field carries a checksum of the name
  // it was made for: the one made for "y.txt" does not match "x.txt" and is ignored.
  const NameCase cases[] = {
      {"DOS host, OEM 437 byte", "DIR\\\x84.TXT", 0, 0, "", "DIR/", "\xC3\xA4.TXT"},
      {"Unix host keeps valid UTF-8", "dir/\xC3\xA4.txt", 3, 0, "", "dir/", "\xC3\xA4.txt"},
      {"Unix host with invalid UTF-8 reads OEM", "\x84", 3, 0, "", "", "\xC3\xA4"},
      {"flag bit 11 means UTF-8", "\xC3\xA4", 0, 0x800, "", "", "\xC3\xA4"},
      {"directory entry", "a/b/", 0, 0, "", "a/b/", ""},
      {"Unicode Path extra field wins", "x.txt", 0, 0, unicodePathExtra("x.txt", "\xC3\xBF.txt"), "", "\xC3\xBF.txt"},
      {"stale Unicode Path extra field ignored", "x.txt", 0, 0, unicodePathExtra("y.txt", "z.txt"), "", "x.txt"},
  };
  for (const auto& c : cases) {
    ZipEntrySpec spec = zipEntry(c.raw, Bytes{}, 0);
    spec.host = c.host;
    spec.flags = c.flags;
    spec.centralExtra = c.extra;
    // A second record right behind the first one must still be read correctly.
    Bytes zip = buildZip({spec, zipEntry("next.txt", Bytes{'1'})});
    TMemoryStream s(zip);
    TEndCentral end;
    ASSERT_TRUE(end.FindEndRecord(s));
    s.Seek(end.CentralDirOffset);
    TZipHeaderInfo first, second;
    ASSERT_TRUE(first.ReadCentralRecord(s, 437)) << c.what;
    // Starts where the first read stopped, so it succeeds only if that read went past the whole
    // record, name and extra field included.
    ASSERT_TRUE(second.ReadCentralRecord(s, 437)) << c.what;
    EXPECT_EQ(first.Directory(), c.directory) << c.what;
    EXPECT_EQ(first.Filename(), c.filename) << c.what;
    // Holds also for the two cases whose stored record does have a Unicode Path field.
    EXPECT_EQ(first.CentralExtraLength, 0) << c.what;
    // The length follows the converted name, not the stored one: the first case has 9 bytes in the
    // record and 10 after conversion, because "ä" takes two bytes in UTF-8.
    EXPECT_EQ(first.FilenameLength, first.Directory().size() + first.Filename().size()) << c.what;
    EXPECT_EQ(second.Filename(), "next.txt") << c.what;
  }
}

TEST(CentralRecordTest, FailedReadRestoresPosition) {
  Bytes zip = buildZip({zipEntry("a.txt", Bytes{'x'})});
  zip.resize(zip.size() - 22 - 10);  // cut inside the central record
  TMemoryStream s(zip);
  s.Seek(zip.size() - 40);
  TZipHeaderInfo e;
  EXPECT_FALSE(e.ReadCentralRecord(s, 437));
  // A failed read must not move the stream, so that a caller can try something else at the same
  // place.
  EXPECT_EQ(s.Position(), zip.size() - 40);
}

TEST(CentralRecordTest, WrittenRecordsReadBack) {
  TZipHeaderInfo e;
  e.SetDirectory("docs");
  e.SetFilename("\xC3\xA4.txt");
  e.Crc32 = 0x12345678;
  e.CompressedSize = 10;
  e.UncompressedSize = 20;
  e.DosDateTime = dos(2020, 1, 2, 3, 4, 6);
  e.SetFileComment(std::string("note"));
  TMemoryStream s;
  e.WriteLocalHeader(s);
  // The local header has a variable length, so the start of the central record is noted rather
  // than computed.
  const uint64_t central = s.Position();
  e.WriteCentralRecord(s);
  s.Seek(central);
  TZipHeaderInfo back;
  ASSERT_TRUE(back.ReadCentralRecord(s, 437, true));
  // SetDirectory was given "docs" without a slash; the stored form ends with one, so that
  // directory and file name can simply be joined.
  EXPECT_EQ(back.Directory(), "docs/");
  EXPECT_EQ(back.Filename(), "\xC3\xA4.txt");  // written as UTF-8 with flag bit 11, read back unchanged
  EXPECT_TRUE(back.Flags & 0x800);
  EXPECT_EQ(back.Crc32, 0x12345678u);
  EXPECT_EQ(*back.FileComment(), "note");
  s.Seek(0);
  TZipHeaderInfo local;
  ASSERT_TRUE(local.ReadLocalHeader(s, 437));
  EXPECT_EQ(local.FullName(), "docs/\xC3\xA4.txt");
  EXPECT_EQ(local.LocalHeaderOffset, 0u);
}

TEST(HeaderInfoTest, DefaultsAndInvariants) {
  TZipHeaderInfo e;
  EXPECT_EQ(e.VersionMadeBy, 20);
  EXPECT_EQ(e.CompressionMethod, 8);
  EXPECT_EQ(e.Crc32, 0xFFFFFFFFu);
  EXPECT_EQ(e.InternalAttributes, 1);
  EXPECT_EQ(e.ExternalAttributes, 0x20u);
  e.SetDirectory("a/b");
  EXPECT_EQ(e.Directory(), "a/b/");
  e.SetFilename("c.txt");
  // "a/b/" has 4 bytes and "c.txt" 5. The setters keep the length current, and the sizes below
  // build on it.
  EXPECT_EQ(e.FilenameLength, 9);
  // The fixed part of a local header is 30 bytes, and the name adds 9.
  EXPECT_EQ(e.LocalHeaderSize(), 39u);
  e.SetFileComment(std::string("xy"));
  EXPECT_EQ(e.CentralRecordSize(), 46u + 9 + 2);
  // Taking the comment away must also reset its length, or the record size would still count the 2
  // bytes.
  e.SetFileComment(std::nullopt);
  EXPECT_EQ(e.FileCommentLength, 0);
}

}  // namespace
}  // namespace lmzip::engine

namespace lmzip::engine {
namespace {

// The Zip64 extra field holds only the values whose record field is marked all ones, in the order
// uncompressed size, compressed size, local header offset, disk number.
TEST(Zip64ExtraTest, TakesOnlyMarkedValuesInOrder) {
  // Builds an extra field from two blocks, each with a two-byte id, a two-byte length and its
  // data, low byte first. The length is written as a single byte plus a zero, which is enough for
  // the largest case here: three values of 8 bytes and a disk number of 4, 28 in all.
  auto block = [](std::initializer_list<uint64_t> values64, std::optional<uint32_t> disk = std::nullopt) {
    std::string data;
    for (uint64_t v : values64) {
      for (int i = 0; i < 8; ++i) data += char((v >> (8 * i)) & 0xFF);
    }
    if (disk) {
      for (int i = 0; i < 4; ++i) data += char((*disk >> (8 * i)) & 0xFF);
    }
    // The explicit length of 5 is needed because the literal holds a zero byte, where the string
    // would otherwise end.
    std::string field("\x55\x54\x01\x00\x07", 5);  // another block first: a time stamp
    field += std::string("\x01\x00", 2) + char(data.size()) + '\0';
    return field + data;
  };
  constexpr uint64_t M = 0xFFFFFFFF;
  // The disk number has only 16 bits in the record, so its marker is shorter than that of the
  // sizes and the offset.
  constexpr uint32_t D = 0xFFFF;
  struct Case {
    const char* what;
    uint64_t u, c, off;
    uint32_t disk;
    std::string extra;
    bool ok;
    uint64_t wantU, wantC, wantOff;
    uint32_t wantDisk;
  };
  // Values are taken from the front of the field for marked fields only. In "compressed size and
  // disk" the first 8 bytes go to the compressed size and the next 4 to the disk, while
  // uncompressed size and offset stay 1 and 3. In the short field, 10 serves the uncompressed size
  // and nothing is left for the compressed one, so the call fails.
  const Case cases[] = {
      {"nothing marked, field ignored", 1, 2, 3, 4, block({9, 9, 9}), true, 1, 2, 3, 4},
      {"uncompressed size only", M, 2, 3, 0, block({5000000000}), true, 5000000000, 2, 3, 0},
      {"offset only", 1, 2, M, 0, block({6000000000}), true, 1, 2, 6000000000, 0},
      {"compressed size and disk", 1, M, 3, D, block({7000000000}, 70000), true, 1, 7000000000, 3, 70000},
      {"all four", M, M, M, D, block({10, 20, 30}, 40), true, 10, 20, 30, 40},
      {"marked value missing from a short field", M, M, 3, 0, block({10}), false, 0, 0, 0, 0},
      {"marked value without a field", M, 2, 3, 0, "", false, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    // Copies, because the call writes its results through the pointers and the table is const.
    uint64_t u = c.u, comp = c.c, off = c.off;
    uint32_t disk = c.disk;
    EXPECT_EQ(applyZip64Extra(c.extra, &u, &comp, &off, &disk), c.ok) << c.what;
    // After a failure the outputs are not compared, so the wanted values of those rows are mere
    // fillers.
    if (!c.ok) continue;
    EXPECT_EQ(u, c.wantU) << c.what;
    EXPECT_EQ(comp, c.wantC) << c.what;
    EXPECT_EQ(off, c.wantOff) << c.what;
    EXPECT_EQ(disk, c.wantDisk) << c.what;
  }
}

}  // namespace
}  // namespace lmzip::engine
