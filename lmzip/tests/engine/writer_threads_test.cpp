// Worker threads. The write run: the archive is the same byte for byte whatever the number of
// threads (new archives and updates with carried, replaced and added entries, small files
// compressed by the workers and large ones by the writer's own thread, stored and deflated), and a
// cancel in the middle stops every worker and leaves the archive as it was. Extraction: the same
// files, modes and dates whatever the number of threads, a damaged entry among the others reported
// alone, and a cancel that leaves no file half-written.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <map>

#include "engine/writer_util.h"
#include "lmzip/engine/archive/errors.h"
#include "lmzip/engine/archive/lmunzip.h"
#include "support/zip_builder.h"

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
      file("src/d" + std::to_string(i % 4) + "/f" + std::to_string(i), sampleData(kinds[i % 3], 1000 * (i % 17), i),
           kOld);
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
    zip.Password = "";
    const Bytes one = writeWith(1, c.change);
    for (const int threads : {2, 4}) {
      EXPECT_TRUE(writeWith(threads, c.change) == one) << c.what << ", " << threads << " threads";
    }
  }
  EXPECT_EQ(contents()["src/d1/f1"], "changed");
}

// AES entries are compressed and encrypted on the workers too; their salts are drawn in entry
// order, so a fixed random source gives the one-thread archive byte for byte.
TEST_F(WriterThreadsTest, AesArchiveIsTheSameWhateverTheNumberOfThreads) {
  zip.Password = "secret";
  zip.EncryptionMethod = engine::TEncryptionMethod::Aes256;
  // A source that never repeats itself: salts taken out of order would differ.
  auto freshRandom = [] {
    return [next = std::make_shared<uint8_t>(0)](uint8_t* buffer, size_t size) {
      for (size_t i = 0; i < size; ++i) buffer[i] = (*next)++;
    };
  };
  for (const int level : {0, 6}) {
    zip.PackLevel = level;
    zip.RandomBytes = freshRandom();
    const Bytes one = writeWith(1, [this] { fs::remove(archivePath); });
    for (const int threads : {2, 3}) {
      zip.RandomBytes = freshRandom();
      EXPECT_TRUE(writeWith(threads, [this] { fs::remove(archivePath); }) == one) << level << ", " << threads;
    }
  }
  engine::TLMUnZip reader;
  reader.SetZipName(archivePath.string());
  reader.Password = "secret";
  reader.ReadZip();
  for (int i = 0; i < reader.Count(); ++i) {
    std::string problem;
    EXPECT_TRUE(reader.TestEntry(i, problem)) << i << ": " << problem;
  }
}

// A single large file is deflated in chunks on the workers while this thread writes; with
// traditional encryption (its CRC pass first, then the chunks' stream encrypted in order) the
// archive is still that of one thread, and it reads back.
TEST_F(WriterThreadsTest, EncryptedLargeFileIsTheSameWhateverTheNumberOfThreads) {
  Bytes data = sampleData("text", (5u << 20) + 1, 8);
  const Bytes noise = sampleData("random", 1500000, 9);
  std::copy(noise.begin(), noise.end(), data.begin() + 1000000);
  const std::string big = file("big.bin", data, kOld);
  zip.Password = "pw";
  zip.RandomBytes = countingRandom;
  Bytes one;
  for (const int threads : {1, 2, 4}) {
    fs::remove(archivePath);
    zip.Threads = threads;
    ASSERT_EQ(add({big}), 1) << threads;
    if (threads == 1)
      one = archive();
    else
      EXPECT_TRUE(archive() == one) << threads << " threads";
  }
  EXPECT_TRUE(contents("pw")["big.bin"] == std::string(data.begin(), data.end()));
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

TEST_F(WriterThreadsTest, CancelWhileWaitingForAWorkerStopsItFirst) {
  // The first entry is compressed by a worker for long enough that the writer waits for it and
  // pumps the messages meanwhile: the cancel asked for there leaves the run while that worker
  // still reads its entry, which must stay alive until the worker has stopped.
  const std::vector<std::string> items = {file("slow.bin", sampleData("random", 12u << 20)), file("b.txt", "b"),
                                          file("c.txt", "c")};
  zip.Threads = 2;
  zip.PackLevel = 9;
  zip.DoProcessMessages = true;
  int pumps = 0;
  zip.OnProcessMessages = [&] {
    if (++pumps == 2) zip.CancelTheOperation();
  };
  EXPECT_THROW(add(items), engine::EUserCanceled);
  EXPECT_FALSE(fs::exists(archivePath));
  EXPECT_TRUE(tempFiles(tmp.path()).empty());
}

// Every file below `root`: relative path -> contents, mode and modification time (folders: mode;
// their times are those of the files made in them).
std::map<std::string, std::string> filesBelow(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& d : fs::recursive_directory_iterator(root)) {
    struct stat st {};
    ::lstat(d.path().c_str(), &st);
    const Bytes data = d.is_regular_file() ? readFileBytes(d.path()) : Bytes();
    files[fs::relative(d.path(), root).string()] = std::string(data.begin(), data.end()) + "|" +
                                                   std::to_string(st.st_mode) + "|" +
                                                   (d.is_directory() ? "" : std::to_string(st.st_mtime));
  }
  return files;
}

