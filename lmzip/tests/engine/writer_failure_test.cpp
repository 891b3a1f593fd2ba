// A write run that fails or is cancelled leaves the existing archive byte for byte as it was and no
// temporary file behind; a new archive that fails leaves no file. Also: what the run refuses to
// touch, and files that cannot be read.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/writer_util.h"
#include "lmzip/engine/platform/temp_file.h"
#include "support/zip_builder.h"

namespace lmzip::testing {
namespace {

namespace fs = std::filesystem;
using engine::TSkipReason;

class WriterFailureTest : public WriterTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(add({file("old.txt", "the entry that must survive")}), 1);
    before = archive();
  }
  // The archive as it was, and no temporary file in the temporary folder or beside the archive.
  void expectUntouched(const std::string& what) {
    EXPECT_EQ(archive(), before) << what;
    EXPECT_TRUE(tempFiles(tmp / "temp").empty()) << what;
    EXPECT_TRUE(tempFiles(tmp.path()).empty()) << what;
  }
  Bytes before;
};

TEST_F(WriterFailureTest, CancelFromTheProgressEvent) {
  const std::string big = file("big.bin", sampleData("random", 300000));
  zip.OnFilePercentDone = [this](int percent) {
    if (percent >= 30) zip.CancelTheOperation();
  };
  try {
    add({big});
    FAIL() << "not cancelled";
  } catch (const engine::EUserCanceled& e) {
    EXPECT_STREQ(e.what(), "User Aborted Operation");
  }
  expectUntouched("cancel");
  EXPECT_EQ(zip.Count(), 1);  // the component still shows the archive as it is
}

TEST_F(WriterFailureTest, CancelFromTheMessagePumpWhileCarrying) {
  for (int i = 0; i < 4; ++i)
    ASSERT_EQ(add({file("more" + std::to_string(i) + ".bin", sampleData("random", 100000, i))}), 1);
  before = archive();
  int pumps = 0;
  zip.OnProcessMessages = [&] {
    if (++pumps == 3) zip.CancelTheOperation();
  };
  EXPECT_THROW(add({file("new.txt", "n")}), engine::EUserCanceled);
  expectUntouched("cancel while copying the existing entries");
}

TEST_F(WriterFailureTest, CancelAtTheLastCheckBeforeTheArchiveIsReplaced) {
  // Deleting the only entry copies nothing: the one check of the run comes after the central
  // directory is written, just before the commit, and a cancel there still keeps the archive.
  int pumps = 0;
  zip.OnProcessMessages = [&] {
    if (++pumps == 1) zip.CancelTheOperation();
  };
  zip.FilesList = {"old.txt"};
  EXPECT_THROW(zip.DeleteEntries(), engine::EUserCanceled);
  EXPECT_EQ(pumps, 1);
  expectUntouched("cancel before the commit");
  EXPECT_EQ(zip.Count(), 1);
}

TEST_F(WriterFailureTest, CancelDuringTheCrcPassOfAnEncryptedEntry) {
  // The first read of a file to encrypt (for its CRC-32) reports no progress, but still stops. A
  // new archive, so that no carried entry gives the pump a chance first.
  archivePath = tmp / "new.zip";
  zip.SetZipName(archivePath.string());
  zip.Password = "secret";
  int pumps = 0;
  zip.OnProcessMessages = [&] {
    if (++pumps == 3) zip.CancelTheOperation();  // the third of five pieces
  };
  zip.OnFilePercentDone = [](int) { FAIL() << "the compression pass began"; };
  EXPECT_THROW(add({file("big.bin", sampleData("random", 300000))}), engine::EUserCanceled);
  EXPECT_EQ(pumps, 3);
  EXPECT_FALSE(fs::exists(archivePath));
  EXPECT_TRUE(tempFiles(tmp.path()).empty());
}

