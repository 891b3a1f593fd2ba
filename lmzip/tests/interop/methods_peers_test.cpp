// Archives in the methods other tools write into zip (7-Zip: Deflate64, bzip2, LZMA, xz; Python's
// zipfile: bzip2, LZMA) are extracted and tested by lmzip-cli byte-identical to their sources;
// PPMd, which the engine does not read, is refused by name and leaves no file. The other way
// round, what `lmzip-cli add --method` writes passes `7zz t` and extracts identically with 7-Zip,
// Python's zipfile (bzip2, LZMA) and Info-ZIP unzip (bzip2).
#include <gtest/gtest.h>

#include <filesystem>

#include "interop/peer_util.h"
#include "support/test_data.h"

namespace lmzip::testing {
namespace {

namespace fs = std::filesystem;

class MethodPeersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    src = tmp / "src";
    makeSampleTree(src);
    // Repeats 40 KB and more apart, longer than 258 bytes: Deflate64's long distances and lengths.
    Bytes far = sampleData("random", 50000, 3);
    const Bytes copy = far;
    far.insert(far.end(), copy.begin(), copy.end());
    far.insert(far.end(), copy.begin(), copy.begin() + 20000);
    writeFileBytes(src / "far-repeats.bin", far);
    writeFileBytes(src / "big-text.txt", sampleData("text", 300000));
  }

  TempDir tmp;
  fs::path src;
};

TEST_F(MethodPeersTest, SevenZipMethodsExtractIdentically) {
  for (const char* method : {"Deflate64", "BZip2", "LZMA", "xz"}) {
    SCOPED_TRACE(method);
    const fs::path archive = tmp / (std::string(method) + ".zip");
    ASSERT_EQ(
        runProgram({"7zz", "a", "-tzip", std::string("-mm=") + method, "-bso0", "-bsp0", archive.string(), "."}, src),
        0);
    expectExtractsTo(archive, src, tmp / ("out-" + std::string(method)));
  }
  // LZMA with its end marker written as well (flag bit 1), and AES around bzip2.
  const fs::path eos = tmp / "lzma-eos.zip";
  ASSERT_EQ(runProgram({"7zz", "a", "-tzip", "-mm=LZMA:eos", "-bso0", "-bsp0", eos.string(), "."}, src), 0);
  expectExtractsTo(eos, src, tmp / "out-eos");
  const fs::path aes = tmp / "bzip2-aes.zip";
  ASSERT_EQ(
      runProgram({"7zz", "a", "-tzip", "-mm=BZip2", "-mem=AES256", "-pSecret7", "-bso0", "-bsp0", aes.string(), "."},
                 src),
      0);
  expectExtractsTo(aes, src, tmp / "out-aes", {"-P", "Secret7"});
}

TEST_F(MethodPeersTest, PythonBzip2AndLzmaExtractIdentically) {
  const char* script = R"(
import os, sys, zipfile
src, out, kind = sys.argv[1], sys.argv[2], sys.argv[3]
method = {'bzip2': zipfile.ZIP_BZIP2, 'lzma': zipfile.ZIP_LZMA}[kind]
with zipfile.ZipFile(out, 'w', method) as z:
    for root, dirs, files in os.walk(src):
        for name in dirs + sorted(files):
            p = os.path.join(root, name)
            z.write(p, os.path.relpath(p, src))
)";
  for (const char* kind : {"bzip2", "lzma"}) {
    SCOPED_TRACE(kind);
    const fs::path archive = tmp / (std::string("py-") + kind + ".zip");
    std::string output;
    ASSERT_EQ(runProgram({"python3", "-c", script, src.string(), archive.string(), kind}, {}, &output), 0) << output;
    expectExtractsTo(archive, src, tmp / ("out-py-" + std::string(kind)));
  }
}

