// lmzip-cli from the outside: exit statuses, error lines, listing, patterns, overwrite options;
// add and delete with their options; passwords and progress on a terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>

#include "interop/pty_util.h"
#include "support/test_data.h"
#include "support/zip_builder.h"

namespace lmzip::testing {
namespace {

namespace fs = std::filesystem;

// Runs the built lmzip-cli as a separate process and judges it by its exit status, its output and
// the files it leaves on disk. Each test gets a fresh fixture with a temporary folder of its own,
// and cli() runs there, so relative names in the arguments resolve inside it. The reading tests
// start from an archive packed by zip; the writing tests start from loose files, let lmzip-cli
// build the archive and read it back with unzip. Throughout, status 0 means done, 1 that some
// entry or file failed or no entry matched, and 2 that the command itself was refused. Prompts and
// the progress line need runOnTerminal() instead of cli().
const std::string kCli = std::string(LMZIP_BIN_DIR) + "/lmzip-cli";

// A private folder with "t.zip" in it, and lmzip-cli run in that folder.
class CliFixture : public ::testing::Test {
 protected:
  // Puts the program's path in front of `args` and returns its exit status. The text is captured
  // even when `output` is null, and `*output` is replaced, not appended to, so one string can
  // serve several calls in a test.
  int cli(const std::vector<std::string>& args, std::string* output = nullptr) {
    std::vector<std::string> argv = {kCli};
    argv.insert(argv.end(), args.begin(), args.end());
    std::string text;
    const int rc = runProgram(argv, tmp.path(), &text);
    if (output) *output = text;
    return rc;
  }
  TempDir tmp;
  // Must stay declared after `tmp`: members are initialised in declaration order, and this path is
  // built from it. The file itself does not exist until a SetUp() or a test writes it.
  std::string archive = (tmp / "t.zip").string();
};

// For the commands that read: every test starts with an archive that zip made, not lmzip-cli.
class CliTest : public CliFixture {
 protected:
  // zip runs inside "src", so the stored names carry no "src/" prefix: a.txt, c.doc, dir/ and
  // dir/b.TXT. Several tests rely on exactly these four, and on the capital extension of b.TXT. If
  // zip fails, the fatal assertion keeps the test body from running.
  void SetUp() override {
    writeFileText(tmp / "src/a.txt", "alpha\n");
    writeFileText(tmp / "src/dir/b.TXT", "beta\n");
    writeFileText(tmp / "src/c.doc", "gamma\n");
    ASSERT_EQ(runProgram({"zip", "-q", "-r", archive, "."}, tmp / "src"), 0);
  }
};

TEST_F(CliTest, UsageAndArchiveErrorsExitTwo) {
  // `status` must match exactly, while `says` only has to occur somewhere in the output.
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* says;
  };
  const Case cases[] = {
      {{}, 2, "no command given"},
      {{"frobnicate", "x.zip"}, 2, "unknown command"},
      {{"list"}, 2, "no archive given"},
      {{"extract", "x.zip", "-o", "sometimes"}, 2, "unknown overwrite mode"},
      {{"list", "/nonexistent/none.zip"}, 2, "/nonexistent/none.zip"},
      {{"--help"}, 0, "usage:"},
      {{"--version"}, 0, "lmzip-cli " LMZIP_VERSION},
  };
  for (const auto& c : cases) {
    std::string out;
    EXPECT_EQ(cli(c.args, &out), c.status) << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << out;
  }
  // Unlike the missing file in the table, this one exists and can be opened, so the refusal has to
  // come from its content.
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

TEST_F(CliTest, ListQuietGivesTheStoredNamesOnly) {
  std::string out;
  ASSERT_EQ(cli({"list", "-q", archive}, &out), 0);
  // A set makes the order of the lines irrelevant, but any extra line, such as a heading or a
  // total, would break the equality below.
  std::set<std::string> names;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) names.insert(line);
  EXPECT_EQ(names, (std::set<std::string>{"a.txt", "c.doc", "dir/", "dir/b.TXT"})) << out;
}

TEST_F(CliTest, ListKeepsColumnsAlignedForNonAsciiNames) {
  // The literal is split before "e.txt" because a hex escape takes every hex digit that follows:
  // "\x9Fe" would be read as one oversized escape. The name has 9 characters in 11 bytes, so
  // padding counted in bytes would shift its line by two columns.
  writeFileText(tmp /
                    "src/gr\xC3\xBC\xC3\x9F"
                    "e.txt",
                "utf-8 name\n");
  // zip updates the archive from SetUp(), so the ASCII names stay in the listing to compare with.
  ASSERT_EQ(runProgram({"zip", "-q", "-r", archive, "."}, tmp / "src"), 0);
  std::string out;
  ASSERT_EQ(cli({"list", archive}, &out), 0) << out;
  ASSERT_NE(out.find("gr\xC3\xBC\xC3\x9F"
                     "e.txt"),
            std::string::npos)
      << out;
  // The date column starts at the same character (not byte) column on every entry line.
  const std::regex date(R"(\d\d/\d\d/\d{4})");
  std::set<size_t> columns;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    // The header and other lines without a date have no column to measure.
    if (!std::regex_search(line, m, date)) continue;
    size_t chars = 0;
    // Counts the characters before the date by skipping UTF-8 continuation bytes, which have the
    // form 10xxxxxx. For "\xC3\xBC", 0xC3 & 0xC0 is 0xC0 and counts, 0xBC & 0xC0 is 0x80 and does
    // not: one character.
    for (size_t i = 0; i < static_cast<size_t>(m.position(0)); ++i)
      chars += (static_cast<unsigned char>(line[i]) & 0xC0) != 0x80;
    columns.insert(chars);
  }
  // Exactly one distinct column: two or more mean a line is out of step, and zero, that no date
  // was found at all, fails too.
  EXPECT_EQ(columns.size(), 1u) << out;
}

