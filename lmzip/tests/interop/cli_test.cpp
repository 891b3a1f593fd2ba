// lmzip-cli from the outside: exit statuses, error lines, listing, patterns, overwrite options.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>

#include "support/test_data.h"

namespace lmzip::testing {
namespace {

namespace fs = std::filesystem;

const std::string kCli = std::string(LMZIP_BIN_DIR) + "/lmzip-cli";

class CliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    writeFileText(tmp / "src/a.txt", "alpha\n");
    writeFileText(tmp / "src/dir/b.TXT", "beta\n");
    writeFileText(tmp / "src/c.doc", "gamma\n");
    archive = (tmp / "t.zip").string();
    ASSERT_EQ(runProgram({"zip", "-q", "-r", archive, "."}, tmp / "src"), 0);
  }
  int cli(const std::vector<std::string>& args, std::string* output = nullptr) {
    std::vector<std::string> argv = {kCli};
    argv.insert(argv.end(), args.begin(), args.end());
    std::string text;
    int rc = runProgram(argv, {}, &text);
    if (output) *output = text;
    return rc;
  }
  TempDir tmp;
  std::string archive;
};

TEST_F(CliTest, UsageAndArchiveErrorsExitTwo) {
  struct Case { std::vector<std::string> args; int status; const char* says; };
  const Case cases[] = {
      {{}, 2, "no command given"},
      {{"frobnicate", "x.zip"}, 2, "unknown command"},
      {{"list"}, 2, "no archive given"},
      {{"extract", "x.zip", "-o", "sometimes"}, 2, "unknown overwrite mode"},
      {{"list", "/nonexistent/none.zip"}, 2, "/nonexistent/none.zip"},
      {{"--help"}, 0, "usage:"},
  };
  for (const auto& c : cases) {
    std::string out;
    EXPECT_EQ(cli(c.args, &out), c.status) << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << out;
  }
  writeFileText(tmp / "not.zip", "this is no archive at all");
  std::string out;
  EXPECT_EQ(cli({"list", (tmp / "not.zip").string()}, &out), 2);
  EXPECT_NE(out.find("Not a valid zip file!"), std::string::npos) << out;
}

TEST_F(CliTest, ListShowsColumns) {
  std::string out;
  ASSERT_EQ(cli({"list", archive}, &out), 0);
  EXPECT_NE(out.find("Filename"), std::string::npos);
  EXPECT_NE(out.find("b.TXT"), std::string::npos);
  EXPECT_NE(out.find("dir/"), std::string::npos);
  EXPECT_NE(out.find("entries"), std::string::npos);
}

TEST_F(CliTest, ListKeepsColumnsAlignedForNonAsciiNames) {
  writeFileText(tmp / "src/gr\xC3\xBC\xC3\x9F" "e.txt", "utf-8 name\n");
  ASSERT_EQ(runProgram({"zip", "-q", "-r", archive, "."}, tmp / "src"), 0);
  std::string out;
  ASSERT_EQ(cli({"list", archive}, &out), 0) << out;
  ASSERT_NE(out.find("gr\xC3\xBC\xC3\x9F" "e.txt"), std::string::npos) << out;
  // The date column starts at the same character (not byte) column on every entry line.
  const std::regex date(R"(\d\d/\d\d/\d{4})");
  std::set<size_t> columns;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (!std::regex_search(line, m, date)) continue;
    size_t chars = 0;
    for (size_t i = 0; i < static_cast<size_t>(m.position(0)); ++i)
      chars += (static_cast<unsigned char>(line[i]) & 0xC0) != 0x80;
    columns.insert(chars);
  }
  EXPECT_EQ(columns.size(), 1u) << out;
}

TEST_F(CliTest, PatternsChooseEntries) {
  const std::string dest = (tmp / "out").string();
  std::string out;
  ASSERT_EQ(cli({"extract", archive, "-d", dest, "-j", "*.txt"}, &out), 0) << out;
  EXPECT_TRUE(fs::exists(tmp / "out/a.txt"));
  EXPECT_TRUE(fs::exists(tmp / "out/b.TXT"));  // -j junks the stored path
  EXPECT_FALSE(fs::exists(tmp / "out/c.doc"));
  EXPECT_EQ(cli({"extract", archive, "-d", dest, "*.pdf"}, &out), 1);
  EXPECT_NE(out.find("no entry matches"), std::string::npos) << out;
}

TEST_F(CliTest, ExistingFilesAndOverwriteOption) {
  const std::string dest = (tmp / "out").string();
  writeFileText(tmp / "out/a.txt", "mine\n");
  std::string out;
  EXPECT_EQ(cli({"extract", archive, "-d", dest}, &out), 1);  // default: never overwrite
  EXPECT_NE(out.find("a.txt: skipped: target exists"), std::string::npos) << out;
  EXPECT_EQ(readFileBytes(tmp / "out/a.txt"), Bytes({'m', 'i', 'n', 'e', '\n'}));
  EXPECT_EQ(cli({"extract", archive, "-d", dest, "-o", "always"}, &out), 0) << out;
  EXPECT_EQ(readFileBytes(tmp / "out/a.txt"), Bytes({'a', 'l', 'p', 'h', 'a', '\n'}));
  EXPECT_TRUE(fs::exists(tmp / "out/dir/b.TXT"));
}

TEST_F(CliTest, CorruptEntryFailsTestWithEntryName) {
  const std::string stored = (tmp / "stored.zip").string();
  ASSERT_EQ(runProgram({"zip", "-q", "-0", stored, "a.txt"}, tmp / "src"), 0);
  Bytes zip = readFileBytes(stored);
  const std::string text(zip.begin(), zip.end());
  const size_t at = text.find("alpha");
  ASSERT_NE(at, std::string::npos);
  zip[at + 1] ^= 0xFF;  // one byte of the stored data
  writeFileBytes(tmp / "bad.zip", zip);
  std::string out;
  EXPECT_EQ(cli({"test", (tmp / "bad.zip").string()}, &out), 1);
  EXPECT_NE(out.find("a.txt"), std::string::npos) << out;
}

}  // namespace
}  // namespace lmzip::testing
