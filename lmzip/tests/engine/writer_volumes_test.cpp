// Multi-volume sets written by TLMZip: volumes of FirstBlockSize and BlockSize bytes named
// "a.001", "a.002", ..., ZipName moved on to the last one, read back whole by a fresh reader (also
// from the first volume through the ".zfc" copy); one volume is an ordinary archive under ZipName.
// Failures, cancel and refused settings leave no volume and no temporary file behind.
#include <gtest/gtest.h>
#include <cstdio>

#include "engine/writer_util.h"
#include "lmzip/engine/archive/errors.h"
#include "support/zip_builder.h"

namespace lmzip::testing {
namespace {

namespace fs = std::filesystem;
using engine::TMultiMode;

std::string volume(const fs::path& dir, int number) {
  char name[16];
  // Pads to three digits, so 7 gives "a.007"; the names must match the ones the writer forms.
  std::snprintf(name, sizeof name, "a.%03d", number);
  return (dir / name).string();
}

// Files "a.*" and "LMZ*" in `dir`: what a run left there.
std::vector<std::string> leftovers(const fs::path& dir) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    // The prefix "a." takes in volumes, a plain "a.zip" and the "a.zfc" copy alike. Only the top
    // level of dir is looked at, so source files under "src" do not count.
    if (name.rfind("a.", 0) == 0 || name.rfind("LMZ", 0) == 0) found.push_back(name);
  }
  return found;
}

// One row of the table below. Sizes are in bytes, and minVolumes also selects which half of the
// test's checks applies.
struct VolumeCase {
  const char* name;
  TMultiMode mode;
  uint64_t firstBlock;
  uint64_t block;
  std::vector<size_t> randomFiles;  // sizes of incompressible files, then one text file
  bool saveZipInfo;
  const char* password;
  int threads;
  int minVolumes;  // at least this many; 1: exactly one, an ordinary archive
};

class VolumeWriterTest : public WriterTest, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(VolumeWriterTest, SetIsReadBackWhole) {
  const VolumeCase& c = GetParam();
  std::map<std::string, std::string> expected;
  std::vector<std::string> items;
  for (size_t i = 0; i < c.randomFiles.size(); ++i) {
    // Random data hardly shrinks, so the input size gives a floor for the archive size and thus
    // for the number of volumes. The last argument differs per file.
    const Bytes data = sampleData("random", c.randomFiles[i], static_cast<uint32_t>(i + 1));
    items.push_back(file("src/r" + std::to_string(i) + ".bin", data));
    expected["r" + std::to_string(i) + ".bin"] = std::string(data.begin(), data.end());
  }
  // A compressible entry follows the random ones, so a set also holds data whose stored size is
  // well below its input size. No lower bound in the table relies on it.
  const Bytes text = sampleData("text", 150000, 9);
  items.push_back(file("src/t.txt", text));
  expected["t.txt"] = std::string(text.begin(), text.end());
  zip.MultiZipInfo.MultiMode = c.mode;
  zip.MultiZipInfo.FirstBlockSize = c.firstBlock;
  zip.MultiZipInfo.BlockSize = c.block;
  zip.MultiZipInfo.SaveZipInfoOnFirstDisk = c.saveZipInfo;
  zip.Password = c.password;
  zip.Threads = c.threads;
  std::vector<int> prepared;
  zip.OnPrepareNextDisk = [&prepared](int number) { prepared.push_back(number); };

  // Stops the test on a failed run, since the checks below would only report follow-up errors.
  ASSERT_EQ(add(items), static_cast<int>(items.size()));