TEST_F(WriterThreadsTest, ExtractionGivesTheSameFilesWhateverTheNumberOfThreads) {
  makeTree();
  zip.Threads = 1;
  ASSERT_GT(addTree(), 0);
  std::map<std::string, std::string> first;
  for (const int threads : {1, 2, 5}) {
    const fs::path dest = tmp / ("x" + std::to_string(threads));
    engine::TLMUnZip reader;
    reader.SetZipName(archivePath.string());
    reader.SetDestDir(dest.string());
    reader.Threads = threads;
    reader.RecreateDirs = true;
    reader.OverwriteMode = engine::TUZOverwriteMode::Always;
    reader.DoAll = true;
    int ended = 0;
    reader.OnEndUnZip = [&](int, const std::string&) { ++ended; };
    const int count = reader.UnZip();
    EXPECT_EQ(count, reader.Count()) << threads;
    EXPECT_EQ(ended, count - 5) << threads;  // the five directory entries end without the event
    // Over the files already there (the -o always case).
    EXPECT_EQ(reader.UnZip(), count) << threads;
    const auto files = filesBelow(dest);
    if (threads == 1)
      first = files;
    else
      EXPECT_TRUE(files == first) << threads;
  }
  EXPECT_GT(first.size(), 60u);
}

TEST_F(WriterThreadsTest, ExtractionReportsADamagedEntryAndStopsOnCancel) {
  std::vector<ZipEntrySpec> specs;
  for (int i = 0; i < 30; ++i) specs.push_back(zipEntry("f" + std::to_string(i), sampleData("text", 20000, i)));
  specs[12].storedCrc = 0x12345678;
  writeFileBytes(archivePath, buildZip(specs));
  engine::TLMUnZip reader;
  reader.SetZipName(archivePath.string());
  const fs::path dest = tmp / "x";
  reader.SetDestDir(dest.string());
  reader.Threads = 3;
  reader.DoAll = true;
  std::vector<int> badCrc;
  reader.OnBadCRC = [&](uint32_t, uint32_t, int index) { badCrc.push_back(index); };
  EXPECT_EQ(reader.UnZip(), 29);
  EXPECT_EQ(badCrc, std::vector<int>{12});
  EXPECT_FALSE(fs::exists(dest / "f12"));
  EXPECT_EQ(filesBelow(dest).size(), 29u);  // no temporary file left behind

  fs::remove_all(dest);
  int percents = 0;
  reader.OnFilePercentDone = [&](int) {
    if (++percents == 8) reader.CancelTheOperation();
  };
  EXPECT_THROW(reader.UnZip(), engine::EUserCanceled);
  const auto files = filesBelow(dest);
  EXPECT_LT(files.size(), 30u);
  for (const auto& [name, data] : files) EXPECT_EQ(name[0], 'f') << name;  // finished files only
  for (const auto& [name, data] : files) {
    const Bytes want = sampleData("text", 20000, std::stoi(name.substr(1)));
    EXPECT_EQ(data.substr(0, 20000), std::string(want.begin(), want.end())) << name;
  }
}

// Several entries of one name, close enough to be on their way together: with any number of
// threads the names end as with one (always: the last entry; never: the first, or the file that
// was there), and a symbolic link planted under a name is replaced or left, never followed.
TEST_F(WriterThreadsTest, DuplicateNamesEndAsWithOneThread) {
  std::vector<ZipEntrySpec> specs;
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 4; ++i) {
      specs.push_back(zipEntry("d/f" + std::to_string(i), sampleData("text", 3000 + 100 * round, 10 * round + i)));
    }
  }
  writeFileBytes(archivePath, buildZip(specs));
  struct Case {
    engine::TUZOverwriteMode mode;
    bool existing;  // the names hold files (and d/f1 a link to a file outside) before the run
    int round;      // whose data each name ends with; -1: the old file's
  };
  const Case cases[] = {{engine::TUZOverwriteMode::Always, false, 2},
                        {engine::TUZOverwriteMode::Always, true, 2},
                        {engine::TUZOverwriteMode::Never, false, 0},
                        {engine::TUZOverwriteMode::Never, true, -1}};
  for (const Case& c : cases) {
    std::map<std::string, std::string> first;
    int firstCount = 0;
    for (const int threads : {1, 2, 5}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(c.mode)) + (c.existing ? " existing " : " empty ") +
                   std::to_string(threads));
      const fs::path dest = tmp / "x";
      fs::remove_all(dest);
      fs::create_directories(dest / "d");
      writeFileText(tmp / "victim", "victim");
      if (c.existing) {
        for (int i = 0; i < 4; ++i) {
          if (i == 1)
            fs::create_symlink(tmp / "victim", dest / "d/f1");
          else
            writeFileText(dest / ("d/f" + std::to_string(i)), "old");
        }
      }
      engine::TLMUnZip reader;
      reader.SetZipName(archivePath.string());
      reader.SetDestDir(dest.string());
      reader.Threads = threads;
      reader.OverwriteMode = c.mode;
      reader.RecreateDirs = true;
      reader.DoAll = true;
      const int count = reader.UnZip();
      EXPECT_EQ(readFileBytes(tmp / "victim"), Bytes({'v', 'i', 'c', 't', 'i', 'm'}));
      for (int i = 0; c.round >= 0 && i < 4; ++i) {
        EXPECT_FALSE(fs::is_symlink(dest / ("d/f" + std::to_string(i)))) << i;
        EXPECT_EQ(readFileBytes(dest / ("d/f" + std::to_string(i))), specs[static_cast<size_t>(4 * c.round + i)].data)
            << i;
      }
      const auto files = filesBelow(dest);
      if (threads == 1) {
        first = files;
        firstCount = count;
      } else {
        EXPECT_EQ(count, firstCount);
        EXPECT_TRUE(files == first);  // no temporary file left either
      }
    }
  }
}

}  // namespace
}  // namespace lmzip::testing
