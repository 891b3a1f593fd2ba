// An archive of more than 5 GiB through a pipe both ways, without a byte of it on disk: lmzip-cli
// add - writes a sparse 5 GiB file (stored, so that the run stays short) front to back, and
// lmzip-cli test - reads it front to back. Both keep their memory small whatever the size: their
// peak resident sets (GNU time's %M) stay under 64 MB.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/test_data.h"

namespace lmzip::testing {
namespace {

namespace fs = std::filesystem;
constexpr uint64_t kBig = 5ull << 30;
constexpr long kMaxResidentKb = 64 * 1024;

long residentKbIn(const fs::path& timeOutput) {
  std::ifstream in(timeOutput);
  long kb = -1;
  in >> kb;
  return kb;
}

TEST(PipeMemoryTest, FiveGiBThroughAPipeKeepsMemoryFlat) {
  if (!fs::exists("/usr/bin/time")) GTEST_SKIP() << "GNU time is not installed (scripts/deps.sh installs it)";
  TempDir tmp;
  const fs::path big = tmp / "big.bin", addRss = tmp / "add.rss", testRss = tmp / "test.rss";
  std::string output;
  ASSERT_EQ(runProgram({"truncate", "-s", std::to_string(kBig), big.string()}, {}, &output), 0) << output;
  const std::string cli = std::string(LMZIP_BIN_DIR) + "/lmzip-cli";
  // Results of add go to stderr; test's go to stdout (in `output`).
  const std::string line =
      "/usr/bin/time -o \"$2\" -f %M \"$1\" add - -0 \"$4\" 2>/dev/null | /usr/bin/time -o \"$3\" -f %M \"$1\" test -";
  const int status =
      runProgram({"sh", "-c", line, "sh", cli, addRss.string(), testRss.string(), big.string()}, tmp.path(), &output);
  EXPECT_EQ(status, 0) << output;
  EXPECT_NE(output.find("No errors detected in - (1 entries)"), std::string::npos) << output;
  const long addKb = residentKbIn(addRss), testKb = residentKbIn(testRss);
  EXPECT_GT(addKb, 0);
  EXPECT_GT(testKb, 0);
  EXPECT_LT(addKb, kMaxResidentKb) << "add - kept " << addKb << " KB";
  EXPECT_LT(testKb, kMaxResidentKb) << "test - kept " << testKb << " KB";
  std::printf("peak resident set: add - %ld KB, test - %ld KB\n", addKb, testKb);
}

}  // namespace
}  // namespace lmzip::testing
