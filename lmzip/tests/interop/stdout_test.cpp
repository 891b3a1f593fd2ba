// extract -p: the entries' data on standard output, byte for byte what `unzip -p` writes (also
// with the archive read from a pipe), and nothing else there; problems on standard error.
#include <gtest/gtest.h>

#include <filesystem>

#include "interop/peer_util.h"
#include "support/test_data.h"

namespace lmzip::testing {
namespace {

namespace fs = std::filesystem;

class StdoutTest : public SampleTreeTest {};

TEST_F(StdoutTest, SameBytesAsUnzipForPeerArchives) {
  struct Case {
    const char* name;
    std::vector<std::string> make;  // run in src, with the archive's path last
    std::vector<std::string> password;
  };
  const Case cases[] = {
      {"stored", {"zip", "-q", "-r", "-0"}, {}},
      {"deflated", {"zip", "-q", "-r", "-9"}, {}},
      {"encrypted", {"zip", "-q", "-r", "-P", "pw 1"}, {"-P", "pw 1"}},
      {"7zz", {"7zz", "a", "-tzip", "-bso0", "-bsp0"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path archive = tmp / (std::string(c.name) + ".zip");
    std::vector<std::string> make = c.make;
    make.push_back(archive.string());
    make.push_back(".");
    ASSERT_EQ(runProgram(make, src), 0);
    // Whole archive, and a pattern choosing part of it (unzip's patterns are case-sensitive,
    // these names are lower case).
    const std::vector<std::vector<std::string>> choices = {{}, {"*.txt", "sub/*"}};
    for (const auto& patterns : choices) {
      std::vector<std::string> unzip = {"unzip", "-p"};
      unzip.insert(unzip.end(), c.password.begin(), c.password.end());
      unzip.push_back(archive.string());
      unzip.insert(unzip.end(), patterns.begin(), patterns.end());
      std::vector<std::string> ours = {cliPath(), "extract", archive.string(), "-p"};
      ours.insert(ours.end(), c.password.begin(), c.password.end());
      ours.insert(ours.end(), patterns.begin(), patterns.end());
      const ProgramRun peer = runWithStreams(unzip);
      ASSERT_EQ(peer.status, 0) << peer.err;
      // The archive named, and the archive read from a pipe (-).
      std::vector<std::string> piped = ours;
      piped[2] = "-";
      for (const ProgramRun& run : {runWithStreams(ours), runWithStreams(piped, {}, archive)}) {
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_GT(run.out.size(), 0u);
        EXPECT_TRUE(run.out == peer.out) << run.out.size() << " bytes, unzip -p gives " << peer.out.size();
      }
    }
  }
}

TEST_F(StdoutTest, Zip64StreamedEntriesAsUnzip) {
  const fs::path archive = tmp / "py64.zip";
  std::string output;
  ASSERT_EQ(pythonZipTree(src, archive, true, &output), 0) << output;
  const ProgramRun peer = runWithStreams({"unzip", "-p", archive.string()});
  const ProgramRun run = runWithStreams({cliPath(), "extract", archive.string(), "-p"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(run.out == peer.out) << run.out.size() << " vs " << peer.out.size();
}

TEST_F(StdoutTest, ProblemsGoToStderrOnly) {
  const fs::path archive = tmp / "a.zip";
  ASSERT_EQ(runProgram({"zip", "-q", "-r", "-P", "right", archive.string(), "."}, src), 0);
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* says;  // on stderr
  };
  const Case cases[] = {
      {{"-P", "wrong"}, 1, "password"},
      {{"-P", "right", "no-such-*"}, 1, "no entry matches"},
      {{"-d", "out"}, 2, "-p and -d exclude each other"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> argv = {cliPath(), "extract", archive.string(), "-p"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const ProgramRun run = runWithStreams(argv, tmp.path());
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_EQ(run.out.find("lmzip-cli"), std::string::npos) << "a message on stdout: " << run.out.substr(0, 200);
  }
  EXPECT_FALSE(fs::exists(tmp / "out"));
}

TEST_F(StdoutTest, DamagedEntryIsNamedOnStderr) {
  const fs::path archive = tmp / "d.zip";
  ASSERT_EQ(runProgram({"zip", "-q", "-9", archive.string(), "text.txt"}, src), 0);
  Bytes bytes = readFileBytes(archive);
  bytes[30 + 8 + 2000] ^= 0x55;  // inside the deflated data of the only entry
  writeFileBytes(archive, bytes);
  const ProgramRun run = runWithStreams({cliPath(), "extract", archive.string(), "-p"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("text.txt"), std::string::npos) << run.err;
  EXPECT_EQ(run.out.find("lmzip-cli"), std::string::npos);
}

TEST(ArchiveToStdoutTest, PipedArchivePassesThePeers) {
  TempDir tmp;
  const fs::path src = tmp / "src";
  makeSampleTree(src);
  const fs::path archive = tmp / "a.zip";
  std::string output;
  // Through a pipe, as a user runs it; the result lines go to stderr, not into the archive.
  ASSERT_EQ(runProgram({"sh", "-c", "\"$0\" add - -r . 2> \"$1\" | cat > \"$2\"", cliPath(), (tmp / "log").string(),
                        archive.string()},
                       src, &output),
            0)
      << output;
  const Bytes log = readFileBytes(tmp / "log");
  EXPECT_NE(std::string(log.begin(), log.end()).find("adding: text.txt"), std::string::npos);
  EXPECT_EQ(runProgram({"unzip", "-tq", archive.string()}, {}, &output), 0) << output;
  EXPECT_EQ(runProgram({"7zz", "t", archive.string()}, {}, &output), 0) << output;
  EXPECT_EQ(runProgram({"python3", "-m", "zipfile", "-t", archive.string()}, {}, &output), 0) << output;
  expectExtractsTo(archive, src, tmp / "out");
  // Nothing to add: nothing on stdout, the reason on stderr, no temporary folder left.
  const ProgramRun none = runWithStreams({cliPath(), "add", "-", (tmp / "missing").string()});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.out, "");
  EXPECT_NE(none.err.find("missing: no such file"), std::string::npos) << none.err;
  fs::create_directories(tmp / "private");
  for (const std::string& path : {src.string(), (tmp / "missing").string()}) {
    runProgram(
        {"sh", "-c", "TMPDIR=\"$1\" \"$0\" add - \"$2\" > /dev/null", cliPath(), (tmp / "private").string(), path});
  }
  EXPECT_TRUE(fs::is_empty(tmp / "private"));
  const ProgramRun split = runWithStreams({cliPath(), "add", "-", "--split", "64k", src.string()});
  EXPECT_EQ(split.status, 2);
  EXPECT_NE(split.err.find("--split writes files"), std::string::npos) << split.err;
}

TEST(ArchiveToStdoutTest, StandardInputIsStoredAsDash) {
  TempDir tmp;
  writeFileText(tmp / "a.txt", "a file\n");
  const Bytes data = sampleData("text", 100000);
  writeFileBytes(tmp / "input", data);
  // Into a named archive beside a file, and, both ends piped, into an archive on stdout.
  struct Case {
    const char* command;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"\"$0\" add named.zip - a.txt < input > /dev/null", {"-", "a.txt"}},
      {"cat input | \"$0\" add - - 2> /dev/null | cat > piped.zip", {"-"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    std::string output;
    ASSERT_EQ(runProgram({"sh", "-c", c.command, cliPath()}, tmp.path(), &output), 0) << output;
    const fs::path archive =
        tmp / (std::string(c.command).find("named") != std::string::npos ? "named.zip" : "piped.zip");
    const ProgramRun names = runWithStreams(
        {"python3", "-c", "import sys, zipfile; print(' '.join(zipfile.ZipFile(sys.argv[1]).namelist()))",
         archive.string()});
    std::string expected;
    for (const auto& n : c.names) expected += (expected.empty() ? "" : " ") + n;
    EXPECT_EQ(names.out, expected + "\n") << names.err;
    const ProgramRun peer = runWithStreams({"unzip", "-p", archive.string(), "-"});
    EXPECT_TRUE(peer.out == std::string(data.begin(), data.end())) << peer.err;
  }
}

}  // namespace
}  // namespace lmzip::testing
