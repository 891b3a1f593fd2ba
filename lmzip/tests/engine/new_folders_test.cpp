// Extraction into folders that the run makes: they are built under a hidden temporary name, their
// files created under their own names at once, and renamed into place when the run ends.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "lmzip/engine/archive/lmunzip.h"
#include "support/test_data.h"
#include "support/zip_builder.h"

namespace lmzip::engine {
namespace {

namespace fs = std::filesystem;
using lmzip::testing::buildZip;
using lmzip::testing::Bytes;
using lmzip::testing::readFileBytes;
using lmzip::testing::TempDir;
using lmzip::testing::textBytes;
using lmzip::testing::writeFileBytes;
using lmzip::testing::writeFileText;
using lmzip::testing::zipEntry;
using lmzip::testing::ZipEntrySpec;

using lmzip::testing::namesBelow;

// The hidden folder of a run in `dir` (empty when there is none).
fs::path hiddenFolder(const fs::path& dir) {
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().filename().string().rfind(".lmzip-", 0) == 0) return e.path();
  }
  return {};
}

class NewFoldersTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    out = tmp / "out";
    fs::create_directories(out);
    zip.SetDestDir(out.string());
    zip.DoAll = true;
    zip.Threads = GetParam();
    zip.RecreateDirs = true;
    zip.OnSkippingFile = [this](TSkipReason reason, const std::string& name, int, bool&) {
      skipped.push_back(std::to_string(static_cast<int>(reason)) + " " + fs::path(name).filename().string());
    };
    zip.OnEntryError = [this](int, const std::string& name, const std::string& message) {
      errors.push_back(name + ": " + message);
    };
  }
  void open(const std::vector<ZipEntrySpec>& entries) {
    writeFileBytes(tmp / "a.zip", buildZip(entries));
    zip.SetZipName((tmp / "a.zip").string());
    zip.ReadZip();
  }
  std::string text(const std::string& rel) {
    const Bytes b = readFileBytes(out / rel);
    return std::string(b.begin(), b.end());
  }
  TempDir tmp;
  fs::path out;
  TLMUnZip zip;
  std::vector<std::string> skipped;
  std::vector<std::string> errors;
};

INSTANTIATE_TEST_SUITE_P(Threads, NewFoldersTest, ::testing::Values(1, 2));