TEST_F(CliTest, PatternsChooseEntries) {
  const std::string dest = (tmp / "out").string();
  std::string out;
  // "*.txt" has to pick dir/b.TXT as well, so matching ignores case and reaches entries inside
  // folders.
  ASSERT_EQ(cli({"extract", archive, "-d", dest, "-j", "*.txt"}, &out), 0) << out;
  EXPECT_TRUE(fs::exists(tmp / "out/a.txt"));
  EXPECT_TRUE(fs::exists(tmp / "out/b.TXT"));  // -j junks the stored path
  EXPECT_FALSE(fs::exists(tmp / "out/c.doc"));
  // A pattern without a match gives 1, not 2: the archive was read, but there was nothing to do.
  EXPECT_EQ(cli({"extract", archive, "-d", dest, "*.pdf"}, &out), 1);
  EXPECT_NE(out.find("no entry matches"), std::string::npos) << out;
}

TEST_F(CliTest, ExistingFilesAndOverwriteOption) {
  const std::string dest = (tmp / "out").string();
  writeFileText(tmp / "out/a.txt", "mine\n");
  std::string out;
  // One skipped entry is enough for status 1, and the file already there must keep its content.
  EXPECT_EQ(cli({"extract", archive, "-d", dest}, &out), 1);  // default: never overwrite
  EXPECT_NE(out.find("a.txt: skipped: target exists"), std::string::npos) << out;
  EXPECT_EQ(readFileBytes(tmp / "out/a.txt"), Bytes({'m', 'i', 'n', 'e', '\n'}));
  EXPECT_EQ(cli({"extract", archive, "-d", dest, "-o", "always"}, &out), 0) << out;
  EXPECT_EQ(readFileBytes(tmp / "out/a.txt"), Bytes({'a', 'l', 'p', 'h', 'a', '\n'}));
  EXPECT_TRUE(fs::exists(tmp / "out/dir/b.TXT"));
}