  int volumes = 0;
  while (fs::exists(volume(tmp.path(), volumes + 1))) ++volumes;
  // With one volume no "a.001" exists, so the count above stays 0 and the archive must lie under
  // its plain name.
  if (c.minVolumes == 1) {
    EXPECT_EQ(volumes, 0);
    EXPECT_EQ(zip.ZipName(), archivePath.string());
    const Bytes bytes = archive();
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), std::string("PK00"));  // one segment
    EXPECT_EQ(zip.EndCentral().ThisDisk, 0u);
  } else {
    ASSERT_GE(volumes, c.minVolumes);
    EXPECT_FALSE(fs::exists(archivePath)) << "the set's name is its last volume";
    EXPECT_EQ(zip.ZipName(), volume(tmp.path(), volumes));
    // Disk numbers in the end record start at 0 while the file names start at 1: five volumes end
    // with "a.005" and disk number 4.
    EXPECT_EQ(zip.EndCentral().ThisDisk, static_cast<uint32_t>(volumes - 1));
    // The event is expected once for each volume after the first, so five volumes give four calls.
    EXPECT_EQ(static_cast<int>(prepared.size()), volumes - 1);
    for (int n = 1; n <= volumes; ++n) {
      const uint64_t size = fs::file_size(volume(tmp.path(), n));
      // The first volume has its own limit and the later ones share BlockSize.
      EXPECT_LE(size, n == 1 ? c.firstBlock : c.block) << "volume " << n;
      if (n < volumes) {
        // A volume may stop a little short of its limit, but by less than 1024 bytes: at 65536 it
        // must hold more than 64512. The last volume is exempt, as it takes whatever remains.
        EXPECT_GT(size, (n == 1 ? c.firstBlock : c.block) - 1024) << "volume " << n << " filled";
      }
    }
    const Bytes first = readFileBytes(volume(tmp.path(), 1));
    EXPECT_EQ(std::string(first.begin(), first.begin() + 4), std::string("PK\x07\x08"));  // split signature
    // contents() opens archivePath, so it must follow the set to its last volume, where the end
    // record is.
    archivePath = zip.ZipName();
  }
  // The copy is expected only for a real set. In the one-volume case volumes is 0, so "a.zfc" must
  // be absent although saveZipInfo is true.
  EXPECT_EQ(fs::exists(tmp / "a.zfc"), c.saveZipInfo && volumes > 1);
  EXPECT_TRUE(tempFiles(tmp.path()).empty());

  std::map<std::string, std::string> got;
  // Compares by bare file name, so the folder part of the stored names plays no role. This works
  // because the source files all have different names.
  for (const auto& [name, data] : contents(c.password)) got[fs::path(name).filename().string()] = data;
  // EXPECT_TRUE on the comparison keeps a mismatch from printing hundreds of kilobytes of binary
  // data.
  EXPECT_TRUE(got == expected) << "the set as read back by a fresh reader";
  if (c.saveZipInfo && volumes > 1) {
    // Opened at its first volume, which has no end record: the copy gives the directory.
    archivePath = volume(tmp.path(), 1);
    // The contents were compared above, so the count is enough here. contents() itself still tests
    // and extracts the entries once more.
    EXPECT_EQ(contents(c.password).size(), expected.size());
  }
}

// The minimum follows from the random bytes alone. 300000 bytes in volumes of 65536 need 4.6, so
// 5. With a first block of 250000, the 290000 bytes leave 40000 for a second volume. With a first
// block of 65536 and others of 200000, 234464 bytes remain and need two more, so 3. Keep this sum
// right when changing sizes.
const VolumeCase kVolumeCases[] = {
    {"EntryAcrossSeveralVolumes", TMultiMode::mmBlocks, 65536, 65536, {300000}, false, "", 2, 5},
    {"EntryAcrossSeveralVolumesOneThread", TMultiMode::mmBlocks, 65536, 65536, {300000, 1000}, false, "", 1, 5},
    {"FirstBlockLargerThanTheOthers", TMultiMode::mmBlocks, 250000, 70000, {200000, 90000}, false, "", 2, 2},
    {"FirstBlockSmallerThanTheOthers", TMultiMode::mmBlocks, 65536, 200000, {300000}, false, "", 1, 3},
    {"SaveZipInfoOnFirstDisk", TMultiMode::mmBlocks, 65536, 65536, {100000, 120000}, true, "", 2, 4},
    {"EncryptedEntry", TMultiMode::mmBlocks, 65536, 65536, {200000}, false, "secret", 2, 4},
    {"SpanWritesBlocksHere", TMultiMode::mmSpan, 65536, 65536, {200000}, true, "", 2, 4},
    {"OneVolumeIsAnOrdinaryArchive", TMultiMode::mmBlocks, 1 << 20, 1 << 20, {1000}, true, "", 2, 1},
};

// gtest builds the test names from the case names, so these must be unique and hold only letters
// and digits.
INSTANTIATE_TEST_SUITE_P(Cases, VolumeWriterTest, ::testing::ValuesIn(kVolumeCases),
                         [](const ::testing::TestParamInfo<VolumeCase>& info) { return info.param.name; });

class VolumeFailureTest : public WriterTest {
 protected:
  // big holds 400000 random bytes, which need at least seven volumes of 65536, so a run that
  // breaks off midway has finished volumes to clean up.
  VolumeFailureTest() {
    zip.MultiZipInfo.MultiMode = TMultiMode::mmBlocks;
    zip.MultiZipInfo.BlockSize = zip.MultiZipInfo.FirstBlockSize = 65536;
    big = file("src/big.bin", sampleData("random", 400000));
  }
  void expectNothingLeft(const std::string& what) {
    EXPECT_TRUE(leftovers(tmp.path()).empty()) << what;
    // TempPath points to this subfolder, which leftovers() does not enter, so it is checked
    // separately.
    EXPECT_TRUE(tempFiles(tmp / "temp").empty()) << what;
  }
  std::string big;
};

