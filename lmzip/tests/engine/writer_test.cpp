// The write run of TLMZip: new archives, the file list, update semantics, deletion, entries carried
// over as stored, events, Dispose.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <set>

#include "engine/writer_util.h"
#include "lmzip/engine/archive/format/zip_format.h"
#include "support/zip_builder.h"

namespace lmzip::testing {
namespace {

namespace fs = std::filesystem;
using engine::TSkipReason;
using engine::TUpdateAction;
using engine::TZipAction;
using engine::TZipHeaderInfo;

constexpr std::time_t kOld = 1600000000;  // 2020-09-13
constexpr std::time_t kNew = 1700000000;  // 2023-11-14

using Contents = std::map<std::string, std::string>;

TEST_F(WriterTest, NewArchiveHoldsFilesDirectoriesAndEmptyFiles) {
  const Bytes random = sampleData("random", 70000);
  file("src/a.txt", "alpha\n");
  file("src/sub/b.bin", random);
  file("src/sub/empty.txt", "");
  fs::create_directories(tmp / "src/emptydir");
  zip.SetRootDir(path(""));
  zip.SetRelativePaths(true);
  zip.AddDirEntriesOnRecurse = true;
  int completed = -1;
  zip.OnZipComplete = [&](int n) { completed = n; };
  EXPECT_EQ(add({">" + path("src") + "/*"}), 5);
  EXPECT_EQ(completed, 5);
  EXPECT_EQ(zip.Count(), 5);  // the component's directory is the new one
  EXPECT_TRUE(zip.FilesList.empty());
  const Contents c = contents();
  const Contents want = {{"src/a.txt", "alpha\n"},
                         {"src/emptydir/", ""},
                         {"src/sub/", ""},
                         {"src/sub/b.bin", std::string(random.begin(), random.end())},
                         {"src/sub/empty.txt", ""}};
  EXPECT_EQ(c.size(), 5u);  // the folders the walk entered, not the one it started in
  for (const auto& [name, data] : want) EXPECT_TRUE(c.count(name) && c.at(name) == data) << name;
  for (int i = 0; i < zip.Count(); ++i) {
    const TZipHeaderInfo& e = zip.Entry(i);
    if (!e.Filename().empty()) continue;
    EXPECT_EQ(e.CompressedSize, 0u);
    EXPECT_EQ(e.CompressionMethod, 0);
    EXPECT_EQ(e.ExternalAttributes & 0xFF, 0x30u) << e.FullName();  // directory + archive
  }
  EXPECT_TRUE(tempFiles(tmp.path()).empty());
}

TEST_F(WriterTest, EveryLevelRoundTripsWithItsMethodAndFlags) {
  const Bytes text = sampleData("text", 100000);
  const std::string source = file("t.txt", text);
  for (int level = 0; level <= 9; ++level) {
    fs::remove(archivePath);
    zip.PackLevel = level;
    ASSERT_EQ(add({source}), 1) << level;
    const TZipHeaderInfo& e = zip.Entry(0);
    EXPECT_EQ(e.CompressionMethod, level == 0 ? 0 : 8) << level;
    const uint16_t levelBits = level == 0 ? 0 : level <= 2 ? 4 : level >= 8 ? 2 : 0;
    EXPECT_EQ(e.Flags & 6, levelBits) << level;
    EXPECT_EQ(e.InternalAttributes, level == 0 ? 0 : 1) << level;  // text, as the encoder saw it
    EXPECT_EQ(contents()["t.txt"], std::string(text.begin(), text.end())) << level;
  }
}

TEST_F(WriterTest, ExcludeAndNoCompressLists) {
  file("d/keep.txt", std::string(5000, 'k'));
  file("d/skip.log", "log");
  file("d/sub/skip.txt", "sub");
  file("d/pic.PNG", std::string(5000, 'p'));
  zip.SetStorePaths(true);
  zip.SetRootDir(path(""));
  zip.SetRelativePaths(true);
  zip.ExcludeList = {"*.log", "*/d/sub/*"};
  zip.NoCompressList = {"*.png"};
  add({">" + path("d") + "/*"});
  EXPECT_EQ(names(), (std::vector<std::string>{"d/keep.txt", "d/pic.PNG"}));
  for (int i = 0; i < zip.Count(); ++i) {
    EXPECT_EQ(zip.Entry(i).CompressionMethod, zip.Entry(i).Filename() == "pic.PNG" ? 0 : 8);
  }
}

TEST_F(WriterTest, PatternsRecursionRootDirAndMissingFiles) {
  file("r/top.txt", "1");
  file("r/Makefile", "2");
  file("r/sub/deep.txt", "3");
  zip.SetRootDir(path("r"));
  std::vector<std::string> missing;
  zip.OnNoSuchFile = [&](const std::string& name) { missing.push_back(name); };
  struct Case {
    const char* what;
    std::vector<std::string> items;
    bool recurse;
    std::set<std::string> stored;
  };
  const Case cases[] = {
      {"no recursion with |", {"|" + path("r") + "/*.txt"}, true, {"top.txt"}},
      {"recursion with >", {">" + path("r") + "/*.txt"}, false, {"top.txt", "deep.txt"}},
      {"Recurse decides otherwise", {path("r") + "/*.txt"}, true, {"top.txt", "deep.txt"}},
      {"*.* finds names without extension", {"|" + path("r") + "/*.*"}, false, {"top.txt", "Makefile"}},
      {"no folder: RootDir is walked", {"*.txt"}, false, {"top.txt"}},
      {"no folder: a plain name is taken in RootDir", {"Makefile"}, false, {"Makefile"}},
      {"a folder that does not exist is ignored", {path("none") + "/*"}, false, {}},
      {"a missing file is reported", {path("r/none.txt")}, false, {}},
  };
  for (const auto& c : cases) {
    fs::remove(archivePath);
    zip.Recurse = c.recurse;
    add(c.items);
    const auto n = fs::exists(archivePath) ? names() : std::vector<std::string>{};
    EXPECT_EQ(std::set<std::string>(n.begin(), n.end()), c.stored) << c.what;
  }
  EXPECT_EQ(missing, std::vector<std::string>{path("r/none.txt")});
  EXPECT_FALSE(fs::exists(archivePath));  // nothing to write: no archive made
}

TEST_F(WriterTest, ArchiveIsNeverAddedToItself) {
  file("w/a.txt", "a");
  archivePath = tmp / "w/self.zip";
  zip.SetZipName(archivePath.string());
  zip.Recurse = true;
  add({path("w") + "/*"});
  EXPECT_EQ(names(), std::vector<std::string>{"a.txt"});
  file("w/b.txt", "b");
  add({path("w") + "/*", archivePath.string()});  // by pattern and by name
  EXPECT_EQ(names(), (std::vector<std::string>{"a.txt", "b.txt"}));
}

TEST_F(WriterTest, DuplicateStoredNamesAreSkippedAndAFileListedTwiceGoesInOnce) {
  const std::string a = file("one/x.txt", "first");
  const std::string b = file("two/x.txt", "second");
  EXPECT_EQ(add({a, b, a}), 1);  // names only: both are "x.txt"
  EXPECT_EQ(contents(), (Contents{{"x.txt", "first"}}));
  ASSERT_EQ(skips.size(), 1u);  // the same file twice is no conflict
  EXPECT_EQ(skips[0].first, TSkipReason::DuplicateName);
  EXPECT_EQ(skips[0].second, b);
}

// ---------------------------------------------------------------------------------------------
// Update semantics

struct UpdateCase {
  const char* what;
  TZipAction action;
  std::time_t fileTime;  // of "a.txt" the second time; the entry is from kOld
  bool replaced;
  bool newFileAdded;  // "b.txt", not in the archive
};

class UpdateTest : public WriterTest, public ::testing::WithParamInterface<UpdateCase> {};

TEST_P(UpdateTest, ActionDecides) {
  const UpdateCase& c = GetParam();
  const std::string a = file("a.txt", "old", kOld);
  ASSERT_EQ(add({a}), 1);
  const Bytes before = archive();
  file("a.txt", "new", c.fileTime);
  const std::string b = file("b.txt", "b");
  std::vector<std::pair<TUpdateAction, int>> updates;
  zip.OnUpdate = [&](TUpdateAction action, int index) { updates.emplace_back(action, index); };
  zip.ZipAction = c.action;
  const int count = add({a, b});
  EXPECT_EQ(count, int(c.replaced) + int(c.newFileAdded)) << c.what;
  ASSERT_EQ(updates.size(), 1u) << c.what;
  EXPECT_EQ(updates[0].first, c.replaced ? TUpdateAction::Replace : TUpdateAction::Keep) << c.what;
  Contents want = {{"a.txt", c.replaced ? "new" : "old"}};
  if (c.newFileAdded) want["b.txt"] = "b";
  EXPECT_EQ(contents(), want) << c.what;
  if (count == 0) {
    EXPECT_EQ(archive(), before) << c.what << ": nothing changed, nothing written";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Writer, UpdateTest,
    ::testing::Values(
        UpdateCase{"update keeps an entry as new as its file", TZipAction::zaUpdate, kOld, false, true},
        UpdateCase{"update keeps a newer entry", TZipAction::zaUpdate, kOld - 100, false, true},
        UpdateCase{"update replaces with a newer file", TZipAction::zaUpdate, kNew, true, true},
        UpdateCase{"replace replaces even with an older file", TZipAction::zaReplace, kOld - 100, true, true},
        UpdateCase{"freshen replaces with a newer file only", TZipAction::zaFreshen, kNew, true, false},
        UpdateCase{"freshen keeps a newer entry and adds nothing", TZipAction::zaFreshen, kOld, false, false}));

TEST_F(WriterTest, ReplacedEntryKeepsItsPlace) {
  const std::string a = file("a.txt", "1", kOld), b = file("b.txt", "2", kOld), c = file("c.txt", "3", kOld);
  add({a, b, c});
  file("b.txt", "two", kNew);
  const std::string d = file("d.txt", "4");
  add({d, b});
  EXPECT_EQ(names(), (std::vector<std::string>{"a.txt", "b.txt", "c.txt", "d.txt"}));
  EXPECT_EQ(contents()["b.txt"], "two");
}

// ---------------------------------------------------------------------------------------------
// Deleting

TEST_F(WriterTest, DeleteByNamePatternAndSelection) {
  zip.SetStorePaths(true);
  zip.SetRootDir(path(""));
  zip.SetRelativePaths(true);
  for (const char* n : {"a.txt", "b.TXT", "c.doc", "d/e.txt", "d/f.doc"}) file(n, n);
  add({">" + path("") + "*"});
  ASSERT_EQ(zip.Count(), 5);
  std::vector<std::string> told;
  zip.OnDeleteEntry = [&](const std::string& name, bool& skip) {
    told.push_back(name);
    skip = name == "c.doc";
  };
  zip.FilesList = {"B.txt", "*.doc"};  // exact name ignores case; a pattern without "/" matches names
  EXPECT_EQ(zip.DeleteEntries(), 2);
  EXPECT_EQ(told, (std::vector<std::string>{"b.TXT", "c.doc", "d/f.doc"}));
  EXPECT_EQ(names(), (std::vector<std::string>{"a.txt", "c.doc", "d/e.txt"}));
  zip.OnDeleteEntry = nullptr;
  zip.FilesList = {"d/*"};  // with "/": against the stored path
  EXPECT_EQ(zip.DeleteEntries(), 1);
  zip.SetSelected(0, true);  // a.txt; the selection wins over FilesList
  zip.FilesList = {"c.doc"};
  EXPECT_EQ(zip.DeleteEntries(), 1);
  EXPECT_EQ(names(), std::vector<std::string>{"c.doc"});
}

TEST_F(WriterTest, DeletingEverythingLeavesTheEndRecordWithTheComment) {
  writeFileBytes(archivePath,
                 buildZip({zipEntry("a.txt", textBytes("a")), zipEntry("b.txt", textBytes("b"), 0)}, "kept comment"));
  zip.ReadZip();
  zip.FilesList = {"*"};
  EXPECT_EQ(zip.DeleteEntries(), 2);
  const Bytes b = archive();
  ASSERT_EQ(b.size(), 22u + 12u);
  EXPECT_EQ(std::string(b.end() - 12, b.end()), "kept comment");
  EXPECT_EQ(zip.Count(), 0);
  EXPECT_EQ(zip.ZipComment(), "kept comment");
}

// ---------------------------------------------------------------------------------------------
// Carried entries

// Each entry of `zip` as stored: from its local header to the end of its data (and its 16-byte
// data descriptor), and its central record (the offset field at +42 blanked, since it moves).
struct RawEntry {
  Bytes local;
  Bytes central;
};

std::vector<RawEntry> rawEntries(const Bytes& zip) {
  std::vector<RawEntry> out;
  const auto le16 = [&](size_t p) { return size_t(zip[p] | zip[p + 1] << 8); };
  const auto le32 = [&](size_t p) { return size_t(le16(p) | le16(p + 2) << 16); };
  size_t end = zip.size() - 22;
  while (end > 0 && le32(end) != 0x06054B50) --end;
  for (size_t p = le32(end + 16); p < le32(end + 16) + le32(end + 12);) {
    const size_t length = 46 + le16(p + 28) + le16(p + 30) + le16(p + 32);
    RawEntry e;
    e.central.assign(zip.begin() + p, zip.begin() + p + length);
    std::fill(e.central.begin() + 42, e.central.begin() + 46, 0);
    const size_t local = le32(p + 42);
    const size_t dataEnd = local + 30 + le16(local + 26) + le16(local + 28) + le32(p + 20);
    const size_t descriptor = (le16(p + 8) & 8) ? 16 : 0;
    e.local.assign(zip.begin() + local, zip.begin() + dataEnd + descriptor);
    out.push_back(e);
    p += length;
  }
  return out;
}

TEST_F(WriterTest, ExistingEntriesAreCarriedByteForByte) {
  ZipEntrySpec extras = zipEntry("extras.txt", textBytes("with extra fields"), 0);
  extras.localExtra = std::string("\x55\x54\x05\x00\x01\x10\x20\x30\x40", 9);
  extras.centralExtra = std::string(
      "\x55\x54\x05\x00\x01\x10\x20\x30\x40"
      "\xCA\xFE\x02\x00zz",
      15);
  extras.comment = "entry comment";
  ZipEntrySpec secret = zipEntry("secret.txt", textBytes("nobody here knows the password"));
  secret.password = "other";
  ZipEntrySpec streamed = zipEntry("streamed.txt", textBytes("size after the data"));
  streamed.dataDescriptor = true;
  ZipEntrySpec dos = zipEntry(std::string("dos-\x81.txt"), textBytes("OEM name"), 0);  // u umlaut in 437
  dos.host = 0;
  ZipEntrySpec unix = zipEntry("tool.sh", textBytes("#!/bin/sh\n"), 0);
  unix.host = 3;
  unix.externalAttributes = 0100755u << 16;
  const Bytes old = buildZip({extras, secret, streamed, dos, unix}, "archive comment");
  writeFileBytes(archivePath, old);
  zip.Password = "mine";  // the new entry's password; the carried ones keep theirs
  zip.RandomBytes = countingRandom;
  ASSERT_EQ(add({file("new.txt", "new")}), 1);
  const Bytes now = archive();
  const auto before = rawEntries(old), after = rawEntries(now);
  ASSERT_EQ(after.size(), before.size() + 1);
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(after[i].local, before[i].local) << "entry " << i;
    EXPECT_EQ(after[i].central, before[i].central) << "entry " << i;
  }
  EXPECT_EQ(std::string(now.end() - 15, now.end()), "archive comment");
  engine::TLMUnZip reader;
  reader.SetZipName(archivePath.string());
  reader.ReadZip();
  EXPECT_EQ(reader.FileComment(0), "entry comment");
  EXPECT_EQ(reader.Entry(3).Filename(), "dos-\xC3\xBC.txt");
  reader.Password = "other";
  std::string problem;
  EXPECT_TRUE(reader.TestEntry(1, problem)) << problem;
  EXPECT_TRUE(reader.TestEntry(2, problem)) << problem;
  reader.Password = "mine";
  EXPECT_TRUE(reader.TestEntry(5, problem)) << problem;
}

// ---------------------------------------------------------------------------------------------
// Events and Dispose

TEST_F(WriterTest, EventsTellWhatHappensAndMayChangeIt) {
  const std::string a = file("a.txt", std::string(100000, 'a'));
  const std::string b = file("b.txt", "bbb");
  const std::string c = file("c.txt", "ccc");
  int numFiles = -1;
  uint64_t totalBytes = 0;
  zip.OnStartZipInfo = [&](int n, uint64_t bytes, const engine::TEndCentral&, bool&) {
    numFiles = n;
    totalBytes = bytes;
  };
  zip.OnStartZip = [&](const std::string& name, TZipHeaderInfo& header, bool& skip) {
    skip = name == b;
    if (name == c) header.SetFullName("renamed/c.txt");
  };
  std::vector<std::string> ended;
  zip.OnEndZip = [&](const std::string& name, uint64_t uncompressed, uint64_t compressed, uint64_t zipSize) {
    ended.push_back(name);
    EXPECT_EQ(uncompressed, fs::file_size(name));
    EXPECT_GT(zipSize, compressed);
  };
  int lastTotal = -1, lastFile = -1;
  zip.OnTotalPercentDone = [&](int p) {
    EXPECT_GE(p, lastTotal);
    lastTotal = p;
  };
  zip.OnFilePercentDone = [&](int p) { lastFile = p; };
  EXPECT_EQ(add({a, b, c}), 2);
  EXPECT_EQ(numFiles, 3);
  EXPECT_EQ(totalBytes, 100006u);
  EXPECT_EQ(ended, (std::vector<std::string>{a, c}));
  EXPECT_EQ(lastTotal, 100);
  EXPECT_EQ(lastFile, 100);
  EXPECT_EQ(names(), (std::vector<std::string>{"a.txt", "renamed/c.txt"}));
}

TEST_F(WriterTest, StopNowCancelsBeforeAnythingIsWritten) {
  zip.OnStartZipInfo = [](int, uint64_t, const engine::TEndCentral&, bool& stop) { stop = true; };
  try {
    add({file("a.txt", "a")});
    FAIL() << "no exception";
  } catch (const engine::EUserCanceled& e) {
    EXPECT_STREQ(e.what(), "User canceled Zip operation");
  }
  EXPECT_FALSE(fs::exists(archivePath));
  EXPECT_TRUE(tempFiles(tmp.path()).empty());
}

TEST_F(WriterTest, DisposeDeletesSourcesOnlyAfterSuccess) {
  const std::string a = file("a.txt", "a"), b = file("b.txt", "b");
  zip.Dispose = true;
  zip.OnDisposeFile = [&](const std::string& name, bool& skip) { skip = name == b; };
  EXPECT_EQ(add({a, b}), 2);
  EXPECT_FALSE(fs::exists(a));
  EXPECT_TRUE(fs::exists(b));
  // A file whose entry stays (it is no newer) goes too, also when the run has nothing to write.
  const std::string again = file("a.txt", "a", 1000000000);
  EXPECT_EQ(add({again}), 0);
  EXPECT_FALSE(fs::exists(again));
  // A failed run deletes nothing.
  const std::string c = file("c.txt", "c");
  zip.OnStartZipInfo = [](int, uint64_t, const engine::TEndCentral&, bool& stop) { stop = true; };
  EXPECT_THROW(add({c}), engine::EUserCanceled);
  EXPECT_TRUE(fs::exists(c));
}

TEST_F(WriterTest, BusyDuringARunAndNoRunInsideIt) {
  EXPECT_FALSE(zip.Busy());
  bool refused = false;
  zip.OnEndZip = [&](const std::string&, uint64_t, uint64_t, uint64_t) {
    EXPECT_TRUE(zip.Busy());
    // What an application's message pump could start from a menu while the run goes on.
    zip.FilesList = {path("b.txt")};
    try {
      zip.DeleteEntries();
    } catch (const engine::EZipError&) {
      refused = true;
    }
  };
  EXPECT_EQ(add({file("a.txt", "a")}), 1);
  EXPECT_TRUE(refused);
  EXPECT_FALSE(zip.Busy());
  EXPECT_EQ(names(), std::vector<std::string>{"a.txt"});
}

TEST_F(WriterTest, PropertyCouplings) {
  zip.SetRelativePaths(true);
  EXPECT_TRUE(zip.StorePaths());
  EXPECT_TRUE(zip.Recurse);
  zip.SetStoreVolumes(true);
  zip.SetStorePaths(false);
  EXPECT_FALSE(zip.RelativePaths());
  EXPECT_FALSE(zip.StoreVolumes());
  zip.SetStoreVolumes(true);
  EXPECT_TRUE(zip.StorePaths());
  EXPECT_EQ(zip.PackLevel, 6);
  EXPECT_EQ(zip.ZipAction, TZipAction::zaUpdate);
}

TEST_F(WriterTest, NothingToDoWithoutFilesOrName) {
  EXPECT_EQ(add({}), 0);
  zip.SetZipName("  ");
  EXPECT_EQ(add({file("a.txt", "a")}), 0);
  EXPECT_FALSE(fs::exists(tmp / "  "));
}

}  // namespace
}  // namespace lmzip::testing