TEST_F(CliTest, CorruptEntryFailsTestWithEntryName) {
  const std::string stored = (tmp / "stored.zip").string();
  // -0 stores the data uncompressed, so "alpha" can be found literally in the archive's bytes.
  ASSERT_EQ(runProgram({"zip", "-q", "-0", stored, "a.txt"}, tmp / "src"), 0);
  Bytes zip = readFileBytes(stored);
  const std::string text(zip.begin(), zip.end());
  const size_t at = text.find("alpha");
  ASSERT_NE(at, std::string::npos);
  // Flips the bits of the 'l' in "alpha". Headers and sizes stay intact, so the archive still
  // opens and the damage shows only when the entry's data is checked against its CRC.
  zip[at + 1] ^= 0xFF;  // one byte of the stored data
  writeFileBytes(tmp / "bad.zip", zip);
  std::string out;
  EXPECT_EQ(cli({"test", (tmp / "bad.zip").string()}, &out), 1);
  EXPECT_NE(out.find("a.txt"), std::string::npos) << out;
}

// An entry with data but no name fails test and extract like any skipped entry: a line that names
// its place in the archive, and exit status 1.
TEST_F(CliTest, NamelessEntryWithDataFailsTestAndExtract) {
  // The sound entry comes first and the nameless one second; the message counts from 1, hence
  // "entry 2".
  writeFileBytes(tmp / "nameless.zip",
                 buildZip({zipEntry("a.txt", textBytes("alpha")), zipEntry("", textBytes("no name"))}));
  const std::string nameless = (tmp / "nameless.zip").string();
  const std::string says = "nameless.zip: entry 2 has no name: skipped";
  std::string out;
  EXPECT_EQ(cli({"test", nameless}, &out), 1) << out;
  EXPECT_NE(out.find(says), std::string::npos) << out;
  EXPECT_EQ(cli({"extract", nameless, "-d", (tmp / "out").string()}, &out), 1) << out;
  EXPECT_NE(out.find(says), std::string::npos) << out;
  // The nameless entry does not stop the run: a.txt is still extracted, though the status stays 1.
  EXPECT_NE(out.find("1 of 2 entries extracted"), std::string::npos) << out;
  EXPECT_TRUE(fs::exists(tmp / "out/a.txt"));
}

// The Path column starts at the header's "Path" on every line, whatever the method's name
// ("AES-256/Deflated" is wider than "Deflated").
TEST_F(CliTest, ListKeepsThePathColumnForAesEntries) {
  writeFileText(tmp / "aes/sealed/s.txt", "sealed\n");
  // 7zz adds to the archive from SetUp(), so unencrypted entries and an AES one share a single
  // listing.
  ASSERT_EQ(
      runProgram({"7zz", "a", "-tzip", "-mem=AES256", "-pSecret7", "-bso0", "-bsp0", archive, "sealed"}, tmp / "aes"),
      0);
  std::string out;
  ASSERT_EQ(cli({"list", archive}, &out), 0) << out;
  // Without an AES entry in the list, the column check below would prove nothing about wide method
  // names.
  ASSERT_NE(out.find("AES-256/"), std::string::npos) << out;
  std::istringstream lines(out);
  std::string header;
  std::getline(lines, header);
  const size_t path = header.find("Path");
  ASSERT_NE(path, std::string::npos) << out;
  int checked = 0;
  for (std::string line; std::getline(lines, line);) {
    for (const std::string dir : {"dir/", "sealed/"}) {
      // Picks the lines that end in a folder's name. The path is the last thing on the line, so
      // its start is the line's length less the name's length.
      if (line.size() > dir.size() && line.compare(line.size() - dir.size(), dir.size(), dir) == 0) {
        EXPECT_EQ(line.size() - dir.size(), path) << out;
        ++checked;
      }
    }
  }
  // Both folder lines must have been found; otherwise a changed listing format could pass with
  // nothing compared.
  EXPECT_GE(checked, 2) << out;
}

}  // namespace
}  // namespace lmzip::testing

