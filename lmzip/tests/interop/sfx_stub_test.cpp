// Self-extracting archives from the outside: lmzip-cli sfx makes them with the real stub
// lmzip.bin, the produced executables run in private folders (extraction, overwrite modes,
// AutoExtract on a terminal, the target folder, information texts, list and test), and the peer
// tools read them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "interop/peer_util.h"
#include "interop/pty_util.h"
#include "lmzip/engine/archive/lmunzip.h"
#include "lmzip/engine/archive/sfx/sfx_config.h"
#include "lmzip/engine/platform/stream.h"
#include "support/test_data.h"

namespace lmzip::testing {
namespace {

namespace fs = std::filesystem;
using namespace lmzip::engine;

const std::string kStub = std::string(LMZIP_BIN_DIR) + "/lmzip.bin";

// A private folder with the tree "src" packed into "t.zip"; `sfx(...)` makes the executable.
class SfxStubTest : public ::testing::Test {
 protected:
  void SetUp() override {
    makeSampleTree(tmp / "src");
    // Modes and times the extraction must give back (DOS times: even seconds).
    fs::permissions(tmp / "src/random.bin", fs::perms(0600));
    fs::permissions(tmp / "src/sub/deeper/binary.dat", fs::perms(0750));
    std::time_t t = 1600000000;
    for (const auto& e : fs::recursive_directory_iterator(tmp / "src")) {
      if (!e.is_regular_file()) continue;
      struct timespec times[2] = {{t, 0}, {t, 0}};
      utimensat(AT_FDCWD, e.path().c_str(), times, 0);
      t += 86400 + 2;
    }
    std::string out;
    ASSERT_EQ(runProgram({cliPath(), "add", archive.string(), "-r", "."}, tmp / "src", &out), 0) << out;
    original = readFileBytes(archive);
  }
  // Runs lmzip-cli sfx on t.zip with `args`; returns its status.
  int sfx(const std::vector<std::string>& args, std::string* output = nullptr) {
    std::vector<std::string> argv = {cliPath(), "sfx", archive.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    std::string text;
    const int rc = runProgram(argv, tmp.path(), &text);
    if (output) *output = text;
    return rc;
  }
  // Runs `exe` with `args` in the folder `cwd` (made when missing), without a terminal.
  int run(const fs::path& exe, const std::vector<std::string>& args, const fs::path& cwd,
          std::string* output = nullptr) {
    fs::create_directories(cwd);
    std::vector<std::string> argv = {exe.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    std::string text;
    const int rc = runProgram(argv, cwd, &text);
    if (output) *output = text;
    return rc;
  }
  TempDir tmp;
  fs::path archive = tmp / "t.zip";
  fs::path exe = tmp / "t.exe";
  Bytes original;
};

void expectSameFilesModesAndTimes(const fs::path& expected, const fs::path& got) {
  EXPECT_EQ(snapshot(got), snapshot(expected));
  for (const auto& e : fs::recursive_directory_iterator(expected)) {
    if (!e.is_regular_file()) continue;
    const fs::path other = got / fs::relative(e.path(), expected);
    struct stat a, b;
    ASSERT_EQ(stat(e.path().c_str(), &a), 0);
    ASSERT_EQ(stat(other.c_str(), &b), 0) << other;
    EXPECT_EQ(a.st_mode & 07777, b.st_mode & 07777) << other;
    EXPECT_EQ(a.st_mtime, b.st_mtime) << other;
  }
}

TEST_F(SfxStubTest, ExecutableExtractsTheTreeIdenticallyAndLeavesTheArchive) {
  std::string out;
  ASSERT_EQ(sfx({"--auto-extract"}, &out), 0) << out;
  EXPECT_NE(out.find("Self extracting archive created at: " + exe.string()), std::string::npos) << out;
  EXPECT_EQ(readFileBytes(archive), original);
  // Run from another folder, under another name: the program finds itself, not its name.
  fs::create_directories(tmp / "bin");
  fs::copy_file(exe, tmp / "bin/setup");
  ASSERT_EQ(run(tmp / "bin/setup", {}, tmp / "run", &out), 0) << out;
  EXPECT_NE(out.find("Lumora ZIP Self Extracting Archive"), std::string::npos) << out;
  expectSameFilesModesAndTimes(tmp / "src", tmp / "run");
}

// Every method the engine writes is read by the stub as well (it links the same method table).
TEST_F(SfxStubTest, ExtractsEntriesOfEveryWrittenMethod) {
  for (const char* method : {"bzip2", "lzma", "xz", "zstd"}) {
    SCOPED_TRACE(method);
    fs::remove(archive);
    std::string out;
    ASSERT_EQ(runProgram({cliPath(), "add", archive.string(), "-r", ".", "--method", method}, tmp / "src", &out), 0)
        << out;
    ASSERT_EQ(sfx({"--auto-extract"}, &out), 0) << out;
    const fs::path target = tmp / (std::string("run-") + method);
    ASSERT_EQ(run(exe, {}, target, &out), 0) << out;
    expectSameFilesModesAndTimes(tmp / "src", target);
  }
}

TEST_F(SfxStubTest, PeersReadTheExecutable) {
  ASSERT_EQ(sfx({}), 0);                      // t.EXE, no block
  ASSERT_EQ(sfx({"--caption", "peers"}), 0);  // t.exe, with a block
  // 7-Zip looks for an archive behind an executable within the first 8 MiB only. The stub of a
  // release build is a few hundred KB; the sanitizer builds' stub, with its instrumentation and
  // debug information, is larger, and there 7-Zip is not asked.
  const bool sevenZipLooks = fs::file_size(kStub) < (8u << 20);
  for (const fs::path& made : {tmp / "t.EXE", exe}) {
    for (const std::vector<std::string>& peer : {std::vector<std::string>{"unzip", "-l", made.string()},
                                                 {"unzip", "-t", made.string()},
                                                 {"7zz", "t", made.string()},
                                                 {"python3", "-m", "zipfile", "-t", made.string()}}) {
      if (peer[0] == "7zz" && !sevenZipLooks) continue;
      std::string out;
      EXPECT_EQ(runProgram(peer, {}, &out), 0) << peer[0] << " " << peer[1] << " " << made << "\n" << out;
    }
    std::string out;
    ASSERT_EQ(runProgram({"unzip", "-q", "-d", (tmp / ("unzip-" + made.filename().string())).string(), made.string()},
                         {}, &out),
              0)
        << out;
    EXPECT_EQ(snapshot(tmp / ("unzip-" + made.filename().string())), snapshot(tmp / "src"));
  }
}

TEST_F(SfxStubTest, OverwriteModes) {
  struct Case {
    std::vector<std::string> make;                             // sfx settings
    std::vector<std::string> args;                             // the executable's options
    std::vector<std::pair<std::string, std::string>> answers;  // on a terminal, when not empty
    bool replaced;
    int status;
  };
  const Case cases[] = {
      {{"--overwrite", "always"}, {}, {}, true, 0},
      {{"--overwrite", "never"}, {}, {}, false, 1},
      {{"--overwrite", "prompt"}, {}, {}, false, 1},  // no terminal: nobody to ask, the file stays
      {{"--overwrite", "prompt", "--auto-extract"}, {}, {{"Replace existing file", "y"}}, true, 0},
      {{"--overwrite", "prompt", "--auto-extract"}, {}, {{"Replace existing file", "n"}}, false, 1},
      {{"--overwrite", "never"}, {"-o", "always"}, {}, false, 2},  // the archive does not allow it
      {{"--overwrite", "never", "--user-can-change-overwrite"}, {"-o", "always"}, {}, true, 0},
      {{"--overwrite", "always", "--user-can-change-overwrite"}, {"-o", "never"}, {}, false, 1},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE("case " + std::to_string(n));
    ASSERT_EQ(sfx(c.make), 0);
    const fs::path dir = tmp / ("case" + std::to_string(n++));
    writeFileText(dir / "text.txt", "kept\n");
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"-d", dir.string()});
    int status;
    std::string out;
    if (c.answers.empty()) {
      status = run(exe, args, tmp.path(), &out);
    } else {
      std::vector<std::string> argv = {exe.string()};
      argv.insert(argv.end(), args.begin(), args.end());
      const TerminalRun r = runOnTerminal(argv, tmp.path(), c.answers);
      status = r.status;
      out = r.transcript;
    }
    EXPECT_EQ(status, c.status) << out;
    const Bytes text = readFileBytes(dir / "text.txt");
    EXPECT_EQ(text == readFileBytes(tmp / "src/text.txt"), c.replaced) << out;
    if (c.status != 2) {
      EXPECT_EQ(readFileBytes(dir / "random.bin"), readFileBytes(tmp / "src/random.bin")) << out;
    }
  }
}

TEST_F(SfxStubTest, AutoExtractOrAQuestionOnTheTerminal) {
  ASSERT_EQ(sfx({"--info-title", "About", "--info-text", "Read this first.\nSecond line."}), 0);
  TerminalRun r = runOnTerminal({exe.string(), "-d", "asked-no"}, tmp.path(), {{"into asked-no? [Y/n]", "n"}});
  EXPECT_EQ(r.status, 1) << r.transcript;
  EXPECT_NE(r.transcript.find("About"), std::string::npos) << r.transcript;
  EXPECT_NE(r.transcript.find("Read this first.\r\nSecond line."), std::string::npos) << r.transcript;
  EXPECT_FALSE(fs::exists(tmp / "asked-no/text.txt"));
  r = runOnTerminal({exe.string(), "-d", "asked-yes"}, tmp.path(), {{"[Y/n]", "y"}});
  EXPECT_EQ(r.status, 0) << r.transcript;
  EXPECT_TRUE(fs::exists(tmp / "asked-yes/text.txt"));

  ASSERT_EQ(sfx({"--auto-extract"}), 0);
  r = runOnTerminal({exe.string(), "-d", "auto"}, tmp.path());
  EXPECT_EQ(r.status, 0) << r.transcript;
  EXPECT_EQ(r.transcript.find("[Y/n]"), std::string::npos) << r.transcript;
  EXPECT_TRUE(fs::exists(tmp / "auto/text.txt"));
}

TEST_F(SfxStubTest, DefaultPathOptionAndChosenFiles) {
  ASSERT_EQ(sfx({"--default-path", "install/here"}), 0);
  std::string out;
  ASSERT_EQ(run(exe, {}, tmp / "w1", &out), 0) << out;
  EXPECT_EQ(snapshot(tmp / "w1/install/here"), snapshot(tmp / "src"));
  ASSERT_EQ(run(exe, {"-d", "other"}, tmp / "w2", &out), 0) << out;
  EXPECT_EQ(snapshot(tmp / "w2/other"), snapshot(tmp / "src"));
  // Patterns only when the archive lets the user choose.
  EXPECT_EQ(run(exe, {"*.txt"}, tmp / "w3", &out), 2);
  EXPECT_NE(out.find("does not let you choose"), std::string::npos) << out;
  ASSERT_EQ(sfx({"--user-can-choose-files"}), 0);
  ASSERT_EQ(run(exe, {"sub/*"}, tmp / "w4", &out), 0) << out;
  EXPECT_TRUE(fs::exists(tmp / "w4/sub/deeper/binary.dat"));
  EXPECT_FALSE(fs::exists(tmp / "w4/text.txt"));
}

TEST_F(SfxStubTest, ListTestHelpAndABareStub) {
  ASSERT_EQ(sfx({}), 0);
  const fs::path made = tmp / "t.EXE";
  std::string out;
  ASSERT_EQ(run(made, {"--list"}, tmp.path(), &out), 0) << out;
  EXPECT_NE(out.find("sub/deeper/binary.dat"), std::string::npos) << out;
  ASSERT_EQ(run(made, {"--test"}, tmp.path(), &out), 0) << out;
  EXPECT_NE(out.find("No errors detected"), std::string::npos) << out;
  EXPECT_EQ(run(made, {"--help"}, tmp.path(), &out), 0);
  EXPECT_NE(out.find("usage:"), std::string::npos);
  EXPECT_EQ(run(made, {"--bogus"}, tmp.path(), &out), 2);
  EXPECT_EQ(run(kStub, {"--list"}, tmp.path(), &out), 2);
  EXPECT_NE(out.find("no archive is attached"), std::string::npos) << out;
  // A damaged entry: the test finds it, exit status 1.
  Bytes bytes = readFileBytes(made);
  TLMUnZip reader;
  reader.SetZipName(made.string());
  reader.ReadZip();
  for (int i = 0; i < reader.Count(); ++i) {
    const TZipHeaderInfo& e = reader.Entry(i);
    if (e.FullName() == "random.bin")
      bytes[e.LocalHeaderOffset + 30 + e.FilenameLength + e.LocalExtraLength + 100] ^= 0xFF;
  }
  writeFileBytes(tmp / "damaged.exe", bytes);
  fs::permissions(tmp / "damaged.exe", fs::perms(0755));
  EXPECT_EQ(run(tmp / "damaged.exe", {"--test"}, tmp.path(), &out), 1) << out;
}

// The archive appended to the stub without its offsets adjusted (a plain "cat"): the stub finds
// it all the same, through the rebuild from local headers.
TEST_F(SfxStubTest, StubReadsAnArchiveAppendedWithoutAdjustedOffsets) {
  Bytes joined = readFileBytes(kStub);
  joined.insert(joined.end(), original.begin(), original.end());
  writeFileBytes(tmp / "cat.exe", joined);
  fs::permissions(tmp / "cat.exe", fs::perms(0755));
  std::string out;
  ASSERT_EQ(run(tmp / "cat.exe", {}, tmp / "cat", &out), 0) << out;
  EXPECT_EQ(snapshot(tmp / "cat"), snapshot(tmp / "src"));
}

// Entries that would leave the target folder, directly or through a symbolic link already there.
TEST_F(SfxStubTest, NeverWritesOutsideItsTarget) {
  const char* script = R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], 'w') as z:
    z.writestr('../escape.txt', 'up\n')
    z.writestr('/abs/rooted.txt', 'rooted\n')
    z.writestr('link/through.txt', 'through\n')
    z.writestr('fine.txt', 'fine\n')
)";
  ASSERT_EQ(runProgram({"python3", "-c", script, (tmp / "evil.zip").string()}), 0);
  std::string out;
  ASSERT_EQ(runProgram({cliPath(), "sfx", "evil.zip", "--auto-extract"}, tmp.path(), &out), 0) << out;
  fs::create_directories(tmp / "box/target");
  fs::create_directories(tmp / "box/outside");
  fs::create_symlink("../outside", tmp / "box/target/link");
  const int status = run(tmp / "evil.exe", {}, tmp / "box/target", &out);
  EXPECT_EQ(status, 1) << out;  // the entry through the link is refused
  EXPECT_FALSE(fs::exists(tmp / "box/escape.txt"));
  EXPECT_FALSE(fs::exists(tmp / "escape.txt"));
  EXPECT_FALSE(fs::exists("/abs/rooted.txt"));
  EXPECT_FALSE(fs::exists(tmp / "box/outside/through.txt"));
  EXPECT_TRUE(fs::exists(tmp / "box/target/fine.txt"));
  EXPECT_TRUE(fs::exists(tmp / "box/target/escape.txt"));
  EXPECT_TRUE(fs::exists(tmp / "box/target/abs/rooted.txt"));
}

