// Archives made on this machine by Info-ZIP zip, 7-Zip and Python's zipfile are extracted by
// lmzip-cli byte-identical to their sources.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "support/test_data.h"

namespace lmzip::testing {
namespace {

namespace fs = std::filesystem;

const std::string kCli = std::string(LMZIP_BIN_DIR) + "/lmzip-cli";

// Relative path -> contents ("<dir>" for directories) of a whole tree.
std::map<std::string, Bytes> snapshot(const fs::path& root) {
  std::map<std::string, Bytes> out;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const std::string rel = fs::relative(it->path(), root).string();
    if (it->is_directory()) out[rel + "/"] = {};
    else out[rel] = readFileBytes(it->path());
  }
  return out;
}

class PeerInteropTest : public ::testing::Test {
 protected:
  void SetUp() override {
    src = tmp / "src";
    writeFileBytes(src / "text.txt", sampleData("text", 200000));
    writeFileBytes(src / "random.bin", sampleData("random", 70000));
    writeFileBytes(src / "zeros.bin", sampleData("zeros", 300000));
    writeFileBytes(src / "empty.txt", {});
    writeFileBytes(src / "sub/deeper/binary.dat", sampleData("binary", 12345));
    writeFileText(src / "gr\xC3\xBC\xC3\x9F" "e-\xD1\x82\xD0\xB5\xD1\x81\xD1\x82.txt", "non-ASCII name\n");
    fs::create_directories(src / "emptydir");
  }

  // Extracts `archive` with lmzip-cli into a fresh folder and compares it with `expected`.
  void expectExtractsTo(const fs::path& archive, const fs::path& expected, const std::vector<std::string>& extra = {}) {
    const fs::path out = tmp / ("out-" + archive.stem().string());
    std::vector<std::string> argv = {kCli, "extract", archive.string(), "-d", out.string(), "-p"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    std::string output;
    ASSERT_EQ(runProgram(argv, {}, &output), 0) << archive << "\n" << output;
    const auto want = snapshot(expected);
    const auto got = snapshot(out);
    for (const auto& [name, data] : want) {
      auto it = got.find(name);
      ASSERT_NE(it, got.end()) << archive << ": missing " << name;
      EXPECT_TRUE(it->second == data) << archive << ": " << name << " differs";
    }
    EXPECT_EQ(got.size(), want.size()) << archive;
    std::string testOutput;
    std::vector<std::string> test = {kCli, "test", archive.string()};
    test.insert(test.end(), extra.begin(), extra.end());
    EXPECT_EQ(runProgram(test, {}, &testOutput), 0) << testOutput;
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
  EXPECT_EQ(runProgram({kCli, "extract", archive.string(), "-d", (tmp / "nopw").string(), "-P", "wrong"}, {}, &output), 1);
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
  ASSERT_EQ(runProgram({"7zz", "a", "-tzip", "-mem=ZipCrypto", "-pSecret7", "-bso0", "-bsp0", crypt.string(), "."}, src), 0);
  expectExtractsTo(crypt, src, {"-P", "Secret7"});
}

TEST_F(PeerInteropTest, PythonZipfileStoredDeflatedAndStreamed) {
  const fs::path archive = tmp / "py.zip";
  const char* script = R"(
import os, sys, zipfile
src, out = sys.argv[1], sys.argv[2]
with zipfile.ZipFile(out, 'w') as z:
    for root, dirs, files in os.walk(src):
        for d in dirs:
            p = os.path.join(root, d)
            z.write(p, os.path.relpath(p, src))
        for i, f in enumerate(sorted(files)):
            p = os.path.join(root, f)
            rel = os.path.relpath(p, src)
            if i % 3 == 0:
                z.write(p, rel, compress_type=zipfile.ZIP_STORED)
            elif i % 3 == 1:
                z.write(p, rel, compress_type=zipfile.ZIP_DEFLATED, compresslevel=9)
            else:  # written through a stream: sizes in a data descriptor
                with open(p, 'rb') as fin, z.open(zipfile.ZipInfo(rel), 'w') as fout:
                    fout.write(fin.read())
)";
  std::string output;
  ASSERT_EQ(runProgram({"python3", "-c", script, src.string(), archive.string()}, {}, &output), 0) << output;
  expectExtractsTo(archive, src);
}

// An archive behind a stub whose offsets were not adjusted (a self-extractor made without
// "zip -A") is read by rebuilding its directory from the local headers. The names must come out
// as from the central directory: Python marks UTF-8 names with flag bit 11, Info-ZIP zip on Linux
// stores them as they are from a Unix host.
TEST_F(PeerInteropTest, PrefixedArchivesKeepUtf8Names) {
  const fs::path infoZip = tmp / "iz.zip", python = tmp / "py.zip";
  ASSERT_EQ(runProgram({"zip", "-q", "-r", infoZip.string(), "."}, src), 0);
  const char* script = R"(
import os, sys, zipfile
src, out = sys.argv[1], sys.argv[2]
with zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED) as z:
    for root, dirs, files in os.walk(src):
        for name in sorted(dirs) + sorted(files):
            p = os.path.join(root, name)
            z.write(p, os.path.relpath(p, src))
)";
  std::string output;
  ASSERT_EQ(runProgram({"python3", "-c", script, src.string(), python.string()}, {}, &output), 0) << output;
  for (const fs::path& archive : {infoZip, python}) {
    Bytes prefixed(5000, 'S');
    const Bytes zip = readFileBytes(archive);
    prefixed.insert(prefixed.end(), zip.begin(), zip.end());
    const fs::path stubbed = tmp / ("stub-" + archive.filename().string());
    writeFileBytes(stubbed, prefixed);
    expectExtractsTo(stubbed, src);
  }
}

// Archives written by lmzip-cli's peers are only half the story; the reverse direction (peers
// reading the engine's archives) belongs to the writer.

}  // namespace
}  // namespace lmzip::testing