namespace lmzip::testing {
namespace {

namespace fs = std::filesystem;

// lmzip-cli add and delete: options, stored names, exit statuses, the terminal.
class CliWriteTest : public CliFixture {
 protected:
  // Makes only loose files and no archive: the first `add` of a test creates it. The empty folder
  // can show up only as a directory entry of its own, and c.log is there for the patterns to leave
  // out or delete.
  void SetUp() override {
    writeFileText(tmp / "src/a.txt", "alpha\n");
    writeFileText(tmp / "src/dir/b.txt", "beta\n");
    writeFileText(tmp / "src/dir/c.log", "log\n");
    fs::create_directories(tmp / "src/empty");
  }
  // The names in the archive as unzip sees them, one per line with -Z1, so lmzip-cli's own listing
  // is not trusted to confirm its writing. Being a set, it hides order and would show a name
  // stored twice only once. unzip's exit status is not looked at.
  std::set<std::string> stored() {
    std::string out;
    runProgram({"unzip", "-Z1", archive}, {}, &out);
    std::set<std::string> names;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) names.insert(line);
    return names;
  }
};

TEST_F(CliWriteTest, AddOptionsChooseTheStoredNames) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::set<std::string> names;
  };
  const Case cases[] = {
      {"paths kept, directories recursed",
       {"-r", "src"},
       {"src/", "src/a.txt", "src/dir/", "src/dir/b.txt", "src/dir/c.log", "src/empty/"}},
      {"-j junks the paths", {"-r", "-j", "src"}, {"a.txt", "b.txt", "c.log"}},
      {"-R stores relative to a root", {"-r", "-R", "src", "."}, {"a.txt", "dir/", "dir/b.txt", "dir/c.log", "empty/"}},
      {"-x leaves files out",
       {"-r", "-x", "*.log", "-x", "src/empty/*", "src"},
       {"src/", "src/a.txt", "src/dir/", "src/dir/b.txt"}},
      {"-D makes no directory entries", {"-r", "-D", "src"}, {"src/a.txt", "src/dir/b.txt", "src/dir/c.log"}},
      {"without -r a directory is its entry only", {"src", "src/a.txt"}, {"src/", "src/a.txt"}},
      {"a quoted pattern, with the folders the walk enters",
       {"-r", "src/*.txt"},
       {"src/a.txt", "src/dir/", "src/dir/b.txt", "src/empty/"}},
      {"a quoted pattern without folders", {"-r", "-D", "src/*.txt"}, {"src/a.txt", "src/dir/b.txt"}},
  };
  for (const auto& c : cases) {
    // `add` updates an archive that exists, so names from the previous case would otherwise
    // remain.
    fs::remove(archive);
    std::vector<std::string> args = {"add", archive};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::string out;
    ASSERT_EQ(cli(args, &out), 0) << c.what << "\n" << out;
    EXPECT_EQ(stored(), c.names) << c.what;
    std::string test;
    EXPECT_EQ(runProgram({"unzip", "-tq", archive}, {}, &test), 0) << c.what << "\n" << test;
  }
}

TEST_F(CliWriteTest, LevelsAndUpdateModes) {
  ASSERT_EQ(cli({"add", archive, "-0", "src/a.txt"}), 0);
  std::string out;
  runProgram({"unzip", "-v", archive}, {}, &out);
  EXPECT_NE(out.find("Stored"), std::string::npos) << out;
  // The default replaces, as Info-ZIP does, even with an older file; -u and -f only with a newer.
  struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
  writeFileText(tmp / "src/a.txt", "older\n");
  // Has to come after the write, which sets the time to now. 1000000000 seconds after the epoch is
  // in September 2001, well before the time stored with the entry.
  utimensat(AT_FDCWD, (tmp / "src/a.txt").c_str(), old, 0);
  // -u still adds names that are new to the archive: src/a.txt is older than its entry and left
  // alone, while src/dir/b.txt goes in.
  ASSERT_EQ(cli({"add", archive, "-u", "src/a.txt", "src/dir/b.txt"}, &out), 0) << out;
  EXPECT_EQ(out.find("updating"), std::string::npos) << out;
  EXPECT_EQ(stored(), (std::set<std::string>{"src/a.txt", "src/dir/b.txt"}));
  ASSERT_EQ(cli({"add", archive, "src/a.txt"}, &out), 0) << out;
  EXPECT_NE(out.find("updating: src/a.txt"), std::string::npos) << out;
  // Having nothing to freshen is no error: the status is still 0.
  ASSERT_EQ(cli({"add", archive, "-f", "src/dir/c.log"}, &out), 0) << out;  // freshen adds nothing new
  EXPECT_EQ(stored().count("src/dir/c.log"), 0u);
}

