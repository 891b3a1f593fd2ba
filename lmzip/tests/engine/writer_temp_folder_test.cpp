// Where a write run keeps its temporary file when TempPath is empty: beside the archive, so that
// the commit is a rename (no copy, no archive-sized file in a /tmp that may live in memory), and in
// $TMPDIR only when the archive's folder takes no new file. A failure leaves the archive as it was
// and no temporary file in either place.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "engine/writer_util.h"

namespace lmzip::testing {
namespace {

namespace fs = std::filesystem;

ino_t inodeOf(const fs::path& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

class TempFolderTest : public WriterTest {
 protected:
  TempFolderTest() {
    zip.TempPath.clear();
    fs::create_directories(tmpdir);
    if (const char* old = std::getenv("TMPDIR")) oldTmpdir = old;
    setenv("TMPDIR", tmpdir.c_str(), 1);
  }
  ~TempFolderTest() override {
    if (oldTmpdir.empty())
      unsetenv("TMPDIR");
    else
      setenv("TMPDIR", oldTmpdir.c_str(), 1);
  }
  // Adds the temporary files of the folders in `dirs` to `seen`.
  void look(const std::vector<fs::path>& dirs) {
    for (const auto& dir : dirs) {
      for (const auto& f : tempFiles(dir)) seen.push_back(f);
    }
  }
  // Looks at the end of each added file.
  void watch(const std::vector<fs::path>& dirs) {
    zip.OnEndZip = [this, dirs](const std::string&, uint64_t, uint64_t, uint64_t) { look(dirs); };
  }
  bool noTempFiles() const { return tempFiles(tmp.path()).empty() && tempFiles(tmpdir).empty(); }

  fs::path tmpdir = tmp / "tmpdir";
  std::string oldTmpdir;
  std::vector<std::string> seen;
};

TEST_F(TempFolderTest, BesideTheArchiveAndMovedByARename) {
  struct Case {
    const char* name;
    bool throughLink;  // the archive is reached through a link from another folder
  } cases[] = {{"plain.zip", false}, {"linked.zip", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::create_directories(tmp / "elsewhere");
    const fs::path real = c.throughLink ? tmp / "elsewhere" / c.name : tmp / c.name;
    zip.SetZipName(real.string());
    ASSERT_EQ(add({file("a.txt", "a")}), 1);
    chmod(real.c_str(), 0640);
    if (c.throughLink) {
      archivePath = tmp / (std::string("link-") + c.name);
      fs::create_symlink(real, archivePath);
      zip.SetZipName(archivePath.string());
    } else {
      archivePath = real;
    }
    seen.clear();
    ino_t tempInode = 0;
    zip.OnEndZip = [&](const std::string&, uint64_t, uint64_t, uint64_t) {
      for (const auto& dir : {tmp.path(), tmp / "elsewhere", tmpdir}) {
        for (const auto& f : tempFiles(dir)) {
          seen.push_back(fs::path(f).parent_path().string());
          tempInode = inodeOf(f);
        }
      }
    };
    ASSERT_EQ(add({file("b.txt", "b")}), 1);
    zip.OnEndZip = nullptr;
    EXPECT_EQ(seen, std::vector<std::string>{real.parent_path().string()});
    EXPECT_EQ(inodeOf(real), tempInode) << "the archive is the temporary file renamed, not a copy";
    EXPECT_EQ(names(), (std::vector<std::string>{"a.txt", "b.txt"}));
    EXPECT_TRUE(fs::is_symlink(archivePath) == c.throughLink);
    struct stat st;
    ASSERT_EQ(stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);  // the archive keeps its permissions
    EXPECT_TRUE(noTempFiles());
    EXPECT_TRUE(tempFiles(real.parent_path()).empty());
  }
}

TEST_F(TempFolderTest, FailureBesideTheArchiveLeavesItAsItWas) {
  ASSERT_EQ(add({file("old.txt", "the entry that must survive")}), 1);
  const Bytes before = archive();
  const std::string big = file("big.bin", sampleData("random", 300000));
  struct Case {
    const char* what;
    std::function<void()> run;
  } cases[] = {
      {"cancel",
       [&] {
         zip.OnFilePercentDone = [this](int percent) {
           if (percent < 30) return;
           look({tmp.path(), tmpdir});
           zip.CancelTheOperation();
         };
         EXPECT_THROW(add({big}), engine::EUserCanceled);
         zip.OnFilePercentDone = nullptr;
         ASSERT_FALSE(seen.empty());
         EXPECT_EQ(fs::path(seen.front()).parent_path(), tmp.path()) << "written beside the archive";
       }},
      {"short write",
       [&] {
         // A file size limit below what the new archive needs: its writes fail as on a full disk.
         const int status = exitStatusWithFileSizeLimit(100000, [&] {
           try {
             add({big});
             return 1;
           } catch (const engine::ENotEnoughRoom&) {
             return 0;
           }
         });
         EXPECT_EQ(status, 0) << "1: no failure";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    seen.clear();
    c.run();
    EXPECT_EQ(archive(), before);
    EXPECT_TRUE(noTempFiles());
  }
}

TEST_F(TempFolderTest, FolderThatTakesNoNewFileFallsBackToTmpdir) {
  // A folder the user may not write: the temporary file goes to $TMPDIR. An archive they may write
  // is then written over in place (it keeps its inode); a read-only one is left as it was.
  struct Case {
    const char* what;
    unsigned archiveMode;
    bool added;
  } cases[] = {{"writable archive", 0644, true}, {"read-only archive", 0444, false}};
  const fs::path folder = tmp / "read-only";
  fs::create_directories(folder);
  archivePath = folder / "a.zip";
  zip.SetZipName(archivePath.string());
  ASSERT_EQ(add({file("a.txt", "a")}), 1);
  const std::string added = file("b.txt", "b");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    chmod(archivePath.c_str(), c.archiveMode);
    const Bytes before = archive();
    const ino_t inode = inodeOf(archivePath);
    chmod(folder.c_str(), 0555);
    watch({folder, tmpdir});
    const int status = exitStatusHonouringPermissions([&] {
      if (FILE* probe = std::fopen((folder / "probe").c_str(), "w")) {
        std::fclose(probe);
        return 10;  // permissions are not enforced here
      }
      zip.ZipAction = engine::TZipAction::zaReplace;
      try {
        if (add({added}) != 1) return 1;
      } catch (const engine::EZipError&) {
        if (c.added) return 4;
      }
      if (seen.empty()) return 2;
      for (const auto& f : seen) {
        if (fs::path(f).parent_path() != tmpdir) return 3;
      }
      return 0;
    });
    chmod(folder.c_str(), 0755);
    if (status == 10) GTEST_SKIP() << "file permissions are not enforced for this user";
    EXPECT_EQ(status, 0) << "1: not added, 2: no temporary file seen, 3: one outside $TMPDIR, 4: failed";
    if (c.added)
      EXPECT_EQ(names(), (std::vector<std::string>{"a.txt", "b.txt"}));
    else
      EXPECT_EQ(archive(), before);
    EXPECT_EQ(inodeOf(archivePath), inode);
    EXPECT_TRUE(noTempFiles());
    EXPECT_TRUE(tempFiles(folder).empty());
  }
}

}  // namespace
}  // namespace lmzip::testing