// Contents, dates and modes as in a folder that was there; nothing hidden is left.
TEST_P(NewFoldersTest, FilesGetTheirDataDatesAndModes) {
  ZipEntrySpec script = zipEntry("top/bin/run.sh", textBytes("#!/bin/sh\n"));
  script.host = 3;
  script.externalAttributes = 0100750u << 16;
  script.dosDateTime = (uint32_t(2001 - 1980) << 25) | (2u << 21) | (3u << 16) | (4u << 11) | (5u << 5) | 3;
  ZipEntrySpec readOnly = zipEntry("top/ro.txt", textBytes("fixed"));
  readOnly.externalAttributes = 0x21;
  std::vector<ZipEntrySpec> entries = {script, readOnly};
  for (int i = 0; i < 40; ++i)
    entries.push_back(
        zipEntry("top/d" + std::to_string(i % 3) + "/f" + std::to_string(i), textBytes("file " + std::to_string(i))));
  open(entries);
  EXPECT_EQ(zip.UnZip(), 42);
  EXPECT_TRUE(hiddenFolder(out).empty());
  EXPECT_EQ(namesBelow(out).size(), 2u + 2 + 3 + 40);  // top/ and bin/, 2 files, 3 folders, 40 files
  for (int i = 0; i < 40; ++i)
    EXPECT_EQ(text("top/d" + std::to_string(i % 3) + "/f" + std::to_string(i)), "file " + std::to_string(i));
  struct stat st;
  ASSERT_EQ(stat((out / "top/bin/run.sh").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0750u);
  std::tm tm{};
  localtime_r(&st.st_mtime, &tm);
  EXPECT_EQ(tm.tm_year + 1900, 2001);
  EXPECT_EQ(tm.tm_hour, 4);
  EXPECT_EQ(tm.tm_sec, 6);
  ASSERT_EQ(stat((out / "top/ro.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0222, 0u);
}

// An entry that fails (bad CRC, data longer than stated) leaves nothing under its name; the run's
// other files are in place.
TEST_P(NewFoldersTest, FailedEntriesLeaveNoFile) {
  ZipEntrySpec badCrc = zipEntry("top/bad.txt", textBytes("data"));
  badCrc.storedCrc = 0x12345678;
  ZipEntrySpec longer = zipEntry("top/sub/long.txt", textBytes("0123456789"));
  longer.storedSize = 9;
  open({badCrc, longer, zipEntry("top/sub/ok.txt", textBytes("fine"))});
  EXPECT_EQ(zip.UnZip(), 1);
  EXPECT_EQ(namesBelow(out), (std::set<std::string>{"top/", "top/sub/", "top/sub/ok.txt"}));
}

// The archive ends in the middle of an entry: the run stops with an error, the complete files are
// in place under their names, the cut one is nowhere.
TEST_P(NewFoldersTest, RunStoppedMidEntryLeavesCompleteFilesOnly) {
  Bytes archive = buildZip({zipEntry("top/first.txt", textBytes("first")),
                            zipEntry("top/big.bin", lmzip::testing::sampleData("random", 100000), 0)});
  const size_t central = archive.size() - 22 - 46 - std::string("top/big.bin").size();
  archive[central + 22] = 0x7F;  // claims more data than the archive holds
  writeFileBytes(tmp / "a.zip", archive);
  zip.SetZipName((tmp / "a.zip").string());
  zip.ReadZip();
  EXPECT_THROW(zip.UnZip(), EFatalUnzipError);
  EXPECT_EQ(namesBelow(out), (std::set<std::string>{"top/", "top/first.txt"}));
  EXPECT_EQ(text("top/first.txt"), "first");
}

// The process dies while it writes an entry: no file has the entry's name (nor any name of the
// archive); what was written is in the hidden folder only.
TEST_P(NewFoldersTest, ProcessDyingMidEntryLeavesNoFileUnderItsName) {
  open({zipEntry("top/first.txt", textBytes("first")),
        zipEntry("top/big.bin", lmzip::testing::sampleData("random", 400000), 0)});
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    zip.Threads = 1;  // the progress event comes while the entry is written
    zip.OnFilePercentDone = [](int percent) {
      if (percent > 0 && percent < 100) _exit(0);
    };
    try {
      zip.UnZip();
    } catch (...) {
    }
    _exit(1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child did not stop mid-entry";
  EXPECT_FALSE(fs::exists(out / "top"));
  const fs::path hidden = hiddenFolder(out);
  ASSERT_FALSE(hidden.empty());
  EXPECT_EQ(namesBelow(out).size(), namesBelow(hidden).size() + 1);  // the hidden folder and what is in it
}

// Two entries of one name in a new folder: the second finds the first's file, and the overwrite
// option decides.
TEST_P(NewFoldersTest, DuplicateNamesFollowTheOverwriteOption) {
  open({zipEntry("top/f.txt", textBytes("first")), zipEntry("top/g.txt", textBytes("g")),
        zipEntry("top/f.txt", textBytes("second"))});
  for (const auto mode : {TUZOverwriteMode::Never, TUZOverwriteMode::Always}) {
    fs::remove_all(out / "top");
    skipped.clear();
    zip.OverwriteMode = mode;
    zip.DoAll = true;
    const bool always = mode == TUZOverwriteMode::Always;
    EXPECT_EQ(zip.UnZip(), always ? 3 : 2);
    EXPECT_EQ(text("top/f.txt"), always ? "second" : "first");
    EXPECT_EQ(skipped, always ? std::vector<std::string>{} : std::vector<std::string>{"1 f.txt"});
  }
}

// A file whose name is that of a folder the run made is refused, as where the folder was there.
TEST_P(NewFoldersTest, FileNamedAsANewFolderIsRefused) {
  open({zipEntry("top/sub/a.txt", textBytes("a")), zipEntry("top/sub", textBytes("file")),
        zipEntry("top", textBytes("file"))});
  zip.OverwriteMode = TUZOverwriteMode::Always;
  EXPECT_EQ(zip.UnZip(), 1);
  EXPECT_EQ(skipped, (std::vector<std::string>{"3 sub", "3 top"}));  // CantCreate
  EXPECT_EQ(text("top/sub/a.txt"), "a");
}

// A folder that was there is not hidden: its files are replaced per the overwrite option, and its
// new subfolders are made hidden and put in place.
TEST_P(NewFoldersTest, FolderThatWasThereKeepsItsFiles) {
  writeFileText(out / "top/keep.txt", "old");
  writeFileText(out / "top/replace.txt", "old");
  open({zipEntry("top/keep.txt", textBytes("new")), zipEntry("top/new/x.txt", textBytes("x"))});
  zip.OverwriteMode = TUZOverwriteMode::Never;
  EXPECT_EQ(zip.UnZip(), 1);
  EXPECT_EQ(text("top/keep.txt"), "old");
  EXPECT_EQ(text("top/new/x.txt"), "x");
  EXPECT_TRUE(hiddenFolder(out / "top").empty());
}

// Someone plants a link in the hidden folder while the run writes it (the folder's name is not
// secret): a link where a folder should be is refused, a link where a file should be is not
// written through; the files the links point at stay as they are.
TEST_P(NewFoldersTest, LinksPlantedInTheHiddenFolderAreNotFollowed) {
  fs::create_directories(tmp / "elsewhere");
  writeFileText(tmp / "victim.txt", "original");
  open({zipEntry("top/first.txt", textBytes("first")), zipEntry("top/sub/x.txt", textBytes("through link")),
        zipEntry("top/f.txt", textBytes("new"))});
  zip.OverwriteMode = TUZOverwriteMode::Always;
  zip.Threads = 1;  // OnStartUnZip of each entry comes before its file is made
  zip.OnStartUnZip = [&](int index, std::string&, bool&) {
    if (index != 1) return;
    const fs::path hidden = hiddenFolder(out);
    ASSERT_FALSE(hidden.empty());
    fs::create_directory_symlink(tmp / "elsewhere", hidden / "sub");
    fs::create_symlink(tmp / "victim.txt", hidden / "f.txt");
  };
  EXPECT_EQ(zip.UnZip(), 1);
  EXPECT_TRUE(fs::is_empty(tmp / "elsewhere"));
  EXPECT_EQ(readFileBytes(tmp / "victim.txt"), textBytes("original"));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("symbolic link top/sub"), std::string::npos) << errors[0];
  EXPECT_EQ(skipped, std::vector<std::string>{"3 f.txt"});
  EXPECT_TRUE(fs::is_symlink(out / "top/f.txt"));  // the planter's own link, left as it is
}

// The folder's name is taken while the run writes it: the run says where its files are, and the
// folder that took the name is untouched.
TEST_P(NewFoldersTest, NameTakenMeanwhileIsReportedNotReplaced) {
  open({zipEntry("top/a.txt", textBytes("a"))});
  zip.OnEndUnZip = [&](int, const std::string&) { fs::create_directories(out / "top/theirs"); };
  try {
    zip.UnZip();
    FAIL() << "no error";
  } catch (const EFatalUnzipError& e) {
    EXPECT_NE(std::string(e.what()).find("top is in .lmzip-"), std::string::npos) << e.what();
  }
  EXPECT_EQ(namesBelow(out / "top"), std::set<std::string>{"theirs/"});
  const fs::path hidden = hiddenFolder(out);
  ASSERT_FALSE(hidden.empty());
  EXPECT_EQ(readFileBytes(hidden / "a.txt"), textBytes("a"));
}

}  // namespace
}  // namespace lmzip::engine