// The largest texts go through a settings file into the executable's block and back.
TEST_F(SfxStubTest, SettingsFileWithTheLargestTextsRoundTrips) {
  const std::string caption(255, 'c'), title(255, 't'), path(255, 'p'), command(255, 'm');
  std::string info;
  while (info.size() < 65535) info += "line of information ";
  info.resize(65535);
  {
    std::ofstream f(tmp / "settings.txt");
    f << "# settings\nCaption=" << caption << "\nInfoTitle=" << title << "\nDefaultPath=" << path
      << "\nCmdLine=" << command << "\nOverwriteMode=never\nAutoExtract=1\nUserCanChooseFiles=yes\n";
  }
  writeFileText(tmp / "info.txt", info);
  std::string out;
  ASSERT_EQ(sfx({"--config", "settings.txt", "--info-file", "info.txt"}, &out), 0) << out;
  const uint64_t stubSize = readFileBytes(kStub).size();
  platform::TFileStream f(exe.string(), platform::TFileStream::ReadOnly);
  TSFXConfig c;
  std::string problem;
  const uint64_t blockSize = 12 + 4 * 255 + 65535;
  ASSERT_EQ(ReadSFXConfig(f, stubSize, stubSize + blockSize, c, problem), SFXConfigPresence::Present) << problem;
  EXPECT_EQ(c.Caption, caption);
  EXPECT_EQ(c.InfoTitle, title);
  EXPECT_EQ(c.DefaultPath, path);
  EXPECT_EQ(c.CmdLine, command);
  EXPECT_EQ(c.InfoText, info);
  EXPECT_EQ(c.OverwriteMode, TsfxOverwriteMode::omNever);
  EXPECT_TRUE(c.AutoExtract);
  EXPECT_TRUE(c.UserCanChooseFiles);
  EXPECT_FALSE(c.UserCanChangeOverwrite);
  // The block written by the extractor's own encoder also serves as a settings file.
  const std::vector<uint8_t> block = EncodeSFXConfig(c);
  writeFileBytes(tmp / "block.bin", Bytes(block.begin(), block.end()));
  ASSERT_EQ(sfx({"--config", "block.bin"}, &out), 0) << out;
  ASSERT_EQ(run(exe, {"--list"}, tmp / "list", &out), 0) << out;
  EXPECT_NE(out.find(caption), std::string::npos);
}

