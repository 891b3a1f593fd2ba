// Split sets made by Info-ZIP (zip -s) with their volumes renamed to the numbered names the engine
// looks for ("set.001", "set.002", ...; the last one keeps the archive's name): read, tested and
// extracted through lmzip-cli; a missing volume is an error that names it, and nothing of the
// entry that needed it is left behind.
#include <gtest/gtest.h>

#include <filesystem>

#include "interop/peer_util.h"
#include "support/test_data.h"

namespace lmzip::testing {
namespace {

namespace fs = std::filesystem;

TEST(MultiVolumeTest, InfoZipSplitSetRenamedToNumberedVolumesIsRead) {
  TempDir tmp;
  const fs::path src = tmp / "src";
  writeFileBytes(src / "random.bin", sampleData("random", 300000, 3));
  writeFileBytes(src / "text.txt", sampleData("text", 400000, 4));
  std::string output;
  ASSERT_EQ(runProgram({"zip", "-q", "-r", "-s", "64k", (tmp / "set.zip").string(), "."}, src, &output), 0) << output;
  int volumes = 0;
  for (int n = 1; fs::exists(tmp / ("set.z" + std::string(n < 10 ? "0" : "") + std::to_string(n))); ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "set.%03d", n);
    fs::rename(tmp / ("set.z" + std::string(n < 10 ? "0" : "") + std::to_string(n)), tmp / name);
    ++volumes;
  }
  ASSERT_GE(volumes, 4);
  const std::string archive = (tmp / "set.zip").string();
  ASSERT_EQ(runProgram({cliPath(), "test", archive}, {}, &output), 0) << output;
  EXPECT_NE(output.find("No errors detected"), std::string::npos) << output;
  ASSERT_EQ(runProgram({cliPath(), "extract", archive, "-d", (tmp / "out").string()}, {}, &output), 0) << output;
  EXPECT_EQ(snapshot(tmp / "out"), snapshot(src));

  fs::rename(tmp / "set.002", tmp / "away");
  EXPECT_EQ(runProgram({cliPath(), "extract", archive, "-d", (tmp / "out2").string()}, {}, &output), 2) << output;
  EXPECT_NE(output.find("Cannot open " + (tmp / "set.002").string()), std::string::npos) << output;
  for (const auto& [name, data] : snapshot(tmp / "out2")) {
    EXPECT_TRUE(data == readFileBytes(src / name)) << name << ": only whole files";
  }
}

}  // namespace
}  // namespace lmzip::testing