TEST_F(WriterFailureTest, ReadErrorInASourceFile) {
  // Reading this process's memory file at offset 0 fails with EIO: a file that opens but cannot be
  // read, like one on a failing disk.
  if (!fs::exists("/proc/self/mem")) GTEST_SKIP() << "no /proc";
  zip.ZipAction = engine::TZipAction::zaReplace;
  try {
    add({file("ok.txt", "fine"), "/proc/self/mem"});
    FAIL() << "no exception";
  } catch (const engine::EZipError& e) {
    EXPECT_NE(std::string(e.what()).find("Cannot read /proc/self/mem"), std::string::npos) << e.what();
  }
  expectUntouched("read error");
}

TEST_F(WriterFailureTest, ShortWriteOfAFileSizeLimit) {
  // A file size limit below what the new archive needs: its writes fail as on a full disk.
  const std::string big = file("big.bin", sampleData("random", 200000));
  const int status = exitStatusWithFileSizeLimit(100000, [&] {
    try {
      add({big});
      return 1;
    } catch (const engine::ENotEnoughRoom& e) {
      return std::string(e.what()).find("Not enough room to write archive") == 0 ? 0 : 2;
    } catch (...) {
      return 3;
    }
  });
  EXPECT_EQ(status, 0) << "1: no failure, 2: wrong message, 3: wrong exception";
  expectUntouched("short write");
}

TEST_F(WriterFailureTest, NewArchiveThatFailsLeavesNoFile) {
  archivePath = tmp / "new.zip";
  zip.SetZipName(archivePath.string());
  zip.OnFilePercentDone = [this](int) { zip.CancelTheOperation(); };
  EXPECT_THROW(add({file("a.bin", sampleData("random", 100000))}), engine::EUserCanceled);
  EXPECT_FALSE(fs::exists(archivePath));
  EXPECT_TRUE(tempFiles(tmp.path()).empty());
}

TEST_F(WriterFailureTest, AFileThatIsNoArchiveIsNotOverwritten) {
  const Bytes text = textBytes("notes, not a zip archive\n");
  writeFileBytes(archivePath, text);
  zip.ClearZip();
  EXPECT_THROW(add({file("a.txt", "a")}), engine::ENotAZipFile);
  EXPECT_EQ(archive(), text);
  // Also when the component read it before and took it for an empty archive.
  engine::TLMZip other;
  other.SetZipName(archivePath.string());
  other.ReadZip();
  EXPECT_EQ(other.Count(), 0);
  other.FilesList = {path("a.txt")};
  EXPECT_THROW(other.Zip(), engine::ENotAZipFile);
  EXPECT_EQ(archive(), text);
}

TEST_F(WriterFailureTest, ReplacementThatVanishedKeepsTheEntry) {
  const std::string old = path("old.txt");
  zip.ZipAction = engine::TZipAction::zaReplace;
  // The file goes between the plan and the write.
  zip.OnUpdate = [&](engine::TUpdateAction, int) { fs::remove(old); };
  EXPECT_EQ(add({old, file("b.txt", "b")}), 1);
  EXPECT_EQ(contents(),
            (std::map<std::string, std::string>{{"old.txt", "the entry that must survive"}, {"b.txt", "b"}}));
}

TEST_F(WriterFailureTest, SpecialFilesAreSkippedWithoutBlocking) {
  const std::string fifo = path("pipe");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  zip.Recurse = true;
  EXPECT_EQ(add({fifo, path("") + "*"}), 0);  // by name and by pattern
  ASSERT_EQ(skips.size(), 2u);
  for (const auto& s : skips) EXPECT_EQ(s.first, TSkipReason::NotAFile) << s.second;
  expectUntouched("only a FIFO to add");
}

TEST_F(WriterFailureTest, MultiVolumeSetOverAnExistingArchiveIsRefused) {
  // A new set would take none of the archive's entries.
  zip.MultiZipInfo.MultiMode = engine::TMultiMode::mmBlocks;
  EXPECT_THROW(add({file("a.txt", "a")}), engine::EZipError);
  expectUntouched("multi-volume");
}

// ---------------------------------------------------------------------------------------------
// The temporary file and its move onto the archive

