// Archives written by lmzip-cli add, checked by the peers: Info-ZIP unzip, 7-Zip and Python's
// zipfile test them clean and extract exactly the files that were added (encrypted ones with the
// password), show UTF-8 names, restore modes and times and symbolic links.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "interop/peer_util.h"
#include "support/test_data.h"

namespace lmzip::testing {
namespace {

namespace fs = std::filesystem;

// Runs a program and expects exit status 0, showing its output otherwise.
void expectRuns(const std::vector<std::string>& argv, const std::string& what, const fs::path& cwd = {}) {
  std::string output;
  const int status = runProgram(argv, cwd, &output);
  EXPECT_EQ(status, 0) << what << ": " << argv[0] << "\n" << output;
}

std::string output(const std::vector<std::string>& argv) {
  std::string out;
  runProgram(argv, {}, &out);
  return out;
}

const char* kPythonTest = R"(
import sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
if len(sys.argv) > 2: z.setpassword(sys.argv[2].encode())
bad = z.testzip()
if bad: sys.exit('bad entry: ' + bad)
)";

const char* kPythonExtract = R"(
import sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
if len(sys.argv) > 3: z.setpassword(sys.argv[3].encode())
z.extractall(sys.argv[2])
)";

class WriterPeersTest : public ::testing::Test {
 protected:
  void SetUp() override { makeSampleTree(src); }
  // lmzip-cli add ARCHIVE -r -R src . with `options`.
  void add(const fs::path& archive, const std::vector<std::string>& options) {
    std::vector<std::string> argv = {cliPath(), "add", archive.string(), "-r", "-R", src.string(), "."};
    argv.insert(argv.end(), options.begin(), options.end());
    expectRuns(argv, "lmzip-cli add");
  }
  // Every peer tests the archive clean.
  void expectPeersTest(const fs::path& archive, const std::string& password, const std::string& what) {
    std::vector<std::string> unzip = {"unzip", "-tq"};
    if (!password.empty()) unzip.insert(unzip.end(), {"-P", password});
    unzip.push_back(archive.string());
    expectRuns(unzip, what + ": unzip -t");
    std::vector<std::string> sevenZip = {"7zz", "t", archive.string()};
    if (!password.empty()) sevenZip.push_back("-p" + password);
    expectRuns(sevenZip, what + ": 7zz t");
    std::vector<std::string> python = {"python3", "-c", kPythonTest, archive.string()};
    if (!password.empty()) python.push_back(password);
    expectRuns(python, what + ": zipfile.testzip");
  }
  // Every peer extracts exactly `expected` (a snapshot of a tree).
  void expectPeersExtract(const fs::path& archive, const std::string& password,
                          const std::map<std::string, Bytes>& expected, const std::string& what) {
    const fs::path base = tmp / ("out" + std::to_string(++runs));
    fs::create_directories(base);
    struct Peer {
      const char* name;
      std::vector<std::string> argv;
    };
    std::vector<std::string> unzip = {"unzip", "-q"};
    if (!password.empty()) unzip.insert(unzip.end(), {"-P", password});
    unzip.insert(unzip.end(), {archive.string(), "-d", (base / "unzip").string()});
    std::vector<std::string> sevenZip = {"7zz", "x", "-y", archive.string(), "-o" + (base / "7zz").string()};
    if (!password.empty()) sevenZip.push_back("-p" + password);
    std::vector<std::string> python = {"python3", "-c", kPythonExtract, archive.string(), (base / "python").string()};
    if (!password.empty()) python.push_back(password);
    for (const Peer& peer : {Peer{"unzip", unzip}, Peer{"7zz", sevenZip}, Peer{"python", python}}) {
      expectRuns(peer.argv, what + ": " + peer.name + " extracts");
      EXPECT_TRUE(snapshot(base / peer.name) == expected) << what << ": " << peer.name << " extracted other files";
    }
  }

  TempDir tmp;
  fs::path src = tmp / "src";
  int runs = 0;
};