TEST_F(CliWriteTest, ExitStatusesAndMessages) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int status;
    const char* says;
  };
  writeFileText(tmp / "notes.zip", "not an archive");
  // The order matters: the first case creates the archive despite its status 1, and the later
  // cases that need an existing archive, such as --split onto one and delete without a match,
  // depend on it. The bzip2 case gives --level before --method, so the range can be checked only
  // once both are known.
  const Case cases[] = {
      {"a missing file", {"add", archive, "src/a.txt", "src/none.txt"}, 1, "src/none.txt: no such file or directory"},
      {"nothing to add", {"add", archive}, 2, "add needs the files"},
      {"not a zip file", {"add", "notes.zip", "src/a.txt"}, 2, "Not a valid zip file!"},
      {"-e without a terminal", {"add", archive, "-e", "src/a.txt"}, 2, "-e needs a terminal"},
      {"-j with -R", {"add", archive, "-j", "-R", "src", "a.txt"}, 2, "exclude each other"},
      {"an option of another command", {"add", archive, "-o", "always", "src"}, 2, "unknown option -o for add"},
      {"--threads 0",
       {"add", archive, "--threads", "0", "src/a.txt"},
       2,
       "--threads needs a number from 1 to 256, not '0'"},
      {"--threads without a number", {"add", archive, "src/a.txt", "--threads"}, 2, "option --threads needs a number"},
      {"--split below 64k",
       {"add", archive, "--split", "63k", "src/a.txt"},
       2,
       "--split needs a volume size of at least 64k"},
      {"--split without a size", {"add", archive, "--split", "12x", "src/a.txt"}, 2, "not '12x'"},
      {"--split onto an archive",
       {"add", archive, "--split", "1m", "src/a.txt"},
       2,
       "A multi-volume set is always written new"},
      {"an unknown method",
       {"add", archive, "--method", "ppmd", "src/a.txt"},
       2,
       "unknown method 'ppmd' (store, deflate, bzip2, lzma, xz, zstd)"},
      {"a level beyond the method's",
       {"add", archive, "--method", "zstd", "--level", "23", "src/a.txt"},
       2,
       "--level for zstd is 1 to 22, not 23"},
      {"bzip2 has no level 0",
       {"add", archive, "--level", "0", "--method", "bzip2", "src/a.txt"},
       2,
       "--level for bzip2 is 1 to 9, not 0"},
      {"--level without a number",
       {"add", archive, "--level", "max", "src/a.txt"},
       2,
       "--level needs a number, not 'max'"},
      {"delete: no match", {"delete", archive, "*.pdf"}, 1, "no entry matches"},
      {"delete: no archive", {"delete", "none.zip", "a.txt"}, 2, "none.zip"},
  };
  for (const auto& c : cases) {
    std::string out;
    EXPECT_EQ(cli(c.args, &out), c.status) << c.what << "\n" << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << c.what << "\n" << out;
  }
  // A refused `add` must leave a file that is not an archive untouched.
  EXPECT_EQ(readFileBytes(tmp / "notes.zip"), textBytes("not an archive"));
  EXPECT_EQ(stored(), std::set<std::string>{"src/a.txt"});  // the first case still added a.txt
}

// --threads chooses how many entries are compressed at once; the archive stays the same.
TEST_F(CliWriteTest, ThreadsGiveTheSameArchive) {
  // The sizes run from an empty file to 117000 bytes (3000 * 39), so entries compressed side by
  // side take unequal time and may finish out of turn; their order in the archive must not follow
  // that.
  for (int i = 0; i < 40; ++i) writeFileBytes(tmp / "src/many" / std::to_string(i), sampleData("text", 3000 * i, i));
  std::vector<Bytes> archives;
  for (const char* threads : {"1", "2", "5"}) {
    // Each run has to build the archive from nothing, or the later ones would update the earlier
    // result.
    fs::remove(archive);
    std::string out;
    ASSERT_EQ(cli({"add", archive, "-r", "--threads", threads, "src"}, &out), 0) << out;
    archives.push_back(readFileBytes(archive));
  }
  EXPECT_TRUE(archives[0] == archives[1]);
  EXPECT_TRUE(archives[0] == archives[2]);
  std::string test;
  // Tests the archive of the last run only, which is enough once all three are equal byte for
  // byte.
  EXPECT_EQ(runProgram({"unzip", "-tq", archive}, {}, &test), 0) << test;
}

