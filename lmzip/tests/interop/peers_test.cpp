// Archives made on this machine by Info-ZIP zip, 7-Zip and Python's zipfile are extracted by
// lmzip-cli byte-identical to their sources.
#include <gtest/gtest.h>

#include <filesystem>

#include "interop/peer_util.h"
#include "support/test_data.h"

namespace lmzip::testing {
namespace {

namespace fs = std::filesystem;

class PeerInteropTest : public ::testing::Test {
 protected:
  void SetUp() override {
    src = tmp / "src";
    makeSampleTree(src);
  }

  // Extracts `archive` with lmzip-cli into a fresh folder and compares it with `expected`.
  void expectExtractsTo(const fs::path& archive, const fs::path& expected, const std::vector<std::string>& extra = {}) {
    lmzip::testing::expectExtractsTo(archive, expected, tmp / ("out-" + archive.stem().string()), extra);
  }

  TempDir tmp;
  fs::path src;
};

TEST_F(PeerInteropTest, InfoZipEveryLevel) {
  for (int level = 0; level <= 9; ++level) {
    const fs::path archive = tmp / ("zip" + std::to_string(level) + ".zip");
    ASSERT_EQ(runProgram({"zip", "-q", "-r", "-" + std::to_string(level), archive.string(), "."}, src), 0);
    expectExtractsTo(archive, src);
  }
}

TEST_F(PeerInteropTest, InfoZipEncrypted) {
  const fs::path archive = tmp / "zipcrypt.zip";
  ASSERT_EQ(runProgram({"zip", "-q", "-r", "-P", "s3cret pass", archive.string(), "."}, src), 0);
  expectExtractsTo(archive, src, {"-P", "s3cret pass"});
  std::string output;
  EXPECT_EQ(
      runProgram({cliPath(), "extract", archive.string(), "-d", (tmp / "nopw").string(), "-P", "wrong"}, {}, &output),
      1);
  EXPECT_NE(output.find("wrong or missing password"), std::string::npos) << output;
}

TEST_F(PeerInteropTest, InfoZipStreamedInputUsesDataDescriptors) {
  // Input from a pipe: zip cannot seek back, so sizes and CRC follow the data; with -e as well.
  const fs::path plain = tmp / "streamed.zip", crypt = tmp / "streamedcrypt.zip";
  const std::string file = (src / "text.txt").string();
  ASSERT_EQ(runProgram({"sh", "-c", "cat \"$0\" | zip -q \"$1\" -", file, plain.string()}), 0);
  ASSERT_EQ(runProgram({"sh", "-c", "cat \"$0\" | zip -q -P pw \"$1\" -", file, crypt.string()}), 0);
  const fs::path expected = tmp / "expected-stream";
  writeFileBytes(expected / "-", readFileBytes(file));
  expectExtractsTo(plain, expected);
  expectExtractsTo(crypt, expected, {"-P", "pw"});
}

TEST_F(PeerInteropTest, SevenZipLevelsAndZipCrypto) {
  for (const char* level : {"-mx=0", "-mx=1", "-mx=5", "-mx=9"}) {
    const fs::path archive = tmp / (std::string("7z") + (level + 4) + ".zip");
    ASSERT_EQ(runProgram({"7zz", "a", "-tzip", level, "-bso0", "-bsp0", archive.string(), "."}, src), 0);
    expectExtractsTo(archive, src);
  }
  const fs::path crypt = tmp / "7zcrypt.zip";
  ASSERT_EQ(
      runProgram({"7zz", "a", "-tzip", "-mem=ZipCrypto", "-pSecret7", "-bso0", "-bsp0", crypt.string(), "."}, src), 0);
  expectExtractsTo(crypt, src, {"-P", "Secret7"});
}

TEST_F(PeerInteropTest, PythonZipfileStoredDeflatedAndStreamed) {
  const fs::path archive = tmp / "py.zip";
  std::string output;
  ASSERT_EQ(pythonZipTree(src, archive, false, &output), 0) << output;
  expectExtractsTo(archive, src);
}

// An archive behind a stub whose offsets were not adjusted (a self-extractor made without
// "zip -A") is read by rebuilding its directory from the local headers. The names must come out
// as from the central directory: Python marks UTF-8 names with flag bit 11, Info-ZIP zip on Linux
// stores them as they are from a Unix host.
TEST_F(PeerInteropTest, PrefixedArchivesKeepUtf8Names) {
  const fs::path infoZip = tmp / "iz.zip", python = tmp / "py.zip";
  ASSERT_EQ(runProgram({"zip", "-q", "-r", infoZip.string(), "."}, src), 0);
  std::string output;
  ASSERT_EQ(pythonZipTree(src, python, false, &output), 0) << output;
  for (const fs::path& archive : {infoZip, python}) {
    expectExtractsTo(writeBehindStub(archive, tmp / ("stub-" + archive.filename().string())), src);
  }
}

// Archives written by lmzip-cli's peers are only half the story; the reverse direction (peers
// reading the engine's archives) belongs to the writer.

}  // namespace
}  // namespace lmzip::testing