TEST_F(WriterPeersTest, EveryLevelTestsCleanAndExtractsIdentically) {
  const auto expected = snapshot(src);
  for (int level = 0; level <= 9; ++level) {
    const fs::path archive = tmp / ("level" + std::to_string(level) + ".zip");
    add(archive, {"-" + std::to_string(level)});
    const std::string what = "level " + std::to_string(level);
    expectPeersTest(archive, "", what);
    if (level == 0 || level == 1 || level == 6 || level == 9) expectPeersExtract(archive, "", expected, what);
  }
}

TEST_F(WriterPeersTest, EncryptedArchivesOpenWithThePassword) {
  const auto expected = snapshot(src);
  for (const char* level : {"-0", "-6"}) {
    const fs::path archive = tmp / (std::string("encrypted") + level + ".zip");
    add(archive, {level, "-P", "pass word"});
    expectPeersTest(archive, "pass word", std::string("encrypted ") + level);
    expectPeersExtract(archive, "pass word", expected, std::string("encrypted ") + level);
    std::string out;
    EXPECT_NE(runProgram({"unzip", "-tq", "-P", "wrong", archive.string()}, {}, &out), 0) << out;
  }
}

// Files of 4 MiB and more are deflated in 1 MiB chunks joined into one stream: at each alignment
// to the chunk borders (exactly four chunks, a short last chunk of one byte, one byte short of six
// chunks), with a chunk of noise among text, plain and encrypted, the peers read them, and the
// archive is the same whatever the number of threads.
TEST_F(WriterPeersTest, LargeFilesInChunksReadEverywhereAndDoNotDependOnThreads) {
  fs::remove_all(src);
  const Bytes text = sampleData("text", 6u << 20, 3);
  const Bytes noise = sampleData("random", 1u << 20, 4);
  auto part = [&](size_t size) {
    Bytes b(text.begin(), text.begin() + static_cast<ptrdiff_t>(size));
    std::copy(noise.begin(), noise.end(), b.begin() + (2u << 20) + 12345);  // across a chunk border
    return b;
  };
  writeFileBytes(src / "exact.bin", part(4u << 20));
  writeFileBytes(src / "plus-one.bin", part((5u << 20) + 1));
  writeFileBytes(src / "minus-one.bin", part((6u << 20) - 1));
  writeFileText(src / "small.txt", "small\n");
  const auto expected = snapshot(src);
  struct Case {
    const char* what;
    std::vector<std::string> options;
    std::string password;
    bool aes;
  };
  const Case cases[] = {
      {"plain", {}, "", false},
      {"traditional encryption", {"-P", "pw"}, "pw", false},
      {"AES", {"--aes", "-P", "pw"}, "pw", true},
  };
  for (const Case& c : cases) {
    Bytes one;
    for (const char* threads : {"1", "2", "4"}) {
      const fs::path archive = tmp / (std::string("large-") + threads + ".zip");
      std::vector<std::string> options = c.options;
      options.insert(options.end(), {"--threads", threads});
      add(archive, options);
      if (c.password.empty()) {
        // The salt and encryption header are random: only plain archives compare.
        if (one.empty())
          one = readFileBytes(archive);
        else
          EXPECT_TRUE(readFileBytes(archive) == one) << c.what << ", " << threads << " threads";
      }
    }
    const fs::path archive = tmp / "large-2.zip";
    if (c.aes) {
      // Of the peers, 7-Zip alone reads WinZip AES.
      expectRuns({"7zz", "t", archive.string(), "-p" + c.password}, std::string(c.what) + ": 7zz t");
      const fs::path out = tmp / "aes-out";
      expectRuns({"7zz", "x", "-y", archive.string(), "-o" + out.string(), "-p" + c.password}, "7zz x");
      EXPECT_TRUE(snapshot(out) == expected) << c.what;
      continue;
    }
    expectPeersTest(archive, c.password, c.what);
    expectPeersExtract(archive, c.password, expected, c.what);
  }
}