TEST(TempFileTest, BufferedWritesAndGoingBackToPatch) {
  TempDir tmp;
  const std::string target = (tmp / "out.bin").string();
  std::string expected;
  {
    engine::platform::TTempFile f(tmp.path().string());
    EXPECT_EQ(fs::path(f.Path()).filename().string().substr(0, 3), "LMZ");
    const std::string big(300000, 'b');  // larger than the buffer: straight to the file
    f.Write("header", 6);
    f.Write(big.data(), big.size());
    f.Write("tail", 4);
    f.Seek(0);
    f.Write("HEAD", 4);  // already written out
    f.Seek(f.Size() - 4);
    f.Write("TA", 2);  // still in the buffer
    f.Seek(f.Size());
    f.Write("!", 1);
    expected = "HEADer" + big + "TAil!";
    f.MoveTo(target, 0640);
  }
  const Bytes got = readFileBytes(target);
  EXPECT_EQ(std::string(got.begin(), got.end()), expected);
  struct stat st;
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(std::distance(fs::directory_iterator(tmp.path()), fs::directory_iterator()), 1);
}

TEST(TempFileTest, MoveToAnotherFileSystemCopiesBesideTheTarget) {
  // /dev/shm is a tmpfs, the test folder usually not: the rename fails with EXDEV and the file is
  // copied into a temporary file beside the target, then renamed onto it.
  if (!fs::is_directory("/dev/shm") || access("/dev/shm", W_OK) != 0) GTEST_SKIP() << "no /dev/shm";
  TempDir tmp;
  const std::string target = (tmp / "archive.zip").string();
  writeFileText(target, "old contents");
  const auto shmBefore = tempFiles("/dev/shm").size();
  {
    engine::platform::TTempFile f("/dev/shm");
    f.Write("new contents", 12);
    f.MoveTo(target, 0644);
  }
  const Bytes got = readFileBytes(target);
  EXPECT_EQ(std::string(got.begin(), got.end()), "new contents");
  EXPECT_EQ(tempFiles("/dev/shm").size(), shmBefore);
  EXPECT_TRUE(tempFiles(tmp.path()).empty());
}

TEST(TempFileTest, FailedMoveLeavesTheTargetAndRemovesTheFile) {
  TempDir tmp;
  fs::create_directories(tmp / "target-is-a-folder/x");
  std::string path;
  {
    engine::platform::TTempFile f(tmp.path().string());
    path = f.Path();
    f.Write("data", 4);
    EXPECT_THROW(f.MoveTo((tmp / "target-is-a-folder").string(), 0644), std::system_error);
  }
  EXPECT_FALSE(fs::exists(path));
  EXPECT_TRUE(fs::is_directory(tmp / "target-is-a-folder/x"));
}

TEST_F(WriterTest, ArchiveReachedThroughALinkStaysALink) {
  const std::string real = path("real.zip");
  ASSERT_EQ(add({file("a.txt", "a")}), 1);
  fs::rename(archivePath, real);
  fs::create_symlink(real, archivePath);
  chmod(real.c_str(), 0640);
  EXPECT_EQ(add({file("b.txt", "b")}), 1);
  EXPECT_TRUE(fs::is_symlink(archivePath));
  EXPECT_EQ(names(), (std::vector<std::string>{"a.txt", "b.txt"}));
  struct stat st;
  ASSERT_EQ(stat(real.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);  // the archive keeps its permissions
}

TEST_F(WriterTest, ChangedArchiveUsesTheTemporaryFolderAndANewOneItsOwn) {
  // Seen from inside the run: where is the LMZ file while entries are written?
  std::vector<std::string> seen;
  zip.OnEndZip = [&](const std::string&, uint64_t, uint64_t, uint64_t) {
    for (const auto& dir : {tmp.path(), tmp / "temp"}) {
      for (const auto& f : tempFiles(dir)) seen.push_back(fs::path(f).parent_path().filename().string());
    }
  };
  add({file("a.txt", "a")});
  add({file("b.txt", "b")});
  EXPECT_EQ(seen, (std::vector<std::string>{tmp.path().filename().string(), "temp"}));
}

}  // namespace
}  // namespace lmzip::testing
