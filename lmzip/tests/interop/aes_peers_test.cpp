// WinZip AES with 7-Zip as the peer, both ways: 7zz's AES-128/192/256 archives are listed, tested
// and extracted by lmzip-cli; archives made by `lmzip-cli add --aes` pass `7zz t` and extract
// identically with 7zz; a wrong password and a tampered byte leave nothing behind; adding to a
// 7zz AES archive carries its entries over byte for byte; --aes, extract and test ask for the
// password on a terminal.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "interop/peer_util.h"
#include "interop/pty_util.h"
#include "support/test_data.h"

namespace lmzip::testing {
namespace {

namespace fs = std::filesystem;

class AesPeersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    src = tmp / "src";
    makeSampleTree(src);
  }
  int cli(const std::vector<std::string>& args, std::string* output = nullptr, const fs::path& cwd = {}) {
    std::vector<std::string> argv = {cliPath()};
    argv.insert(argv.end(), args.begin(), args.end());
    return runProgram(argv, cwd, output);
  }
  // 7zz packs the sample tree with `-mem=METHOD` and password PW.
  fs::path sevenZipAes(const std::string& method, const std::string& name) {
    const fs::path archive = tmp / name;
    EXPECT_EQ(
        runProgram({"7zz", "a", "-tzip", "-mem=" + method, "-pPW7-" + method, "-bso0", "-bsp0", archive.string(), "."},
                   src),
        0);
    return archive;
  }
  TempDir tmp;
  fs::path src;
};

TEST_F(AesPeersTest, SevenZipAesArchivesAreReadAtEveryStrength) {
  for (const std::string strength : {"128", "192", "256"}) {
    SCOPED_TRACE(strength);
    const fs::path archive = sevenZipAes("AES" + strength, "7z-aes" + strength + ".zip");
    std::string listing;
    ASSERT_EQ(cli({"list", archive.string()}, &listing), 0) << listing;
    EXPECT_NE(listing.find("AES-" + strength + "/Deflated"), std::string::npos) << listing;
    expectExtractsTo(archive, src, tmp / ("out" + strength), {"-P", "PW7-AES" + strength});
  }
  // 7zz stores what does not shrink: stored entries inside AES too (-mx=0 stores everything).
  const fs::path stored = tmp / "7z-aes-stored.zip";
  ASSERT_EQ(
      runProgram({"7zz", "a", "-tzip", "-mx=0", "-mem=AES256", "-pPW", "-bso0", "-bsp0", stored.string(), "."}, src),
      0);
  std::string listing;
  ASSERT_EQ(cli({"list", stored.string()}, &listing), 0);
  EXPECT_NE(listing.find("AES-256/Stored"), std::string::npos) << listing;
  expectExtractsTo(stored, src, tmp / "out-stored", {"-P", "PW"});
}

TEST_F(AesPeersTest, WrongPasswordExtractsNothing) {
  const fs::path archive = sevenZipAes("AES256", "7z.zip");
  for (const char* command : {"test", "extract"}) {
    std::string output;
    const fs::path out = tmp / "wrong";
    std::vector<std::string> args = {command, archive.string(), "-P", "not the password"};
    if (std::string(command) == "extract") args.insert(args.end(), {"-d", out.string()});
    EXPECT_EQ(cli(args, &output), 1) << output;
    EXPECT_NE(output.find(std::string(command) == "test" ? "wrong password" : "wrong or missing password"),
              std::string::npos)
        << output;
  }
  // The folder is made, but holds no file: not even a temporary one.
  for (const auto& e : fs::recursive_directory_iterator(tmp / "wrong")) {
    EXPECT_TRUE(e.is_directory()) << e.path();
  }
}

TEST_F(AesPeersTest, CliAesArchivesPassSevenZip) {
  for (const char* level : {"-6", "-0"}) {
    SCOPED_TRACE(level);
    const fs::path archive = tmp / (std::string("aes") + level + ".zip");
    std::string output;
    ASSERT_EQ(cli({"add", archive.string(), "--aes", "-P", "Secret 256", level, "-r", "."}, &output, src), 0) << output;
    EXPECT_EQ(runProgram({"7zz", "t", "-pSecret 256", archive.string()}, {}, &output), 0) << output;
    const fs::path out = tmp / (std::string("7z-out") + level);
    ASSERT_EQ(runProgram({"7zz", "x", "-pSecret 256", "-bso0", "-bsp0", "-o" + out.string(), archive.string()}), 0);
    EXPECT_TRUE(snapshot(out) == snapshot(src)) << "7zz extracts other files than were added";
    // 7zz sees AES-256 on every file and agrees that the password matters.
    runProgram({"7zz", "l", "-slt", archive.string()}, {}, &output);
    EXPECT_NE(output.find("Method = AES-256"), std::string::npos) << output;
    EXPECT_NE(runProgram({"7zz", "t", "-pwrong", archive.string()}), 0);
    expectExtractsTo(archive, src, tmp / (std::string("own-out") + level), {"-P", "Secret 256"});
  }
}