TEST_F(WriterPeersTest, UpdatedAndThinnedArchivesStayValid) {
  const fs::path archive = tmp / "changed.zip";
  add(archive, {});
  // A newer file, a new one, then two entries deleted.
  writeFileText(src / "text.txt", "rewritten\n");
  struct timespec later[2] = {{2000000000, 0}, {2000000000, 0}};
  utimensat(AT_FDCWD, (src / "text.txt").c_str(), later, 0);
  writeFileText(src / "sub/added.txt", "added later\n");
  add(archive, {"-u", "-9"});
  expectRuns({cliPath(), "delete", archive.string(), "zeros.bin", "sub/deeper/*"}, "lmzip-cli delete");
  fs::remove(src / "zeros.bin");
  fs::remove_all(src / "sub/deeper");  // "*" also matches the empty rest of "sub/deeper/"
  const auto expected = snapshot(src);
  expectPeersTest(archive, "", "updated");
  expectPeersExtract(archive, "", expected, "updated");
}

TEST_F(WriterPeersTest, Utf8NamesShowInPeers) {
  const fs::path archive = tmp / "names.zip";
  add(archive, {});
  const std::string name =
      "gr\xC3\xBC\xC3\x9F"
      "e-\xD1\x82\xD0\xB5\xD1\x81\xD1\x82.txt";
  const std::string python = output({"python3", "-c",
                                     "import sys, zipfile\n"
                                     "for i in zipfile.ZipFile(sys.argv[1]).infolist():\n"
                                     "    print(i.filename, i.flag_bits & 0x800)\n",
                                     archive.string()});
  EXPECT_NE(python.find(name + " 2048"), std::string::npos) << python;
  EXPECT_NE(python.find("text.txt 0"), std::string::npos) << python;
  const std::string unzip = output({"unzip", "-Z1", archive.string()});
  EXPECT_NE(unzip.find(name), std::string::npos) << unzip;
}

TEST_F(WriterPeersTest, ModesTimesAndLinksRoundTrip) {
  struct Item {
    const char* rel;
    unsigned mode;
    std::time_t mtime;
  };
  const Item items[] = {{"tool.sh", 0750, 1620284890}, {"private.txt", 0600, 1500000000}, {"locked", 0700, 1400000000}};
  fs::remove_all(src);
  for (const auto& item : items) {
    const fs::path p = src / item.rel;
    if (std::string(item.rel) == "locked")
      fs::create_directories(p);
    else
      writeFileText(p, item.rel);
  }
  fs::create_symlink("tool.sh", src / "link");
  for (const auto& item : items) {
    chmod((src / item.rel).c_str(), item.mode);
    struct timespec t[2] = {{item.mtime, 0}, {item.mtime, 0}};
    utimensat(AT_FDCWD, (src / item.rel).c_str(), t, 0);
  }
  const fs::path archive = tmp / "modes.zip";
  add(archive, {"-y"});
  const std::string python = output({"python3", "-c",
                                     "import sys, zipfile, calendar\n"
                                     "for i in zipfile.ZipFile(sys.argv[1]).infolist():\n"
                                     "    print(i.filename, oct(i.external_attr >> 16))\n",
                                     archive.string()});
  EXPECT_NE(python.find("tool.sh 0o100750"), std::string::npos) << python;
  EXPECT_NE(python.find("locked/ 0o40700"), std::string::npos) << python;
  EXPECT_NE(python.find("link 0o120777"), std::string::npos) << python;
  const fs::path out = tmp / "out";
  fs::create_directories(out);
  expectRuns({"unzip", "-q", archive.string(), "-d", (out / "unzip").string()}, "unzip");
  expectRuns({"7zz", "x", "-y", archive.string(), "-o" + (out / "7zz").string()}, "7zz x");
  for (const char* peer : {"unzip", "7zz"}) {
    for (const auto& item : items) {
      struct stat st;
      ASSERT_EQ(stat((out / peer / item.rel).c_str(), &st), 0) << peer << " " << item.rel;
      EXPECT_EQ(st.st_mode & 0777, item.mode) << peer << " " << item.rel;
      EXPECT_EQ(st.st_mtime, item.mtime) << peer << " " << item.rel;
    }
    EXPECT_TRUE(fs::is_symlink(out / peer / "link")) << peer;
    EXPECT_EQ(fs::read_symlink(out / peer / "link"), "tool.sh") << peer;
  }
}

}  // namespace
}  // namespace lmzip::testing
