#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <utime.h>

#include <cerrno>
#include <cstring>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>

#include "lmzip/engine/archive/lmunzip.h"
#include "lmzip/engine/io/byte_io.h"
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
using lmzip::testing::zipEntry;
using lmzip::testing::ZipEntrySpec;

using lmzip::testing::namesBelow;

class ExtractionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    out = tmp / "out";
    zip.SetDestDir(out.string());
    zip.DoAll = true;
    zip.OnEntryError = [this](int, const std::string& name, const std::string& message) {
      errors.push_back(name + ": " + message);
    };
    zip.OnSkippingFile = [this](TSkipReason reason, const std::string&, int, bool&) {
      skips.push_back(static_cast<int>(reason));
    };
  }
  void open(const Bytes& archive, const std::string& name = "test.zip") {
    archivePath = tmp / name;
    writeFileBytes(archivePath, archive);
    zip.SetZipName(archivePath.string());
    zip.ReadZip();
  }
  std::string outText(const std::string& rel) {
    Bytes b = readFileBytes(out / rel);
    return std::string(b.begin(), b.end());
  }

  TempDir tmp;
  fs::path out;
  fs::path archivePath;
  TLMUnZip zip;
  std::vector<std::string> errors;
  std::vector<int> skips;
};

TEST_F(ExtractionTest, StoredAndDeflatedEntriesWithDirectories) {
  ZipEntrySpec dir = zipEntry("docs/", Bytes{}, 0);
  dir.externalAttributes = 0x10;
  open(buildZip({dir, zipEntry("docs/a.txt", textBytes("alpha")), zipEntry("b.txt", textBytes("beta"), 0),
                 zipEntry("empty.txt", Bytes{}, 0)}));
  zip.RecreateDirs = true;
  int completed = -1;
  zip.OnUnZipComplete = [&](int n) { completed = n; };
  EXPECT_EQ(zip.UnZip(), 4);  // the directory entry counts
  EXPECT_EQ(completed, 4);
  EXPECT_EQ(outText("docs/a.txt"), "alpha");
  EXPECT_EQ(outText("b.txt"), "beta");
  EXPECT_EQ(namesBelow(out), (std::set<std::string>{"docs/", "docs/a.txt", "b.txt", "empty.txt"}));
  EXPECT_TRUE(zip.FilesList.empty());
}