TEST_F(AesPeersTest, TamperedByteFailsAuthenticationAndKeepsNoFile) {
  const fs::path archive = tmp / "one.zip";
  ASSERT_EQ(cli({"add", archive.string(), "--aes", "-P", "pw", "-j", (src / "text.txt").string()}), 0);
  Bytes bytes = readFileBytes(archive);
  bytes[bytes.size() / 2] ^= 1;  // inside the entry's encrypted data
  writeFileBytes(archive, bytes);
  std::string output;
  EXPECT_EQ(cli({"test", archive.string(), "-P", "pw"}, &output), 1);
  EXPECT_NE(output.find("authentication code mismatch"), std::string::npos) << output;
  EXPECT_EQ(cli({"extract", archive.string(), "-P", "pw", "-d", (tmp / "out").string()}, &output), 1);
  EXPECT_NE(output.find("authentication code mismatch"), std::string::npos) << output;
  EXPECT_TRUE(fs::is_empty(tmp / "out"));
  // 7zz agrees that the archive is damaged.
  EXPECT_NE(runProgram({"7zz", "t", "-ppw", archive.string()}), 0);
}

TEST_F(AesPeersTest, AddingToSevenZipAesArchiveCarriesItsEntries) {
  const fs::path archive = sevenZipAes("AES256", "update.zip");
  const Bytes before = readFileBytes(archive);
  writeFileText(tmp / "new.txt", "added by lmzip-cli\n");
  std::string output;
  ASSERT_EQ(cli({"add", archive.string(), "--aes", "-P", "PW7-AES256", "-j", (tmp / "new.txt").string()}, &output), 0)
      << output;
  const Bytes after = readFileBytes(archive);
  // 7zz wrote its entries first and its central directory last: every byte up to the directory
  // is still there in front of the new entry.
  const uint8_t central[] = {'P', 'K', 1, 2};
  const auto dir = std::search(before.begin(), before.end(), std::begin(central), std::end(central));
  ASSERT_NE(dir, before.end());
  EXPECT_TRUE(std::equal(before.begin(), dir, after.begin()));
  EXPECT_EQ(runProgram({"7zz", "t", "-pPW7-AES256", archive.string()}, {}, &output), 0) << output;
  writeFileText(src / "new.txt", "added by lmzip-cli\n");
  expectExtractsTo(archive, src, tmp / "out", {"-P", "PW7-AES256"});
}

TEST_F(AesPeersTest, AesAsksForThePasswordOnTheTerminal) {
  const fs::path archive = tmp / "asked.zip";
  TerminalRun add = runOnTerminal({cliPath(), "add", archive.string(), "--aes", "-j", (src / "text.txt").string()},
                                  tmp.path(), {{"Enter password: ", "typed pw"}, {"Verify password: ", "typed pw"}});
  ASSERT_EQ(add.status, 0) << add.transcript;
  EXPECT_EQ(add.transcript.find("typed pw"), std::string::npos) << add.transcript;
  std::string output;
  EXPECT_EQ(runProgram({"7zz", "t", "-ptyped pw", archive.string()}, {}, &output), 0) << output;
  // extract without -P asks; a wrong answer is asked again.
  TerminalRun extract = runOnTerminal({cliPath(), "extract", archive.string(), "-d", "out"}, tmp.path(),
                                      {{"text.txt password: ", "wrong"}, {"text.txt password: ", "typed pw"}});
  EXPECT_EQ(extract.status, 0) << extract.transcript;
  EXPECT_EQ(readFileBytes(tmp / "out/text.txt"), readFileBytes(src / "text.txt"));
  // Without a terminal and without -P: refused before anything is written.
  EXPECT_EQ(cli({"add", (tmp / "none.zip").string(), "--aes", (src / "text.txt").string()}, &output), 2);
  EXPECT_NE(output.find("--aes needs a terminal"), std::string::npos) << output;
  EXPECT_FALSE(fs::exists(tmp / "none.zip"));
}

}  // namespace
}  // namespace lmzip::testing