TEST_F(MethodPeersTest, PpmdIsRefusedByNameAndWritesNothing) {
  const fs::path archive = tmp / "ppmd.zip";
  ASSERT_EQ(runProgram({"7zz", "a", "-tzip", "-mm=PPMd", "-bso0", "-bsp0", archive.string(), "big-text.txt"}, src), 0);
  const fs::path out = tmp / "out-ppmd";
  for (const char* command : {"extract", "test"}) {
    std::string output;
    std::vector<std::string> args = {cliPath(), command, archive.string()};
    if (std::string(command) == "extract") args.insert(args.end(), {"-d", out.string()});
    EXPECT_EQ(runProgram(args, {}, &output), 1) << command;
    EXPECT_NE(output.find("PPMd, method 98"), std::string::npos) << command << ": " << output;
  }
  EXPECT_FALSE(fs::exists(out / "big-text.txt"));
}

TEST_F(MethodPeersTest, WrittenMethodsOpenInThePeers) {
  const char* pythonExtract = R"(
import sys, zipfile
zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])
)";
  struct Case {
    const char* method;
    std::vector<std::string> options;
    bool python;  // Python's zipfile reads it
    bool unzip;   // Info-ZIP unzip reads it
  };
  const Case cases[] = {
      {"zstd", {}, false, false},
      {"zstd", {"--level", "19"}, false, false},
      {"xz", {"-1"}, false, false},
      {"lzma", {}, true, false},
      {"bzip2", {"-9"}, true, true},
      {"zstd", {"-P", "pw", "--aes"}, false, false},
      {"lzma", {"-P", "pw", "--aes"}, false, false},
  };
  for (const Case& c : cases) {
    std::string what = c.method;
    for (const auto& o : c.options) what += " " + o;
    SCOPED_TRACE(what);
    const fs::path archive = tmp / "written.zip";
    fs::remove(archive);
    std::vector<std::string> add = {cliPath(),    "add", archive.string(), "-r",    "-R",
                                    src.string(), ".",   "--method",       c.method};
    add.insert(add.end(), c.options.begin(), c.options.end());
    std::string output;
    ASSERT_EQ(runProgram(add, {}, &output), 0) << output;
    const bool encrypted = c.options.size() > 1 && c.options[0] == "-P";
    const std::string password = encrypted ? "-ppw" : "-p";
    EXPECT_EQ(runProgram({"7zz", "t", password, "-bso0", "-bsp0", archive.string()}, {}, &output), 0) << output;
    const fs::path out7 = tmp / "out-7zz";
    fs::remove_all(out7);
    ASSERT_EQ(runProgram({"7zz", "x", password, "-bso0", "-bsp0", "-o" + out7.string(), archive.string()}, {}, &output),
              0);
    EXPECT_EQ(snapshot(out7), snapshot(src));
    if (c.python) {
      const fs::path outPy = tmp / "out-py";
      fs::remove_all(outPy);
      ASSERT_EQ(runProgram({"python3", "-c", pythonExtract, archive.string(), outPy.string()}, {}, &output), 0)
          << output;
      EXPECT_EQ(snapshot(outPy), snapshot(src));
    }
    if (c.unzip) {
      EXPECT_EQ(runProgram({"unzip", "-tq", archive.string()}, {}, &output), 0) << output;
    }
    expectExtractsTo(archive, src, tmp / "out-lmzip",
                     encrypted ? std::vector<std::string>{"-P", "pw"} : std::vector<std::string>{});
    fs::remove_all(tmp / "out-lmzip");
  }
}

// Volumes of a set in a library method are read back whole.
TEST_F(MethodPeersTest, SplitSetInXz) {
  const fs::path archive = tmp / "set.zip";
  std::string output;
  ASSERT_EQ(runProgram(
                {cliPath(), "add", archive.string(), "-r", "-R", src.string(), ".", "--method", "xz", "--split", "64k"},
                {}, &output),
            0)
      << output;
  int volumes = 0;
  while (fs::exists(tmp / ("set.00" + std::to_string(volumes + 1)))) ++volumes;
  ASSERT_GE(volumes, 2);
  expectExtractsTo(tmp / ("set.00" + std::to_string(volumes)), src, tmp / "out-set");
}

}  // namespace
}  // namespace lmzip::testing