TEST_F(CliWriteTest, DeleteEntries) {
  ASSERT_EQ(cli({"add", archive, "-r", "src"}), 0);
  std::string out;
  // The first pattern matches src/a.txt regardless of case, the second src/dir/c.log inside a
  // folder. Folder entries stay, even src/dir/ after losing a file.
  ASSERT_EQ(cli({"delete", archive, "SRC/A.TXT", "*.log"}, &out), 0) << out;
  EXPECT_NE(out.find("deleting: src/a.txt"), std::string::npos) << out;
  EXPECT_EQ(stored(), (std::set<std::string>{"src/", "src/dir/", "src/dir/b.txt", "src/empty/"}));
}

TEST_F(CliWriteTest, PasswordsAreAskedOnTheTerminalWithoutEcho) {
  const std::string& cliPath = kCli;
  // Each pair is a prompt to wait for and the answer to type. The transcript is what the terminal
  // showed, so the password would appear in it if echo were left on.
  TerminalRun add = runOnTerminal({cliPath, "add", archive, "-e", "src/a.txt"}, tmp.path(),
                                  {{"Enter password: ", "hidden pw"}, {"Verify password: ", "hidden pw"}});
  ASSERT_EQ(add.status, 0) << add.transcript;
  EXPECT_EQ(add.transcript.find("hidden pw"), std::string::npos) << add.transcript;
  std::string out;
  EXPECT_EQ(runProgram({"unzip", "-tq", "-P", "hidden pw", archive}, {}, &out), 0) << out;
  // Two different answers: nothing is written.
  TerminalRun differ = runOnTerminal({cliPath, "add", archive, "-e", "src/dir/b.txt"}, tmp.path(),
                                     {{"Enter password: ", "one"}, {"Verify password: ", "two"}});
  EXPECT_EQ(differ.status, 2) << differ.transcript;
  EXPECT_NE(differ.transcript.find("the two passwords differ"), std::string::npos) << differ.transcript;
  // extract without -P asks for the entry's password; a wrong one is asked again, an empty answer
  // gives up on the entry.
  TerminalRun extract = runOnTerminal({cliPath, "extract", archive, "-d", "out"}, tmp.path(),
                                      {{"src/a.txt password: ", "wrong"}, {"src/a.txt password: ", "hidden pw"}});
  EXPECT_EQ(extract.status, 0) << extract.transcript;
  EXPECT_EQ(readFileBytes(tmp / "out/src/a.txt"), textBytes("alpha\n"));
  // Only the end of the prompt is matched here. The empty answer ends the asking, and the entry
  // then counts as failed, hence status 1.
  TerminalRun giveUp = runOnTerminal({cliPath, "test", archive}, tmp.path(), {{"password: ", ""}});
  EXPECT_EQ(giveUp.status, 1) << giveUp.transcript;
  EXPECT_NE(giveUp.transcript.find("wrong password"), std::string::npos) << giveUp.transcript;
}

TEST_F(CliWriteTest, ProgressLineOnlyOnATerminal) {
  const std::string& cliPath = kCli;
  writeFileBytes(tmp / "src/big.bin", sampleData("text", 500000));
  TerminalRun onTerminal = runOnTerminal({cliPath, "add", archive, "-r", "src"}, tmp.path());
  ASSERT_EQ(onTerminal.status, 0) << onTerminal.transcript;
  EXPECT_NE(onTerminal.transcript.find("100%"), std::string::npos) << onTerminal.transcript;
  std::string piped;
  // Makes the second run a fresh `add` like the first, so that only the missing terminal differs.
  fs::remove(archive);
  ASSERT_EQ(cli({"add", archive, "-r", "src"}, &piped), 0);
  // A progress line is redrawn by returning to its start with '\r'. That can be searched for only
  // in piped output, since a terminal normally turns each "\n" into "\r\n"; the terminal run is
  // therefore checked for "100%" instead.
  EXPECT_EQ(piped.find('\r'), std::string::npos) << piped;
}

}  // namespace
}  // namespace lmzip::testing
