// Archives through pipes both ways. Reading: `cat A | lmzip-cli extract - -d D` gives what a peer
// extracts from the file A, for archives the peers wrote to files and to pipes (data descriptors,
// streamed Zip64, encrypted, AES, stored entries of unknown size), and list - and test - agree; a
// pipe cut short ends with an error naming the entry and leaves no partial file. Writing:
// `lmzip-cli add - -r DIR | cat > a.zip` passes the peers' tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "interop/peer_util.h"
#include "support/test_data.h"

namespace lmzip::testing {
namespace {

namespace fs = std::filesystem;

// Runs a shell command line with $1, $2, ... taken from `args` (never pasted into the line).
ProgramRun shell(const std::string& line, const std::vector<std::string>& args, const fs::path& cwd = {}) {
  std::vector<std::string> argv = {"sh", "-c", line, "sh"};
  argv.insert(argv.end(), args.begin(), args.end());
  return runWithStreams(argv, cwd);
}

// Writes the tree in the current directory to standard output, which is a pipe: every entry gets
// a data descriptor; stored, deflated, bzip2 and LZMA in turn.
const char* const kPythonToPipe = R"(
import io, os, sys, zipfile
class Pipe(io.RawIOBase):
    def writable(self): return True
    def seekable(self): return False
    def write(self, b): return sys.stdout.buffer.write(b)
methods = [zipfile.ZIP_STORED, zipfile.ZIP_DEFLATED, zipfile.ZIP_BZIP2, zipfile.ZIP_LZMA]
with zipfile.ZipFile(Pipe(), 'w') as z:
    i = 0
    for root, dirs, files in os.walk('.'):
        for f in sorted(files):
            p = os.path.join(root, f)
            z.write(p, os.path.relpath(p, '.'), compress_type=methods[i % 4])
            i += 1
)";

class PipeTest : public SampleTreeTest {};

TEST_F(PipeTest, PeerArchivesFromAPipeExtractAsThePeersExtractThem) {
  // What the archive extracts to: a peer's extraction of it as a file, or the tree it was made
  // from (Info-ZIP's streamed Zip64 archives have a central directory no reader takes: no peer
  // reads them from a file).
  enum class Reference { Unzip, SevenZip, Python, Source };
  struct Case {
    const char* name;
    const char* make;  // run in src: writes the archive $1
    const char* password;
    Reference reference;
  };
  const Case cases[] = {
      {"zip", "zip -q -r \"$1\" .", nullptr, Reference::Unzip},
      {"zip stored", "zip -q -r -0 \"$1\" .", nullptr, Reference::Unzip},
      {"zip - (streamed)", "zip -q -r - . | cat > \"$1\"", nullptr, Reference::Unzip},
      {"zip -0 - (streamed stored)", "zip -q -r -0 - . | cat > \"$1\"", nullptr, Reference::Unzip},
      {"zip -P", "zip -q -r -P 'pw 1' \"$1\" .", "pw 1", Reference::Unzip},
      {"zip -P - (streamed)", "zip -q -r -P 'pw 1' - . | cat > \"$1\"", "pw 1", Reference::Unzip},
      {"zip -0 -P - (streamed stored)", "zip -q -r -0 -P 'pw 1' - . | cat > \"$1\"", "pw 1", Reference::Unzip},
      {"zip -fz - (streamed Zip64)", "zip -q -r -fz - . | cat > \"$1\"", nullptr, Reference::Source},
      {"7zz", "7zz a -tzip -bso0 -bsp0 \"$1\" .", nullptr, Reference::Unzip},
      {"7zz AES-256", "7zz a -tzip -bso0 -bsp0 -mem=AES256 -p'pw 1' \"$1\" .", "pw 1", Reference::SevenZip},
      {"python -m zipfile", "python3 -m zipfile -c \"$1\" *", nullptr, Reference::Python},
      {"python to a pipe", "python3 -c \"$2\" | cat > \"$1\"", nullptr, Reference::Python},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path archive = tmp / "a.zip", ours = tmp / "ours", theirs = tmp / "theirs";
    fs::remove_all(ours);
    fs::remove_all(theirs);
    fs::remove(archive);
    const ProgramRun made = shell(c.make, {archive.string(), kPythonToPipe}, src);
    ASSERT_EQ(made.status, 0) << made.err;
    const std::string password = c.password ? c.password : "";
    ProgramRun peer;
    switch (c.reference) {
      case Reference::Unzip:
        peer = shell("unzip -q ${3:+-P \"$3\"} \"$1\" -d \"$2\"", {archive.string(), theirs.string(), password});
        break;
      case Reference::SevenZip:
        peer = shell("7zz x -bso0 -bsp0 -p\"$3\" -o\"$2\" \"$1\"", {archive.string(), theirs.string(), password});
        break;
      case Reference::Python:
        peer = shell("python3 -m zipfile -e \"$1\" \"$2\"", {archive.string(), theirs.string()});
        break;
      case Reference::Source:
        peer = shell("cp -r \"$1\" \"$2\"", {src.string(), theirs.string()});
        break;
    }
    ASSERT_EQ(peer.status, 0) << peer.err;
    const std::string withPassword = c.password ? " -P \"$3\"" : "";
    const ProgramRun run = shell("cat \"$1\" | \"$4\" extract - -d \"$2\"" + withPassword,
                                 {archive.string(), ours.string(), password, cliPath()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(snapshot(ours), snapshot(theirs));
    // test - and list - go through the same entries.
    const ProgramRun test = shell("\"$3\" test - < \"$1\"" + std::string(c.password ? " -P \"$2\"" : ""),
                                  {archive.string(), password, cliPath()});
    EXPECT_EQ(test.status, 0) << test.out << test.err;
    EXPECT_NE(test.out.find("No errors detected in -"), std::string::npos) << test.out;
    const ProgramRun list = shell("\"$3\" list - -q < \"$1\"" + std::string(c.password ? " -P \"$2\"" : ""),
                                  {archive.string(), password, cliPath()});
    EXPECT_EQ(list.status, 0) << list.err;
    EXPECT_NE(list.out.find("sub/deeper/binary.dat\n"), std::string::npos) << list.out;
  }
}

TEST_F(PipeTest, APipeCutShortNamesTheEntryAndLeavesNoPartialFile) {
  // Entries in the order zip finds them; cuts inside the first entry's data, inside a later
  // entry's local header or data, and just before the central directory.
  const fs::path archive = tmp / "a.zip";
  ASSERT_EQ(shell("zip -q -r - text.txt zeros.bin random.bin | cat > \"$1\"", {archive.string()}, src).status, 0);
  const uint64_t size = fs::file_size(archive);
  for (const uint64_t cut : {uint64_t(40), uint64_t(20000), size / 2, size - 200}) {
    SCOPED_TRACE(cut);
    const fs::path out = tmp / ("cut" + std::to_string(cut));
    const ProgramRun run = shell("head -c \"$3\" \"$1\" | \"$4\" extract - -d \"$2\"",
                                 {archive.string(), out.string(), std::to_string(cut), cliPath()});
    EXPECT_NE(run.status, 0);
    EXPECT_TRUE(run.err.find("cut short") != std::string::npos) << run.err;
    // What is there is whole: the files that came complete, nothing else, no temporary names.
    for (const auto& [path, bytes] : snapshot(out)) {
      ASSERT_TRUE(fs::exists(src / path)) << path;
      EXPECT_TRUE(bytes == readFileBytes(src / path)) << path << " is partial";
    }
    const ProgramRun test =
        shell("head -c \"$2\" \"$1\" | \"$3\" test -", {archive.string(), std::to_string(cut), cliPath()});
    EXPECT_NE(test.status, 0);
  }
  // Cut inside the first entry's data: the message names it.
  const ProgramRun run = shell("head -c 20000 \"$1\" | \"$2\" test -", {archive.string(), cliPath()});
  EXPECT_NE(run.err.find("text.txt: the input ends inside its data"), std::string::npos) << run.err;
}

TEST_F(PipeTest, AnArchiveWrittenToAPipePassesThePeers) {
  struct Case {
    std::vector<std::string> options;
    const char* password;
    bool infoZipReadsIt;  // unzip and Python know no AES
  };
  const Case cases[] = {
      {{}, nullptr, true},
      {{"-0"}, nullptr, true},
      {{"-P", "pw 1"}, "pw 1", true},
      {{"-0", "-P", "pw 1"}, "pw 1", true},
      {{"--method", "bzip2"}, nullptr, true},
      {{"-P", "pw 1", "--aes"}, "pw 1", false},
  };
  for (const Case& c : cases) {
    const fs::path archive = tmp / "a.zip";
    std::string options;
    for (const auto& o : c.options) options += " '" + o + "'";
    SCOPED_TRACE(options);
    const ProgramRun made =
        shell("\"$2\" add - -r ." + options + " | cat > \"$1\"", {archive.string(), cliPath()}, src);
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_NE(made.err.find("adding: text.txt"), std::string::npos) << made.err;  // results on stderr
    const std::string password = c.password ? c.password : "";
    EXPECT_EQ(shell("7zz t -bso0 -bsp0 -p\"$2\" \"$1\"", {archive.string(), password}).status, 0);
    if (c.infoZipReadsIt) {
      const ProgramRun unzip = shell("unzip -tq ${2:+-P \"$2\"} \"$1\"", {archive.string(), password});
      EXPECT_EQ(unzip.status, 0) << unzip.out << unzip.err;
      const char* python = R"(
import sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
z.setpassword(sys.argv[2].encode())
sys.exit(1 if z.testzip() else 0)
)";
      const ProgramRun py = runWithStreams({"python3", "-c", python, archive.string(), password});
      EXPECT_EQ(py.status, 0) << py.err;
    }
    // Read back through a pipe as well.
    const fs::path out = tmp / "back";
    fs::remove_all(out);
    const ProgramRun back =
        shell("cat \"$1\" | \"$3\" extract - -d \"$2\"" + std::string(c.password ? " -P \"$4\"" : ""),
              {archive.string(), out.string(), cliPath(), password});
    EXPECT_EQ(back.status, 0) << back.err;
    EXPECT_EQ(snapshot(out), snapshot(src));
  }
}

TEST_F(PipeTest, StoredDataThatLooksLikeADescriptorAndAlteredAesDataAreToldApart) {
  // A streamed stored entry holding the descriptor signature (with values that fit nothing) among
  // its bytes, then a file behind it: both come out whole.
  const char* python = R"(
import io, sys, zipfile
class Pipe(io.RawIOBase):
    def writable(self): return True
    def seekable(self): return False
    def write(self, b): return sys.stdout.buffer.write(b)
with zipfile.ZipFile(Pipe(), 'w') as z:
    z.writestr('fake.bin', b'head' + b'PK\x07\x08' + bytes(range(40)) * 3 + b'PK\x07\x08tail')
    z.writestr('after.txt', b'behind it\n')
)";
  const fs::path archive = tmp / "fake.zip", out = tmp / "fake";
  ASSERT_EQ(shell("python3 -c \"$2\" | cat > \"$1\"", {archive.string(), python}).status, 0);
  const ProgramRun run = shell("\"$3\" extract - -d \"$2\" < \"$1\"", {archive.string(), out.string(), cliPath()});
  EXPECT_EQ(run.status, 0) << run.err;
  const ProgramRun peer = runWithStreams({"unzip", "-p", archive.string(), "fake.bin"});
  EXPECT_TRUE(readFileBytes(out / "fake.bin") == Bytes(peer.out.begin(), peer.out.end()));
  EXPECT_TRUE(readFileBytes(out / "after.txt") == Bytes({'b', 'e', 'h', 'i', 'n', 'd', ' ', 'i', 't', '\n'}));

  // One byte changed inside text.txt's AES data, written to a pipe: its code no longer matches,
  // the file is not kept, the entries behind it still are.
  const fs::path aes = tmp / "aes.zip", back = tmp / "aes";
  ASSERT_EQ(shell("\"$2\" add - -P pw --aes text.txt zeros.bin | cat > \"$1\"", {aes.string(), cliPath()}, src).status,
            0);
  Bytes bytes = readFileBytes(aes);
  const std::string name = "text.txt";
  const auto at = std::search(bytes.begin(), bytes.end(), name.begin(), name.end());
  ASSERT_NE(at, bytes.end());
  at[2000] ^= 0x20;  // well inside the data: its local header is shorter
  writeFileBytes(aes, bytes);
  const ProgramRun altered =
      shell("\"$3\" extract - -d \"$2\" -P pw < \"$1\"", {aes.string(), back.string(), cliPath()});
  EXPECT_NE(altered.status, 0);
  EXPECT_NE(altered.err.find("text.txt: AES authentication code mismatch"), std::string::npos) << altered.err;
  EXPECT_FALSE(fs::exists(back / "text.txt"));
  EXPECT_TRUE(readFileBytes(back / "zeros.bin") == readFileBytes(src / "zeros.bin"));
}

TEST_F(PipeTest, ATerminalOrAChangeIsRefused) {
  // delete changes a file; list -v needs the central directory: both say so.
  const fs::path archive = tmp / "a.zip";
  ASSERT_EQ(shell("zip -q -r \"$1\" .", {archive.string()}, src).status, 0);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"delete", "-", "text.txt"}, std::vector<std::string>{"list", "-", "-v"}}) {
    std::vector<std::string> argv = {cliPath()};
    argv.insert(argv.end(), args.begin(), args.end());
    const ProgramRun run = runWithStreams(argv, {}, archive);
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find(args[0] == "delete" ? "not -" : "from a file"), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace lmzip::testing