TEST_F(SfxStubTest, BadSettingsAndDamagedBlocksAreClearErrors) {
  Bytes block = [] {
    const std::vector<uint8_t> b = EncodeSFXConfig(TSFXConfig{});
    return Bytes(b.begin(), b.end());
  }();
  Bytes lying = block;
  lying[7] = 0xFF;  // InfoText length 255 more than the block holds
  writeFileBytes(tmp / "lying.bin", lying);
  writeFileText(tmp / "bad.txt", "Caption=ok\nColour=blue\n");
  struct Case {
    std::vector<std::string> args;
    std::string says;
  };
  const Case cases[] = {
      {{"--config", "lying.bin"}, "lying.bin: the configuration block is damaged: its texts need"},
      {{"--config", "bad.txt"}, "bad.txt:2: unknown setting 'Colour'"},
      {{"--config", "missing.txt"}, "missing.txt: cannot be read"},
      {{"--caption", std::string(256, 'x')}, "Caption is 256 bytes long; at most 255 fit"},
      {{"--overwrite", "sometimes"}, "unknown overwrite mode"},
      {{"--stub", "nostub"}, "nostub not found"},
      {{"--caption"}, "needs a text"},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(sfx(c.args, &out), 2) << c.says;
    EXPECT_NE(out.find(c.says), std::string::npos) << out;
  }
  EXPECT_FALSE(fs::exists(exe));
  EXPECT_FALSE(fs::exists(tmp / "t.EXE"));

  // A block damaged inside a made executable: the executable says so and extracts nothing.
  std::string out;
  ASSERT_EQ(sfx({"--caption", "x"}, &out), 0) << out;
  Bytes made = readFileBytes(exe);
  const size_t stubSize = readFileBytes(kStub).size();
  made[stubSize + 4] = 200;  // the caption's length
  writeFileBytes(tmp / "damaged.exe", made);
  fs::permissions(tmp / "damaged.exe", fs::perms(0755));
  EXPECT_EQ(run(tmp / "damaged.exe", {}, tmp / "d", &out), 2);
  EXPECT_NE(out.find("damaged.exe: the configuration block is damaged"), std::string::npos) << out;
  EXPECT_TRUE(fs::is_empty(tmp / "d"));
}

}  // namespace
}  // namespace lmzip::testing
