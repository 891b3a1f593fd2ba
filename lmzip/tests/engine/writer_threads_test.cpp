// The write run with worker threads: the archive is the same byte for byte whatever the number of
// threads (new archives and updates with carried, replaced and added entries, small files
// compressed by the workers and large ones by the writer's own thread, stored and deflated), and a
// cancel or a failure in the middle stops every worker and leaves the archive as it was.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/writer_util.h"
#include "lmzip/engine/archive/errors.h"

namespace lmzip::testing {
namespace {

namespace fs = std::filesystem;

constexpr std::time_t kOld = 1600000000;
constexpr std::time_t kNew = 1700000000;

class WriterThreadsTest : public WriterTest {
 protected:
  // A tree of small files of every kind of content, empty files, folders and one file beyond the
  // size that the writer's own thread compresses; every time fixed, so that runs compare.
  void makeTree() {
    fs::remove_all(tmp / "src");
    const char* kinds[] = {"text", "random", "binary"};
    for (int i = 0; i < 60; ++i) {
      file("src/d" + std::to_string(i % 4) + "/f" + std::to_string(i), sampleData(kinds[i % 3], 1000 * (i % 17), i), kOld);
    }
    file("src/empty", "", kOld);
    file("src/big.bin", Bytes(17u << 20, 'z'), kOld);
    fs::create_directories(tmp / "src/emptydir");
    fixFolderTimes();
    zip.SetRootDir(path(""));
    zip.SetRelativePaths(true);
    zip.AddDirEntriesOnRecurse = true;
    zip.NoCompressList = {"*/f5"};
  }
  void fixFolderTimes() {
    for (const auto& d : fs::recursive_directory_iterator(tmp / "src")) {
      if (d.is_directory()) setTime(d.path().string(), kOld);
    }
  }
  int addTree() { return add({">" + path("src") + "/*"}); }
  // The archive of a one-thread run on the tree, then `change` and a run with `threads`.
  Bytes writeWith(int threads, const std::function<void()>& change) {
    makeTree();
    fs::remove(archivePath);
    zip.Threads = 1;
    EXPECT_GT(addTree(), 0);
    change();
    fixFolderTimes();
    zip.Threads = threads;
    EXPECT_GT(addTree(), 0);
    return archive();
  }
};

TEST_F(WriterThreadsTest, ArchiveIsTheSameWhateverTheNumberOfThreads) {
  struct Case {
    const char* what;
    int level;
    std::function<void()> change;  // between the first (one-thread) run and the one compared
  };
  const Case cases[] = {
      {"new archive, level 6", 6, [this] { fs::remove(archivePath); }},
      {"new archive, stored", 0, [this] { fs::remove(archivePath); }},
      {"update: two files changed, one added", 9,
       [this] {
         file("src/d1/f1", "changed", kNew);
         file("src/d2/f2", sampleData("random", 5000, 99), kNew);
         file("src/new.txt", "new", kNew);
       }},
  };
  for (const Case& c : cases) {
    zip.PackLevel = c.level;
    const Bytes one = writeWith(1, c.change);
    for (const int threads : {2, 4}) {
      EXPECT_TRUE(writeWith(threads, c.change) == one) << c.what << ", " << threads << " threads";
    }
  }
  EXPECT_EQ(contents()["src/d1/f1"], "changed");
}

TEST_F(WriterThreadsTest, CancelMidRunLeavesTheArchiveUnchanged) {
  makeTree();
  zip.Threads = 1;
  ASSERT_GT(addTree(), 0);
  const Bytes before = archive();
  for (int i = 0; i < 60; ++i) file("src/d" + std::to_string(i % 4) + "/f" + std::to_string(i), "new", kNew);
  zip.Threads = 3;
  int ends = 0;
  zip.OnEndZip = [&](const std::string&, uint64_t, uint64_t, uint64_t) {
    if (++ends == 10) zip.CancelTheOperation();
  };
  EXPECT_THROW(addTree(), engine::EUserCanceled);
  EXPECT_EQ(ends, 10);
  EXPECT_TRUE(archive() == before);
  EXPECT_TRUE(tempFiles(tmp.path()).empty());
}

}  // namespace
}  // namespace lmzip::testing