TEST_F(VolumeFailureTest, CancelFromTheProgressEventLeavesNoVolume) {
  // Both rounds use the same zip object, so the second one also starts from a component whose last
  // run was cancelled.
  for (const int threads : {1, 2}) {
    zip.Threads = threads;
    zip.OnFilePercentDone = [this](int percent) {
      if (percent >= 60) zip.CancelTheOperation();
    };
    EXPECT_THROW(add({big, file("src/small.txt", "small")}), engine::EUserCanceled) << threads;
    expectNothingLeft("cancel with " + std::to_string(threads) + " threads");
  }
}

TEST_F(VolumeFailureTest, AShortWriteLeavesNoVolume) {
  // Files may not grow past 50000 bytes: the first volume cannot be filled.
  const int status = exitStatusWithFileSizeLimit(50000, [&] {
    try {
      add({big});
      return 1;
    } catch (const engine::ENotEnoughRoom&) {
      return 0;
    } catch (...) {
      return 2;
    }
  });
  EXPECT_EQ(status, 0) << "1: no failure, 2: another exception";
  // The child wrote to the same folder on disk, so the parent can look for what it left.
  expectNothingLeft("short write");
}

TEST_F(VolumeFailureTest, RefusedRunsWriteNothing) {
  struct Refused {
    const char* name;
    uint64_t firstBlock;
    uint64_t block;
    const char* zipName;   // below the test folder
    const char* existing;  // a file there before the run, or nullptr
    const char* message;   // part of the error
  };
  // 65535 is one byte below the 65536 that the other rows use without a size error. In "folder is
  // a file" the parent path is the source file the constructor wrote.
  const Refused cases[] = {
      {"block too small", 65536, 65535, "a.zip", nullptr, "Volume size 65535 is too small"},
      {"first block too small", 1000, 65536, "a.zip", nullptr, "Volume size 1000 is too small"},
      {"folder missing", 65536, 65536, "missing/a.zip", nullptr, "missing"},
      {"folder is a file", 65536, 65536, "src/big.bin/a.zip", nullptr, "big.bin"},
      {"archive exists", 65536, 65536, "a.zip", "a.zip", "a.zip exists"},
      {"older set exists", 65536, 65536, "a.zip", "a.001", "a.001 exists"},
      {"directory copy exists", 65536, 65536, "a.zip", "a.zfc", "a.zfc exists"},
  };
  for (const Refused& r : cases) {
    // The known text shows afterwards whether the refused run touched the file that was in its
    // way.
    if (r.existing) writeFileBytes(tmp / r.existing, textBytes("kept"));
    zip.SetZipName((tmp / r.zipName).string());
    zip.MultiZipInfo.FirstBlockSize = r.firstBlock;
    zip.MultiZipInfo.BlockSize = r.block;
    try {
      add({big});
      // Does not end the loop, so the remaining cases still run.
      ADD_FAILURE() << r.name << ": not refused";
    } catch (const engine::EZipError& e) {
      EXPECT_NE(std::string(e.what()).find(r.message), std::string::npos) << r.name << ": " << e.what();
    }
    if (r.existing) {
      EXPECT_EQ(readFileBytes(tmp / r.existing), textBytes("kept")) << r.name;
      // Must come before expectNothingLeft, which would count the "a.*" file placed here as a
      // leftover, and before the next case, which would be refused because of it.
      fs::remove(tmp / r.existing);
    }
    expectNothingLeft(r.name);
  }
}

TEST_F(VolumeFailureTest, DeletingAndChangingASetAreRefused) {
  ASSERT_EQ(add({big}), 1);
  const std::string last = zip.ZipName();
  const Bytes before = readFileBytes(last);
  // A second component, aimed at the last volume, meets the set as a later run would, without any
  // state from the run that wrote it.
  engine::TLMZip other;
  other.SetZipName(last);
  other.FilesList = {file("src/more.txt", "more")};
  EXPECT_THROW(other.Zip(), engine::EZipError);
  // DeleteEntries takes its names from the same FilesList that Zip() reads its sources from.
  other.FilesList = {"big.bin"};
  EXPECT_THROW(other.DeleteEntries(), engine::EZipError);
  EXPECT_EQ(readFileBytes(last), before);
  // leftovers() would not do here: the volumes of the intact set are meant to stay.
  EXPECT_TRUE(tempFiles(tmp.path()).empty());
}

}  // namespace
}  // namespace lmzip::testing
