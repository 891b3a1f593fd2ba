// Names, Unix modes, times and symbolic links of new entries, and hostile paths given to the writer.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>

#include "engine/writer_util.h"
#include "lmzip/engine/archive/format/zip_format.h"
#include "support/zip_builder.h"

namespace lmzip::testing {
namespace {

namespace fs = std::filesystem;
using engine::TSkipReason;
using engine::TZipHeaderInfo;

// The local header and central record of entry `e` in the archive bytes.
struct Records {
  // The fixed 30 bytes, the name and the extra field, without the entry's data.
  Bytes local;
  Bytes central;
};
// The variable lengths come from the archive's own bytes, so a record is cut exactly where its
// header says it ends: at 26 and 28 in the local header, at 28, 30 and 32 (name, extra, comment)
// in the central one. The offsets in `e` must belong to this same `zip`, as nothing is
// range-checked.
Records recordsOf(const Bytes& zip, const TZipHeaderInfo& e) {
  const auto le16 = [&](size_t p) { return size_t(zip[p] | zip[p + 1] << 8); };
  Records r;
  const size_t l = e.LocalHeaderOffset, c = e.CentralRecordOffset;
  r.local.assign(zip.begin() + l, zip.begin() + l + 30 + le16(l + 26) + le16(l + 28));
  r.central.assign(zip.begin() + c, zip.begin() + c + 46 + le16(c + 28) + le16(c + 30) + le16(c + 32));
  return r;
}
uint16_t le16(const Bytes& b, size_t p) { return uint16_t(b[p] | b[p + 1] << 8); }

TEST_F(WriterTest, NonAsciiNamesAreUtf8WithFlagBit11) {
  struct Case {
    const char* what;
    std::string name;
    bool flagged;
  };
  // The UTF-8 literal is split after \x9F because a hex escape takes in every hex digit that
  // follows, and the next letter, e, is one.
  const Case cases[] = {
      {"ASCII", "plain.txt", false},
      {"UTF-8",
       "gr\xC3\xBC\xC3\x9F"
       "e-\xD1\x82\xD0\xB5\xD1\x81\xD1\x82.txt",
       true},
      {"not UTF-8 (a Latin-1 name)", "caf\xE9.txt", false},
  };
  for (const auto& c : cases) {
    // Without this the earlier entry would be carried over and Entry(0) would not be the new file.
    fs::remove(archivePath);
    ASSERT_EQ(add({file(c.name, "x")}), 1) << c.what;
    const Records r = recordsOf(archive(), zip.Entry(0));
    // The flags sit at 6 in the local header but at 8 in the central record, which has the two
    // bytes of "version made by" in front.
    EXPECT_EQ((le16(r.local, 6) & 0x800) != 0, c.flagged) << c.what;
    EXPECT_EQ((le16(r.central, 8) & 0x800) != 0, c.flagged) << c.what;
    EXPECT_EQ(std::string(r.local.begin() + 30, r.local.begin() + 30 + le16(r.local, 26)), c.name) << c.what;
    // The engine's reader takes an unflagged name as it is when it is valid UTF-8 (else it reads
    // it in the OEM code page, as legacy names are).
    if (c.flagged || c.name == "plain.txt") {
      EXPECT_EQ(names(), std::vector<std::string>{c.name}) << c.what;
    }
  }
}

TEST_F(WriterTest, UnixModeAndTimesInEveryRecord) {
  const std::time_t mtime = 1620284890;  // 2021-05-06 07:08:10 UTC
  const std::string tool = file("tool.sh", "#!/bin/sh\n", mtime);
  chmod(tool.c_str(), 0750);
  setTime(tool, mtime);
  add({tool});
  const TZipHeaderInfo& e = zip.Entry(0);
  EXPECT_EQ(e.VersionMadeBy, 0x0314);  // host Unix, version 2.0
  // 0100000 marks a regular file, 0750 is the mode set above.
  EXPECT_EQ(e.ExternalAttributes >> 16, 0100750u);
  EXPECT_EQ(e.ExternalAttributes & 0xFF, 0x20u);
  EXPECT_EQ(e.DosDateTime, engine::timeToDos(mtime));
  // Info-ZIP extended timestamp: id 0x5455, 5 bytes, flags 1 (modification time), the time.
  const Records r = recordsOf(archive(), e);
  // Little-endian throughout, 9 bytes in all: id (2), size (2), then the 5 counted by the size.
  const Bytes expected = {
      0x55, 0x54, 5, 0, 1, uint8_t(mtime), uint8_t(mtime >> 8), uint8_t(mtime >> 16), uint8_t(mtime >> 24)};
  EXPECT_EQ(Bytes(r.local.end() - 9, r.local.end()), expected);
  // The central extra field follows the name: 46 + 7 for "tool.sh" gives 53.
  const size_t extra = 46 + le16(r.central, 28);
  EXPECT_EQ(le16(r.central, 30), 9);
  EXPECT_EQ(
      Bytes(r.central.begin() + static_cast<ptrdiff_t>(extra), r.central.begin() + static_cast<ptrdiff_t>(extra + 9)),
      expected);
  // The engine's own reader gives them back on extraction.
  contents();
  struct stat st;
  // The file is there only because the contents() call above extracted it.
  ASSERT_EQ(stat((tmp / "extracted1/tool.sh").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0750u);
  EXPECT_EQ(st.st_mtime, mtime);
}

TEST_F(WriterTest, ReadOnlyAndHiddenFilesGetTheirDosAttributes) {
  const std::string hidden = file(".hidden", "h");
  const std::string locked = file("locked.txt", "r");
  chmod(locked.c_str(), 0444);
  add({hidden, locked});
  // 0x20 is the archive bit; the leading dot adds hidden (0x02), and a mode without write
  // permission adds read-only (0x01).
  EXPECT_EQ(zip.Entry(0).ExternalAttributes & 0xFF, 0x22u);
  EXPECT_EQ(zip.Entry(1).ExternalAttributes & 0xFF, 0x21u);
}

TEST_F(WriterTest, SymbolicLinksFollowedOrStoredAsLinks) {
  file("d/target.txt", "the target's contents");
  fs::create_symlink("target.txt", tmp / "d/link");
  zip.Recurse = true;
  add({path("d") + "/*"});
  EXPECT_EQ(contents()["link"], "the target's contents");  // followed by default
  fs::remove(archivePath);
  zip.StoreSymlinks = true;
  add({path("d") + "/*"});
  // The pattern matches two files, and the order of the walk is not relied on.
  int link = zip.Entry(0).Filename() == "link" ? 0 : 1;
  const TZipHeaderInfo& e = zip.Entry(link);
  EXPECT_EQ(e.ExternalAttributes >> 16 & 0170000, 0120000u);  // S_IFLNK
  // The length of the text "target.txt", not of the 21 bytes in the file it points to.
  EXPECT_EQ(e.UncompressedSize, 10u);
  engine::TLMUnZip reader;  // the data is the link's text (our reader writes it as a file)
  reader.SetZipName(archivePath.string());
  reader.SetDestDir((tmp / "x").string());
  reader.DoAll = true;
  reader.UnZip();
  EXPECT_EQ(readFileBytes(tmp / "x/link"), textBytes("target.txt"));
}

TEST_F(WriterTest, LinkLoopsAreWalkedOnce) {
  file("top/a.txt", "a");
  file("top/sub/b.txt", "b");
  fs::create_symlink("..", tmp / "top/sub/up");      // back to top
  fs::create_symlink(".", tmp / "top/sub/here");     // to itself
  fs::create_symlink(tmp / "top", tmp / "top/abs");  // absolute, to top
  zip.SetRootDir(path("top"));
  zip.SetRelativePaths(true);
  zip.Recurse = true;
  zip.AddDirEntriesOnRecurse = true;
  add({path("top") + "/*"});
  const auto n = names();
  // Names are relative to top, and "sub/" is there because of AddDirEntriesOnRecurse. Sets are
  // compared, so the walk may take any order.
  EXPECT_EQ(std::set<std::string>(n.begin(), n.end()), (std::set<std::string>{"a.txt", "sub/", "sub/b.txt"}));
  std::set<std::string> loops;
  for (const auto& [reason, name] : skips) {
    EXPECT_EQ(reason, TSkipReason::LinkLoop) << name;
    loops.insert(fs::path(name).filename().string());
  }
  EXPECT_EQ(loops, (std::set<std::string>{"up", "here", "abs"}));
}

TEST_F(WriterTest, DeepTreesAreWalkedWithoutLimit) {
  std::string rel = "deep";
  for (int i = 0; i < 60; ++i) rel += "/d";
  file(rel + "/bottom.txt", "at the bottom");
  zip.SetRootDir(path(""));
  zip.SetRelativePaths(true);
  zip.Recurse = true;
  add({path("deep") + "/*"});
  // The folders themselves give no entries, as AddDirEntriesOnRecurse is not set here.
  EXPECT_EQ(names(), std::vector<std::string>{rel + "/bottom.txt"});
}

TEST_F(WriterTest, HostilePathsAreStoredSafely) {
  // On Unix a backslash is an ordinary character, so this is one file in in/x, not a path.
  file("in/x/evil\\..\\..\\name.txt", "backslashes");
  file("in/y/plain.txt", "dots");
  zip.SetStorePaths(true);
  struct Case {
    std::string item;
    std::string stored;
  };
  // Backslashes become separators, and "." and ".." parts are dropped rather than resolved:
  // in/x/../y/./plain.txt is stored as in/x/y/plain.txt, not in/y/plain.txt. relative_path() takes
  // the leading slash off the expected name.
  const Case cases[] = {
      {path("in/x/evil\\..\\..\\name.txt"), (tmp / "in/x/evil/name.txt").relative_path().string()},
      {path("in/x/../y/./plain.txt"), (tmp / "in/x/y/plain.txt").relative_path().string()},
  };
  for (const auto& c : cases) {
    fs::remove(archivePath);
    add({c.item});
    EXPECT_EQ(names(), std::vector<std::string>{c.stored}) << c.item;
  }
}

}  // namespace
}  // namespace lmzip::testing