TEST_F(ExtractionTest, DatesAndReadOnlyAttributeApplied) {
  ZipEntrySpec e = zipEntry("ro.txt", textBytes("x"));
  e.externalAttributes = 0x21;  // archive + read-only
  e.dosDateTime = (uint32_t(2001 - 1980) << 25) | (2u << 21) | (3u << 16) | (4u << 11) | (5u << 5) | 3;
  open(buildZip({e}));
  ASSERT_EQ(zip.UnZip(), 1);
  struct stat st;
  ASSERT_EQ(stat((out / "ro.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0222, 0u);
  std::tm tm{};
  localtime_r(&st.st_mtime, &tm);
  EXPECT_EQ(tm.tm_year + 1900, 2001);
  EXPECT_EQ(tm.tm_mon + 1, 2);
  EXPECT_EQ(tm.tm_mday, 3);
  EXPECT_EQ(tm.tm_hour, 4);
  EXPECT_EQ(tm.tm_min, 5);
  EXPECT_EQ(tm.tm_sec, 6);
}

TEST_F(ExtractionTest, UnixModeFromHighBitsWithoutSetId) {
  ZipEntrySpec e = zipEntry("run.sh", textBytes("#!/bin/sh\n"));
  e.host = 3;
  e.externalAttributes = (0104755u << 16);  // regular file, setuid, rwxr-xr-x
  open(buildZip({e}));
  ASSERT_EQ(zip.UnZip(), 1);
  struct stat st;
  ASSERT_EQ(stat((out / "run.sh").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0755u);
}

// Files get the stored mode exactly, also where a default ACL of the target folder (not the file
// creation mask) would decide the mode of a new file: here it takes every permission from others.
TEST_F(ExtractionTest, UnixModeExactUnderADefaultAcl) {
  fs::create_directories(out);
  // A POSIX ACL as the kernel stores it: version 2, then {tag, permissions, id} entries for the
  // owner (rwx), the group (r-x) and others (none).
  const uint32_t acl[] = {2, 0x0001 | (7u << 16), 0xFFFFFFFFu, 0x0004 | (5u << 16), 0xFFFFFFFFu, 0x0020, 0xFFFFFFFFu};
  if (setxattr(out.c_str(), "system.posix_acl_default", acl, sizeof acl, 0) != 0) {
    GTEST_SKIP() << "no POSIX ACLs here: " << std::strerror(errno);
  }
  for (const unsigned mode : {0644u, 0755u, 0604u}) {
    ZipEntrySpec e = zipEntry("f" + std::to_string(mode), textBytes("x"));
    e.host = 3;
    e.externalAttributes = (0100000u | mode) << 16;
    open(buildZip({e}));
    ASSERT_EQ(zip.UnZip(), 1);
    struct stat st;
    ASSERT_EQ(stat((out / ("f" + std::to_string(mode))).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode) << std::oct << mode;
  }
}

// No entry may write outside the target directory, whatever its stored name.
TEST_F(ExtractionTest, HostileNamesStayInsideTarget) {
  struct Case {
    const char* name;
    bool recreateDirs;
    const char* lands;
  };
  const Case cases[] = {
      {"/tmp/abs.txt", true, "tmp/abs.txt"},
      {"/tmp/abs.txt", false, "abs.txt"},
      {"../up.txt", true, "up.txt"},
      {"a/../../up2.txt", true, "a/up2.txt"},
      {"..\\..\\win.txt", true, "win.txt"},
      {"a/./b/c.txt", true, "a/b/c.txt"},
      {"x/..", true, nullptr},  // a name of ".." is refused
      {"./.", true, nullptr},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const fs::path target = dir / "target";
    TLMUnZip z;
    writeFileBytes(dir / "a.zip", buildZip({zipEntry(c.name, textBytes("payload"))}));
    z.SetZipName((dir / "a.zip").string());
    z.SetDestDir(target.string());
    z.DoAll = true;
    z.RecreateDirs = c.recreateDirs;
    std::string error;
    z.OnEntryError = [&](int, const std::string&, const std::string& m) { error = m; };
    const int n = z.UnZip();
    std::set<std::string> files;
    for (const auto& f : namesBelow(target)) {
      if (f.back() != '/') files.insert(f);
    }
    if (c.lands) {
      EXPECT_EQ(n, 1) << c.name;
      EXPECT_EQ(files, std::set<std::string>{c.lands}) << c.name;
    } else {
      EXPECT_EQ(n, 0) << c.name;
      EXPECT_TRUE(files.empty()) << c.name;
      EXPECT_FALSE(error.empty()) << c.name;
    }
    // Nothing beside the archive and the target directory.
    EXPECT_EQ(namesBelow(dir.path()).count("up.txt") + namesBelow(dir.path()).count("win.txt"), 0u) << c.name;
  }
}

TEST_F(ExtractionTest, SymbolicLinkInTargetTreeIsNotFollowed) {
  fs::create_directories(out);
  fs::create_directories(tmp / "elsewhere");
  fs::create_directory_symlink(tmp / "elsewhere", out / "link");
  fs::create_symlink(tmp / "victim.txt", out / "file.txt");
  lmzip::testing::writeFileText(tmp / "victim.txt", "original");
  open(buildZip({zipEntry("link/x.txt", textBytes("through link")), zipEntry("file.txt", textBytes("new"))}));
  zip.RecreateDirs = true;
  zip.OverwriteMode = TUZOverwriteMode::Always;
  EXPECT_EQ(zip.UnZip(), 1);
  EXPECT_TRUE(fs::is_empty(tmp / "elsewhere"));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("outside"), std::string::npos);
  // The link at the target was replaced by the file, the file it pointed to is untouched.
  EXPECT_FALSE(fs::is_symlink(out / "file.txt"));
  EXPECT_EQ(outText("file.txt"), "new");
  EXPECT_EQ(readFileBytes(tmp / "victim.txt"), textBytes("original"));
}

// A name that nothing held when the entry was looked at, taken while its data is written (by a
// file, or by a link to a file outside): the entry replaces it in one step, never writes through it,
// and leaves no temporary file.
TEST_F(ExtractionTest, NameTakenWhileTheEntryIsWrittenIsReplacedNotFollowed) {
  const Bytes data = lmzip::testing::sampleData("text", 100000);
  open(buildZip({zipEntry("f.txt", data)}));
  for (const bool link : {false, true}) {
    SCOPED_TRACE(link ? "link" : "file");
    fs::remove_all(out);
    fs::create_directories(out);
    lmzip::testing::writeFileText(tmp / "victim.txt", "original");
    zip.Threads = 1;  // the progress event comes while the entry is written
    zip.OverwriteMode = TUZOverwriteMode::Always;
    zip.DoAll = true;
    bool planted = false;
    zip.OnFilePercentDone = [&](int) {
      if (planted) return;
      planted = true;
      if (link)
        fs::create_symlink(tmp / "victim.txt", out / "f.txt");
      else
        lmzip::testing::writeFileText(out / "f.txt", "old");
    };
    EXPECT_EQ(zip.UnZip(), 1);
    EXPECT_TRUE(planted);
    EXPECT_FALSE(fs::is_symlink(out / "f.txt"));
    EXPECT_EQ(readFileBytes(out / "f.txt"), data);
    EXPECT_EQ(readFileBytes(tmp / "victim.txt"), textBytes("original"));
    EXPECT_EQ(namesBelow(out), std::set<std::string>{"f.txt"});
  }
}

TEST_F(ExtractionTest, DataLongerThanStatedSizeIsRemoved) {
  for (uint16_t method : {uint16_t(0), uint16_t(8)}) {
    ZipEntrySpec longer = zipEntry("long.txt", textBytes("0123456789"), method);
    longer.storedSize = 9;
    TempDir dir;
    TLMUnZip z;
    writeFileBytes(dir / "a.zip", buildZip({longer, zipEntry("ok.txt", textBytes("fine"))}));
    z.SetZipName((dir / "a.zip").string());
    z.SetDestDir((dir / "out").string());
    z.DoAll = true;
    std::string error;
    z.OnEntryError = [&](int, const std::string&, const std::string& m) { error = m; };
    EXPECT_EQ(z.UnZip(), 1) << method;
    EXPECT_EQ(error, "File is larger than uncompressed size!") << method;
    EXPECT_EQ(namesBelow(dir / "out"), std::set<std::string>{"ok.txt"}) << method;
  }
}

TEST_F(ExtractionTest, BadCrcRemovesFileAndReports) {
  ZipEntrySpec bad = zipEntry("bad.txt", textBytes("data"));
  bad.storedCrc = 0x12345678;
  open(buildZip({bad}));
  uint32_t calc = 0, stored = 0;
  zip.OnBadCRC = [&](uint32_t c, uint32_t s, int) {
    calc = c;
    stored = s;
  };
  EXPECT_EQ(zip.UnZip(), 0);
  EXPECT_EQ(stored, 0x12345678u);
  EXPECT_NE(calc, stored);
  EXPECT_TRUE(namesBelow(out).empty());
}

TEST_F(ExtractionTest, TruncatedArchiveRaisesPrematureEndAndLeavesNothing) {
  Bytes archive = buildZip({zipEntry("big.bin", lmzip::testing::sampleData("random", 100000), 0)});
  // Claim more compressed data than the archive holds: central record compressed size at +20.
  const size_t central = archive.size() - 22 - 46 - 7;
  archive[central + 22] = 0x7F;
  open(archive);
  int completed = -1;
  zip.OnUnZipComplete = [&](int n) { completed = n; };
  try {
    zip.UnZip();
    FAIL() << "no error";
  } catch (const EFatalUnzipError& e) {
    EXPECT_STREQ(e.what(), "Premature end of file reached");
  }
  EXPECT_EQ(completed, 0);
  EXPECT_TRUE(namesBelow(out).empty());  // no half-written file, no temporary file
}

TEST_F(ExtractionTest, CancelStopsRunWithoutPartialFile) {
  const Bytes a = lmzip::testing::sampleData("random", 200000);
  open(buildZip({zipEntry("a.bin", a, 0), zipEntry("b.txt", textBytes("b"))}));
  for (const int threads : {1, 2}) {
    SCOPED_TRACE(threads);
    fs::remove_all(out);
    zip.Threads = threads;
    zip.OnFilePercentDone = [&](int) { zip.CancelTheOperation(); };
    EXPECT_THROW(zip.UnZip(), EUserCanceled);
    if (threads == 1) {
      EXPECT_TRUE(namesBelow(out).empty());  // no half-written file, no temporary file
    } else {
      // The workers put the entries they decoded in place themselves: whatever is there is
      // complete, and no temporary file is left.
      for (const std::string& name : namesBelow(out)) {
        EXPECT_TRUE(name == "a.bin" || name == "b.txt") << name;
        EXPECT_EQ(readFileBytes(out / name), name == "a.bin" ? a : textBytes("b")) << name;
      }
    }
    fs::remove_all(out);
    zip.OnFilePercentDone = nullptr;
    zip.DoAll = true;
    EXPECT_EQ(zip.UnZip(), 2);  // the cancel flag does not outlive the run
  }
}

TEST_F(ExtractionTest, OverwriteModes) {
  // The entry is dated 2025-01-14 12:00:00; the existing file gets one of three dates.
  const uint32_t entryDos = zipEntry("f.txt", Bytes{}).dosDateTime;
  std::time_t entryTime;
  ASSERT_TRUE(dosToTime(entryDos, entryTime));
  struct Case {
    TUZOverwriteMode mode;
    long fileOffset;
    int promptAnswer;
    bool replaced;
  };
  const Case cases[] = {
      {TUZOverwriteMode::Always, 0, -1, true},     {TUZOverwriteMode::Never, -100, -1, false},
      {TUZOverwriteMode::ifNewer, -100, -1, true}, {TUZOverwriteMode::ifNewer, 0, -1, false},
      {TUZOverwriteMode::ifNewer, 100, -1, false}, {TUZOverwriteMode::ifOlder, 100, -1, true},
      {TUZOverwriteMode::ifOlder, 0, -1, false},   {TUZOverwriteMode::ifOlder, -100, -1, false},
      {TUZOverwriteMode::Prompt, 0, 1, true},      {TUZOverwriteMode::Prompt, 0, 0, false},
      {TUZOverwriteMode::Prompt, 0, -1, false},  // no handler: not replaced
      {TUZOverwriteMode::Prompt, 0, 2, true},    // no handler, the Yes/No question says yes
  };
  open(buildZip({zipEntry("f.txt", textBytes("new"))}));
  for (const auto& c : cases) {
    lmzip::testing::writeFileText(out / "f.txt", "old");
    struct utimbuf times {
      entryTime + c.fileOffset, entryTime + c.fileOffset
    };
    utime((out / "f.txt").c_str(), &times);
    zip.OverwriteMode = c.mode;
    zip.DoAll = true;
    zip.OnPromptForOverwrite = nullptr;
    zip.OnAskYesNo = nullptr;
    std::string question;
    if (c.promptAnswer == 0 || c.promptAnswer == 1) {
      zip.OnPromptForOverwrite = [&](bool& ow, int, std::string&) { ow = c.promptAnswer == 1; };
    } else if (c.promptAnswer == 2) {
      zip.OnAskYesNo = [&](const std::string& text, const std::string& caption) {
        question = text + "|" + caption;
        return true;
      };
    }
    skips.clear();
    EXPECT_EQ(zip.UnZip(), c.replaced ? 1 : 0) << int(c.mode) << " " << c.fileOffset;
    EXPECT_EQ(outText("f.txt"), c.replaced ? "new" : "old") << int(c.mode) << " " << c.fileOffset;
    EXPECT_EQ(skips, c.replaced ? std::vector<int>{} : std::vector<int>{1}) << int(c.mode) << " " << c.fileOffset;
    if (c.promptAnswer == 2) {
      EXPECT_EQ(question, "Replace existing file f.txt?|File Exists Alert");
    }
  }
}

TEST_F(ExtractionTest, ReadOnlyTargetNeedsReplaceReadOnly) {
  open(buildZip({zipEntry("f.txt", textBytes("new"))}));
  lmzip::testing::writeFileText(out / "f.txt", "old");
  fs::permissions(out / "f.txt", fs::perms::owner_read);
  zip.OverwriteMode = TUZOverwriteMode::Always;
  EXPECT_EQ(zip.UnZip(), 0);
  EXPECT_EQ(skips, std::vector<int>{3});
  zip.ReplaceReadOnly = true;
  zip.DoAll = true;
  EXPECT_EQ(zip.UnZip(), 1);
  EXPECT_EQ(outText("f.txt"), "new");
}

TEST_F(ExtractionTest, FilesListPatternsAndSelection) {
  open(buildZip(
      {zipEntry("DIR/A.TXT", textBytes("a")), zipEntry("b.doc", textBytes("b")), zipEntry("c.txt", textBytes("c"))}));
  zip.DoAll = false;
  zip.FilesList = {"*.txt"};
  uint64_t total = 0;
  int numFiles = 0;
  zip.OnStartUnZipInfo = [&](int n, uint64_t bytes, bool&) {
    numFiles = n;
    total = bytes;
  };
  EXPECT_EQ(zip.UnZip(), 2);
  EXPECT_EQ(numFiles, 2);
  EXPECT_EQ(total, 2u);
  EXPECT_EQ(namesBelow(out), (std::set<std::string>{"A.TXT", "c.txt"}));
  fs::remove_all(out);
  zip.SetSelected(1, true);
  EXPECT_EQ(zip.SelectedCount(), 1);
  EXPECT_EQ(zip.UnZipSelected(), 1);
  EXPECT_EQ(namesBelow(out), (std::set<std::string>{"b.doc"}));
  EXPECT_FALSE(zip.Entry(1).Selected);
}

TEST_F(ExtractionTest, UnknownMethodReportedAndRunGoesOn) {
  open(buildZip({zipEntry("ppmd.bin", textBytes("not really PPMd"), 98), zipEntry("ok.txt", textBytes("ok"))}));
  std::vector<std::string> messages;
  zip.OnMessage = [&](const std::string& text, const std::string& caption) {
    messages.push_back(text + "|" + caption);
  };
  EXPECT_EQ(zip.UnZip(), 1);
  EXPECT_EQ(messages, std::vector<std::string>{"Unknown Compression Method (PPMd, method 98)|Zip Error"});
  EXPECT_EQ(namesBelow(out), std::set<std::string>{"ok.txt"});
}

class PasswordTest : public ExtractionTest {
 protected:
  void openEncrypted(bool dataDescriptor) {
    ZipEntrySpec e = zipEntry("secret.txt", textBytes("the secret text"));
    e.password = "right";
    e.dataDescriptor = dataDescriptor;
    e.dosDateTime = 0x5A2E6ABC;  // time high byte 0x6A differs from the CRC's high byte
    ZipEntrySpec plain = zipEntry("plain.txt", textBytes("open"));
    open(buildZip({e, plain}));
  }
  // A wrong password that passes the one-byte header check (about one in 256 do) of the archive
  // openEncrypted made: only the CRC shows it is wrong.
  std::string falseHeaderMatch() {
    for (int i = 0; i < 100000; ++i) {
      TLMUnZip probe;
      probe.SetZipName(archivePath.string());
      probe.Password = "p" + std::to_string(i);
      std::string problem;
      probe.ReadZip();
      probe.TestEntry(0, problem);
      if (problem.find("wrong password or") == 0) return probe.Password;
    }
    return "";
  }
  // Records the events of an entry's extraction and the passwords OnBadPassword is offered, in
  // order; the handler answers with `answer` for the password it was offered.
  void recordEvents(std::function<std::string(const std::string&)> answer) {
    auto events = std::make_shared<std::vector<std::string>>();
    zip.OnStartUnZip = [events](int i, std::string&, bool&) { events->push_back("start " + std::to_string(i)); };
    zip.OnEndUnZip = [events](int i, const std::string&) { events->push_back("end " + std::to_string(i)); };
    zip.OnBadPassword = [events, answer](int i, std::string& pw) {
      events->push_back("asked " + std::to_string(i) + " with " + pw);
      pw = answer(pw);
    };
    zip.OnSkippingFile = [this, events](TSkipReason reason, const std::string&, int i, bool&) {
      skips.push_back(static_cast<int>(reason));
      events->push_back("skip " + std::to_string(i));
    };
    eventLog = events;
  }
  std::shared_ptr<std::vector<std::string>> eventLog;
  // Extracts the archive of openEncrypted: its secret too when `withSecret`, else the plain entry
  // alone.
  void extractAll(bool withSecret) {
    zip.DoAll = true;
    EXPECT_EQ(zip.UnZip(), withSecret ? 2 : 1);
    const std::set<std::string> files =
        withSecret ? std::set<std::string>{"plain.txt", "secret.txt"} : std::set<std::string>{"plain.txt"};
    EXPECT_EQ(namesBelow(out), files);
    if (withSecret) {
      EXPECT_EQ(outText("secret.txt"), "the secret text");
    }
  }
};

// One thread, worker threads and TestEntry ask the same questions in the same order: a password
// that does not fit is asked about again until the handler gives one that fits, or gives back the
// one it was offered (the entry is then skipped, or its test fails).
TEST_F(PasswordTest, WrongPasswordsAskedAboutAlikeOnEveryPath) {
  using Events = std::vector<std::string>;
  struct Case {
    const char* name;
    int threads;               // 0: TestEntry
    const char* handlerGives;  // for "wrong"; "right" for "still wrong"; "": what it was offered
    Events events;
  };
  const Case cases[] = {
      {"one thread",
       1,
       "still wrong",
       {"start 0", "asked 0 with wrong", "asked 0 with still wrong", "end 0", "start 1", "end 1"}},
      {"three threads",
       3,
       "still wrong",
       {"start 0", "asked 0 with wrong", "asked 0 with still wrong", "end 0", "start 1", "end 1"}},
      {"test", 0, "still wrong", {"asked 0 with wrong", "asked 0 with still wrong"}},
      {"one thread, handler gives up", 1, "", {"start 0", "asked 0 with wrong", "skip 0", "start 1", "end 1"}},
      {"three threads, handler gives up", 3, "", {"start 0", "asked 0 with wrong", "skip 0", "start 1", "end 1"}},
      {"test, handler gives up", 0, "", {"asked 0 with wrong"}},
  };
  openEncrypted(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(out);
    skips.clear();
    const std::string gives = c.handlerGives;
    recordEvents([gives](const std::string& offered) {
      if (gives.empty()) return offered;
      return offered == "wrong" ? gives : std::string("right");
    });
    zip.Password = "wrong";
    zip.Threads = c.threads;
    const bool fits = !gives.empty();
    if (c.threads == 0) {
      std::string problem;
      EXPECT_EQ(zip.TestEntry(0, problem), fits);
      EXPECT_EQ(problem, fits ? "" : "wrong password");
    } else {
      extractAll(fits);
    }
    EXPECT_EQ(*eventLog, c.events);
    EXPECT_EQ(zip.Password, fits ? "right" : "wrong");
  }
}

// A wrong password that passed the header check shows in the CRC: extraction asks again and starts
// the entry over (OnStartUnZip again), a test asks again and decodes again.
TEST_F(PasswordTest, FalseHeaderMatchAskedAboutAlikeOnEveryPath) {
  openEncrypted(false);
  const std::string falseMatch = falseHeaderMatch();
  ASSERT_FALSE(falseMatch.empty());
  const std::string asked = "asked 0 with " + falseMatch;
  struct Case {
    const char* name;
    int threads;  // 0: TestEntry
    bool handlerFixes;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {"one thread", 1, true, {"start 0", asked, "start 0", "end 0", "start 1", "end 1"}},
      {"three threads", 3, true, {"start 0", asked, "start 0", "end 0", "start 1", "end 1"}},
      {"test", 0, true, {asked}},
      {"one thread, handler gives up", 1, false, {"start 0", asked, "skip 0", "start 1", "end 1"}},
      {"three threads, handler gives up", 3, false, {"start 0", asked, "skip 0", "start 1", "end 1"}},
      {"test, handler gives up", 0, false, {asked}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(out);
    skips.clear();
    const bool fixes = c.handlerFixes;
    recordEvents([fixes](const std::string& offered) { return fixes ? std::string("right") : offered; });
    zip.Password = falseMatch;
    zip.Threads = c.threads;
    if (c.threads == 0) {
      std::string problem;
      EXPECT_EQ(zip.TestEntry(0, problem), fixes);
      if (!fixes) {
        EXPECT_EQ(problem.find("wrong password or "), 0u) << problem;
      }
    } else {
      extractAll(fixes);
    }
    EXPECT_EQ(*eventLog, c.events);
  }
}

TEST_F(PasswordTest, CheckByteFromCrcOrFromTime) {
  for (bool dd : {false, true}) {
    openEncrypted(dd);
    zip.Password = "right";
    zip.DoAll = true;
    zip.OverwriteMode = TUZOverwriteMode::Always;
    EXPECT_EQ(zip.UnZip(), 2) << "data descriptor " << dd;
    EXPECT_EQ(outText("secret.txt"), "the secret text");
  }
}

TEST_F(PasswordTest, WrongPasswordWithoutHandlerSkips) {
  openEncrypted(false);
  zip.Password = "wrong";
  EXPECT_EQ(zip.UnZip(), 1);
  EXPECT_EQ(skips, std::vector<int>{0});
  EXPECT_EQ(namesBelow(out), std::set<std::string>{"plain.txt"});
}

TEST_F(PasswordTest, HandlerSuppliesPasswordOrGivesUp) {
  openEncrypted(false);
  int asked = 0;
  zip.OnBadPassword = [&](int, std::string& pw) {
    ++asked;
    if (asked == 1) pw = "right";
  };
  EXPECT_EQ(zip.UnZip(), 2);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(zip.Password, "right");
  fs::remove_all(out);
  zip.Password = "";
  zip.DoAll = true;
  EXPECT_EQ(zip.UnZip(), 1);  // the handler leaves the password unchanged: skipped
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(skips, std::vector<int>{0});
}

TEST_F(PasswordTest, FalseHeaderMatchAsksAgainAfterCrc) {
  openEncrypted(false);
  const std::string falseMatch = falseHeaderMatch();
  ASSERT_FALSE(falseMatch.empty());
  zip.Password = falseMatch;
  std::vector<std::string> offered;
  zip.OnBadPassword = [&](int, std::string& pw) {
    offered.push_back(pw);
    pw = "right";
  };
  EXPECT_EQ(zip.UnZip(), 2);
  EXPECT_EQ(offered, std::vector<std::string>{falseMatch});
  EXPECT_EQ(outText("secret.txt"), "the secret text");
}

TEST_F(ExtractionTest, IncompleteArchiveModes) {
  const Bytes full = buildZip({zipEntry("a.txt", textBytes("aaa")), zipEntry("b.txt", textBytes("bbb"))});
  Bytes noDirectory(full.begin(), full.end() - 22 - 2 * (46 + 5));
  // Default without a handler: an empty directory, nothing reported.
  open(noDirectory);
  EXPECT_EQ(zip.Count(), 0);
  struct Case {
    TIncompleteZipMode mode;
    const char* error;
    int count;
  };
  const Case cases[] = {
      {TIncompleteZipMode::izAssumeNotAZip,
       "Not a valid zip file! (no end of central directory record: not a zip archive, or one cut short)", 0},
      {TIncompleteZipMode::izAssumeMulti, "Incomplete Zip File", 0},
      {TIncompleteZipMode::izAssumeBad, nullptr, 2},
  };
  for (const auto& c : cases) {
    zip.OnInCompleteZip = [&](TIncompleteZipMode& m) { m = c.mode; };
    zip.ClearZip();
    if (c.error) {
      try {
        zip.ReadZip();
        FAIL() << "no error";
      } catch (const EZipError& e) {
        EXPECT_STREQ(e.what(), c.error);
      }
    } else {
      zip.ReadZip();
      EXPECT_EQ(zip.Count(), c.count);
      zip.DoAll = true;
      EXPECT_EQ(zip.UnZip(), 2);
      EXPECT_EQ(outText("b.txt"), "bbb");
    }
  }
}

TEST_F(ExtractionTest, DamagedCentralDirectoryIsRebuilt) {
  Bytes archive = buildZip({zipEntry("a.txt", textBytes("aaa")), zipEntry("b.txt", textBytes("bbb"))});
  const size_t central = archive.size() - 22 - 2 * (46 + 5);
  archive[central + 46 + 5] = 'X';  // second central signature broken
  open(archive);
  EXPECT_EQ(zip.Count(), 2);
  EXPECT_EQ(zip.Filename(1), "b.txt");
  EXPECT_EQ(zip.UnZip(), 2);
}

TEST_F(ExtractionTest, GarbageIsNotAValidZip) {
  Bytes junk(5000, 'j');
  // An end record pointing at garbage, with no local header to rebuild from.
  const Bytes end = buildZip({zipEntry("a", Bytes{})});
  Bytes bogus = junk;
  bogus.insert(bogus.end(), end.end() - 22, end.end());
  writeFileBytes(tmp / "bogus.zip", bogus);
  zip.SetZipName((tmp / "bogus.zip").string());
  EXPECT_THROW(zip.ReadZip(), EBadZipFile);
  EXPECT_EQ(zip.Count(), 0);
}

TEST_F(ExtractionTest, DirectoryCopyInZfcFile) {
  const Bytes full = buildZip({zipEntry("a.txt", textBytes("aaa"))});
  const size_t central = full.size() - 22 - 46 - 5;
  writeFileBytes(tmp / "set.zfc", Bytes(full.begin() + static_cast<ptrdiff_t>(central), full.end()));
  open(Bytes(full.begin(), full.begin() + static_cast<ptrdiff_t>(central)), "set.zip");
  ASSERT_EQ(zip.Count(), 1);
  EXPECT_EQ(zip.UnZip(), 1);
  EXPECT_EQ(outText("a.txt"), "aaa");
}

TEST_F(ExtractionTest, CommentsOnDemandAndIndexErrors) {
  open(buildZip({zipEntry("a.txt", textBytes("a"))}, "archive note"));
  EXPECT_EQ(zip.ZipComment(), "archive note");
  EXPECT_EQ(zip.FileComment(0), "");
  try {
    zip.Filename(1);
    FAIL() << "no error";
  } catch (const EListError& e) {
    EXPECT_STREQ(e.what(), "Index 1 is out of range");
  }
  zip.SetZipName("");
  EXPECT_EQ(zip.Count(), 0);
  EXPECT_EQ(zip.ArchiveSize(), 0u);
}

TEST_F(ExtractionTest, ChangedArchiveIsReadAgain) {
  open(buildZip({zipEntry("a.txt", textBytes("a"))}));
  ASSERT_EQ(zip.Count(), 1);
  writeFileBytes(archivePath, buildZip({zipEntry("x.txt", textBytes("x")), zipEntry("y.txt", textBytes("y"))}));
  EXPECT_EQ(zip.UnZip(), 2);
  EXPECT_EQ(namesBelow(out), (std::set<std::string>{"x.txt", "y.txt"}));
}

}  // namespace
}  // namespace lmzip::engine

namespace lmzip::engine {
namespace {

// A two-volume set in blocks: "set.001" holds the first part of the entry's data, "set.zip" the
// rest and the central directory (this disk 1). The entry's data runs across the volume boundary.
class MultiVolumeTest : public ExtractionTest {
 protected:
  void SetUp() override {
    ExtractionTest::SetUp();
    data = lmzip::testing::sampleData("random", 10000);
    Bytes whole = buildZip({zipEntry("big.bin", data, 0)});
    const size_t cut = 5000;
    writeFileBytes(tmp / "set.001", Bytes(whole.begin(), whole.begin() + cut));
    Bytes last(whole.begin() + cut, whole.end());
    uint8_t* end = last.data() + last.size() - 22;
    end[4] = 1;  // this disk
    end[6] = 1;  // disk of the central directory
    const uint32_t centralOffset = loadLe32(end + 16) - cut;
    storeLe32(end + 16, centralOffset);
    archive = last;
  }
  Bytes data;
  Bytes archive;
};

TEST_F(MultiVolumeTest, EntryContinuesOnNextVolume) {
  open(archive, "set.zip");
  EXPECT_EQ(zip.MultiMode(), TMultiMode::mmBlocks);
  std::vector<int> asked;
  zip.OnGetNextDisk = [&](int disk, std::string&) { asked.push_back(disk); };
  EXPECT_EQ(zip.UnZip(), 1);
  EXPECT_EQ(readFileBytes(out / "big.bin"), data);
  EXPECT_EQ(asked, std::vector<int>{1});  // volume 1 (set.001) by name; the last volume is open
}

TEST_F(MultiVolumeTest, EmptyVolumeNameCancels) {
  open(archive, "set.zip");
  zip.OnGetNextDisk = [](int, std::string& name) { name.clear(); };
  try {
    zip.UnZip();
    FAIL() << "no error";
  } catch (const EUserCanceled& e) {
    EXPECT_STREQ(e.what(), "User canceled loading new disk.");
  }
  EXPECT_TRUE(namesBelow(out).empty());
}

TEST_F(MultiVolumeTest, MissingVolumeIsAnError) {
  open(archive, "set.zip");
  fs::remove(tmp / "set.001");
  EXPECT_THROW(zip.UnZip(), EFatalUnzipError);
  EXPECT_TRUE(namesBelow(out).empty());
}

}  // namespace
}  // namespace lmzip::engine

namespace lmzip::engine {
namespace {

// A self-extracting ".EXE" without an end record: the scan for local headers starts behind the
// 14000-byte stub, so a signature inside the stub is not taken for an entry.
TEST_F(ExtractionTest, ExeRebuildStartsBehindStub) {
  const Bytes archive = buildZip({zipEntry("a.txt", textBytes("aaa"))});
  Bytes exe(14000, 'S');
  const Bytes fake = buildZip({zipEntry("stub.txt", textBytes("stub"), 0)});
  std::copy(fake.begin(), fake.begin() + 40, exe.begin() + 100);        // a local header inside the stub
  exe.insert(exe.end(), archive.begin(), archive.end() - 22 - 46 - 5);  // no central directory
  zip.OnInCompleteZip = [](TIncompleteZipMode& m) { m = TIncompleteZipMode::izAssumeBad; };
  open(exe, "setup.EXE");
  ASSERT_EQ(zip.Count(), 1);
  EXPECT_EQ(zip.Filename(0), "a.txt");
  EXPECT_EQ(zip.Entry(0).LocalHeaderOffset, 14000u);
}

// A rebuild from the local headers of an archive behind a prefix its offsets do not count. The
// prefix is one entry long, so each central record's offset names the entry in front of its own:
// a record is matched to an entry by offset once the prefix is added, and by name, never to
// another entry's data.
TEST_F(ExtractionTest, RebuildBehindAPrefixPairsNoNameWithAnotherEntrysData) {
  const Bytes archive =
      buildZip({zipEntry("a.txt", textBytes("aaaaaaaa"), 0), zipEntry("b.txt", textBytes("bbbbbbbb"), 0),
                zipEntry("c.txt", textBytes("cccccccc"), 0)});
  const size_t entryLength = 30 + 5 + 8;
  ASSERT_EQ(loadLe32(archive.data() + entryLength), 0x04034B50u);
  const size_t endRecord = archive.size() - 22;
  struct Case {
    const char* what;
    std::function<void(Bytes&)> damage;  // applied to the archive before the prefix goes in front
  };
  const Case cases[] = {
      {"no end record", [&](Bytes& z) { z.resize(endRecord); }},
      {"the end record's directory size damaged", [&](Bytes& z) { storeLe32(z.data() + endRecord + 12, 7); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes damaged = archive;
    c.damage(damaged);
    Bytes prefixed(entryLength, 'X');
    prefixed.insert(prefixed.end(), damaged.begin(), damaged.end());
    zip.ClearZip();
    zip.OnInCompleteZip = [](TIncompleteZipMode& m) { m = TIncompleteZipMode::izAssumeBad; };
    open(prefixed);
    ASSERT_EQ(zip.Count(), 3);
    for (int i = 0; i < 3; ++i) {
      const std::string name(1, static_cast<char>('a' + i));
      EXPECT_EQ(zip.Filename(i), name + ".txt");
      EXPECT_EQ(zip.Entry(i).LocalHeaderOffset, entryLength * (i + 1));
      std::string problem;
      EXPECT_TRUE(zip.TestEntry(i, problem)) << name << ": " << problem;
    }
  }
}

// An entry with data but no name is reported, naming its place in the archive, and not counted as
// extracted or as tested; an empty nameless entry holds nothing to lose.
TEST_F(ExtractionTest, NamelessEntryWithDataIsReportedBySkippingIt) {
  open(buildZip({zipEntry("a.txt", textBytes("alpha")), zipEntry("", textBytes("data without a name")),
                 zipEntry("", Bytes{}, 0)}));
  EXPECT_EQ(zip.UnZip(), 2);  // a.txt and the empty entry
  EXPECT_EQ(outText("a.txt"), "alpha");
  EXPECT_EQ(errors, std::vector<std::string>{": entry 2 has no name: skipped"});
  std::string problem;
  EXPECT_FALSE(zip.TestEntry(1, problem));
  EXPECT_EQ(problem, "entry 2 has no name: skipped");
  EXPECT_TRUE(zip.TestEntry(2, problem)) << problem;
}

}  // namespace
}  // namespace lmzip::engine

namespace lmzip::engine {
namespace {

// The central directory itself starts on volume 1 ("set.001") and ends on the last volume.
TEST_F(ExtractionTest, CentralDirectoryAcrossVolumes) {
  const Bytes whole =
      buildZip({zipEntry("a.txt", textBytes("first")), zipEntry("b.txt", textBytes("second"))}, "set comment");
  const size_t centralStart = whole.size() - 22 - 11 - 2 * (46 + 5);
  const size_t cut = centralStart + 46 + 20;  // inside the second central record
  writeFileBytes(tmp / "set.001", Bytes(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(cut)));
  Bytes last(whole.begin() + static_cast<ptrdiff_t>(cut), whole.end());
  uint8_t* end = last.data() + last.size() - 22 - 11;
  end[4] = 1;  // this disk
  end[6] = 0;  // the central directory starts on disk 0
  open(last, "set.zip");
  ASSERT_EQ(zip.Count(), 2);
  EXPECT_EQ(zip.Filename(1), "b.txt");
  EXPECT_EQ(zip.ZipComment(), "set comment");
  EXPECT_EQ(zip.UnZip(), 2);
  EXPECT_EQ(outText("b.txt"), "second");
}

}  // namespace
}  // namespace lmzip::engine

namespace lmzip::engine {
namespace {

// A symbolic link below the target is never followed, whoever made it and wherever it points:
// an entry whose path goes through one is refused, and nothing outside the target is created or
// changed. The target folder itself may be a link (the user chose it).
TEST(TargetLinkTest, PathsThroughLinksBelowTargetAreRefused) {
  struct Case {
    const char* what;
    const char* link;      // created below the target (nullptr: none)
    const char* pointsTo;  // relative to the scratch folder
    std::vector<std::string> entries;
    const char* refusedAt;  // the link named in the refusal; nullptr: every entry is extracted
  };
  const Case cases[] = {
      {"link to a directory outside", "plink", "outside", {"plink/newdir/", "plink/sub/f.txt"}, "plink"},
      {"link to a file outside", "flink", "outside/victim.txt", {"flink/x.txt", "flink/d/"}, "flink"},
      {"dangling link", "dlink", "outside/missing", {"dlink/f.txt", "dlink/new/"}, "dlink"},
      {"link inside pointing inside", "inlink", "target/real", {"inlink/f.txt", "inlink/new/"}, "inlink"},
      {"link one level down", "real/down", "outside", {"real/down/deeper/f.txt", "real/down/x/"}, "real/down"},
      {"no link: directories are created", nullptr, nullptr, {"real/new/", "real/sub/f.txt"}, nullptr},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const fs::path target = dir / "target";
    fs::create_directories(target / "real");
    lmzip::testing::writeFileText(dir / "outside/victim.txt", "original");
    if (c.link) fs::create_symlink(dir / c.pointsTo, target / c.link);
    const auto outsideBefore = namesBelow(dir / "outside");
    const auto targetBefore = namesBelow(target);
    std::vector<ZipEntrySpec> specs;
    for (const auto& name : c.entries)
      specs.push_back(zipEntry(name, name.back() == '/' ? Bytes{} : textBytes("payload")));
    writeFileBytes(dir / "a.zip", buildZip(specs));
    TLMUnZip z;
    z.SetZipName((dir / "a.zip").string());
    z.SetDestDir(target.string());
    z.DoAll = true;
    z.RecreateDirs = true;
    std::vector<std::string> errors;
    z.OnEntryError = [&](int, const std::string& name, const std::string& m) { errors.push_back(name + ": " + m); };
    const int n = z.UnZip();
    EXPECT_EQ(namesBelow(dir / "outside"), outsideBefore) << c.what;
    EXPECT_EQ(readFileBytes(dir / "outside/victim.txt"), textBytes("original")) << c.what;
    if (c.refusedAt) {
      EXPECT_EQ(n, 0) << c.what;
      EXPECT_EQ(namesBelow(target), targetBefore) << c.what;
      ASSERT_EQ(errors.size(), c.entries.size()) << c.what;
      for (const auto& error : errors) {
        EXPECT_NE(error.find(std::string("symbolic link ") + c.refusedAt + " "), std::string::npos) << error;
      }
    } else {
      EXPECT_EQ(n, 2) << c.what;
      EXPECT_TRUE(errors.empty()) << c.what;
      EXPECT_EQ(namesBelow(target / "real"), (std::set<std::string>{"new/", "sub/", "sub/f.txt"})) << c.what;
    }
  }
}

TEST(TargetLinkTest, TargetFolderItselfMayBeALink) {
  TempDir dir;
  fs::create_directories(dir / "elsewhere");
  fs::create_directory_symlink(dir / "elsewhere", dir / "target");
  writeFileBytes(dir / "a.zip", buildZip({zipEntry("d/", Bytes{}, 0), zipEntry("sub/f.txt", textBytes("f")),
                                          zipEntry("top.txt", textBytes("t"))}));
  TLMUnZip z;
  z.SetZipName((dir / "a.zip").string());
  z.SetDestDir((dir / "target").string());
  z.DoAll = true;
  z.RecreateDirs = true;
  EXPECT_EQ(z.UnZip(), 3);
  EXPECT_EQ(namesBelow(dir / "elsewhere"), (std::set<std::string>{"d/", "sub/", "sub/f.txt", "top.txt"}));
}

// Data shorter than the stated size with a matching CRC is a size error, and says so.
TEST_F(ExtractionTest, SizeMismatchSaysWhatDiffers) {
  for (uint16_t method : {uint16_t(0), uint16_t(8)}) {
    ZipEntrySpec shorter = zipEntry("short.txt", textBytes("0123456789"), method);
    shorter.storedSize = 11;
    open(buildZip({shorter, zipEntry("ok.txt", textBytes("fine"))}));
    errors.clear();
    int badCrc = 0;
    zip.OnBadCRC = [&](uint32_t, uint32_t, int) { ++badCrc; };
    zip.DoAll = true;
    zip.OverwriteMode = TUZOverwriteMode::Always;
    EXPECT_EQ(zip.UnZip(), 1) << method;
    EXPECT_EQ(errors, std::vector<std::string>{"short.txt: size 10 (should be 11)"}) << method;
    EXPECT_EQ(badCrc, 0) << method;
    EXPECT_FALSE(fs::exists(out / "short.txt")) << method;
    std::string problem;
    EXPECT_FALSE(zip.TestEntry(0, problem));
    EXPECT_EQ(problem, "size 10 (should be 11)") << method;
  }
}

// The directory rebuilt from local headers (offsets that do not count from the start of the file,
// or no end record at all) reads names by the same rules as the central directory.
TEST(RebuiltNamesTest, LocalHeaderNamesFollowCentralRecordRules) {
  const std::string utf8 =
      "gr\xC3\xBC\xC3\x9F"
      "e/\xD0\xB6.txt";  // "grüße/ж.txt"
  struct Case {
    const char* what;
    std::string raw;
    uint16_t flags;
    uint8_t host;
    std::string extra;  // local and central
    std::string expected;
  };
  const Case cases[] = {
      {"flag bit 11", utf8, 0x800, 0, "", utf8},
      {"UTF-8 without the flag (Info-ZIP on Linux)", utf8, 0, 3, "", utf8},
      {"Unicode Path extra field", "\x84.txt", 0, 0, lmzip::testing::unicodePathExtra("\x84.txt", "\xD0\xB6.txt"),
       "\xD0\xB6.txt"},
      {"legacy OEM name", "\x84.txt", 0, 0, "", "\xC3\xA4.txt"},  // 0x84 is "ä" in code page 437
  };
  for (const auto& c : cases) {
    ZipEntrySpec spec = zipEntry(c.raw, textBytes("data"));
    spec.flags = c.flags;
    spec.host = c.host;
    spec.localExtra = spec.centralExtra = c.extra;
    const Bytes archive = buildZip({spec});
    Bytes prefixed(5000, 'S');  // a stub in front, offsets not adjusted
    prefixed.insert(prefixed.end(), archive.begin(), archive.end());
    const size_t central = archive.size() - 22 - 46 - c.raw.size() - c.extra.size();
    const Bytes noDirectory(archive.begin(), archive.begin() + static_cast<ptrdiff_t>(central));
    struct Variant {
      const char* how;
      const Bytes* bytes;
      bool assumeBad;
    };
    const Variant variants[] = {
        {"central directory", &archive, false}, {"prefix", &prefixed, false}, {"no end record", &noDirectory, true}};
    for (const auto& v : variants) {
      TempDir dir;
      writeFileBytes(dir / "a.zip", *v.bytes);
      TLMUnZip z;
      z.OemCodePage = 437;
      if (v.assumeBad) z.IncompleteZipMode = TIncompleteZipMode::izAssumeBad;
      z.SetZipName((dir / "a.zip").string());
      z.ReadZip();
      ASSERT_EQ(z.Count(), 1) << c.what << ", " << v.how;
      EXPECT_EQ(z.Entry(0).FullName(), c.expected) << c.what << ", " << v.how;
    }
  }
}

}  // namespace
}  // namespace lmzip::engine

namespace lmzip::engine {
namespace {

// 65535 entries fit the classic end record exactly: its count then holds all ones without any
// Zip64 record behind it, and means what it says.
TEST_F(ExtractionTest, ExactlyMaxClassicEntriesNeedNoZip64) {
  std::vector<ZipEntrySpec> specs;
  for (int i = 0; i < 65535; ++i) specs.push_back(zipEntry("f" + std::to_string(i), Bytes{}, 0));
  open(buildZip(specs));
  EXPECT_EQ(zip.EndCentral().TotalEntries, 0xFFFFu);
  ASSERT_EQ(zip.Count(), 65535);
  EXPECT_EQ(zip.Entry(65534).FullName(), "f65534");
}

}  // namespace
}  // namespace lmzip::engine
