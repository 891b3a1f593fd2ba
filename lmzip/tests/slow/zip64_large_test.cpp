// A 5 GiB file through Zip64 for real: a sparse input (made with truncate, no disk space taken)
// stored, so that the entry behind it and the central directory lie beyond 4 GiB, and deflated,
// so that only its sizes need Zip64. The archives pass unzip -t and 7zz t and extract through the
// engine, which checks their CRC-32 and sizes. Needs about 10 GB of free space in $TMPDIR.
#include <gtest/gtest.h>

#include <filesystem>

#include "lmzip/engine/archive/lmunzip.h"
#include "lmzip/engine/archive/lmzip.h"
#include "support/test_data.h"

namespace lmzip::testing {
namespace {

namespace fs = std::filesystem;
constexpr uint64_t kBig = 5ull << 30;

TEST(Zip64LargeTest, FiveGiBSparseFileRoundTrips) {
  TempDir tmp;
  const fs::path src = tmp / "src";
  fs::create_directories(src);
  std::string output;
  ASSERT_EQ(runProgram({"truncate", "-s", std::to_string(kBig), (src / "a-big.bin").string()}, {}, &output), 0)
      << output;
  writeFileText(src / "b-after.txt", "behind the big one\n");
  for (const int level : {0, 1}) {
    SCOPED_TRACE(level);
    const fs::path archive = tmp / ("big" + std::to_string(level) + ".zip");
    engine::TLMZip zip;
    zip.SetZipName(archive.string());
    zip.SetRootDir(src.string());
    zip.PackLevel = level;
    zip.FilesList = {src.string() + "/*"};
    ASSERT_EQ(zip.Zip(), 2);
    EXPECT_EQ(runProgram({"unzip", "-tqq", archive.string()}, {}, &output), 0) << output;
    EXPECT_EQ(runProgram({"7zz", "t", "-bso0", "-bsp0", archive.string()}, {}, &output), 0) << output;
    engine::TLMUnZip reader;
    reader.SetZipName(archive.string());
    reader.ReadZip();
    ASSERT_EQ(reader.Count(), 2);
    EXPECT_EQ(reader.Entry(0).UncompressedSize, kBig);
    if (level == 0) {
      EXPECT_GT(reader.Entry(1).LocalHeaderOffset, kBig);
    }
    for (int i = 0; i < 2; ++i) {
      std::string problem;
      EXPECT_TRUE(reader.TestEntry(i, problem)) << problem;
    }
    fs::remove(archive);
  }
}

}  // namespace
}  // namespace lmzip::testing
