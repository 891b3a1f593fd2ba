// Archives behind a prefix whose offsets were not adjusted ("cat program archive.zip > out.zip", as
// many self-extractors and installers are made): made by the peers, put behind a program or
// arbitrary bytes, and read by lmzip-cli with every offset moved by the prefix's length.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "interop/peer_util.h"

namespace lmzip::testing {
namespace {

namespace fs = std::filesystem;

size_t occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

fs::path writeBehind(const Bytes& prefix, const fs::path& archive, const fs::path& out) {
  Bytes bytes = prefix;
  const Bytes zip = readFileBytes(archive);
  bytes.insert(bytes.end(), zip.begin(), zip.end());
  writeFileBytes(out, bytes);
  return out;
}

// Prefixes: a real program (an ELF image whose headers tell where it ends) and arbitrary bytes
// that hold a local header's signature.
std::vector<std::pair<std::string, Bytes>> prefixes() {
  Bytes arbitrary = sampleData("random", 20011, 5);
  const uint8_t signature[] = {'P', 'K', 3, 4, 20, 0};
  std::copy(std::begin(signature), std::end(signature), arbitrary.begin() + 777);
  return {{"ELF program", readFileBytes("/bin/true")}, {"arbitrary bytes", arbitrary}};
}

class PrefixedArchiveTest : public ::testing::Test {
 protected:
  // Extracts and tests `archive` behind each prefix: every entry comes out identical to `expected`,
  // and list, test and extract say once that the offsets were corrected.
  void expectReadBehindPrefixes(const fs::path& archive, const fs::path& expected,
                                const std::vector<std::string>& extra = {}) {
    for (const auto& [what, prefix] : prefixes()) {
      SCOPED_TRACE(what);
      const fs::path prefixed = writeBehind(prefix, archive, tmp / ("prefixed-" + archive.filename().string()));
      const fs::path out = tmp / ("out-" + std::to_string(++runs));
      expectExtractsTo(prefixed, expected, out, extra);
      const std::string warning = "warning: " + std::to_string(prefix.size()) + " extra bytes";
      for (const char* command : {"list", "test", "extract"}) {
        std::vector<std::string> argv = {cliPath(), command, prefixed.string()};
        if (std::string(command) == "extract") argv.insert(argv.end(), {"-d", (out.string() + "-again")});
        if (std::string(command) != "list") argv.insert(argv.end(), extra.begin(), extra.end());
        std::string output;
        EXPECT_EQ(runProgram(argv, {}, &output), 0) << command << "\n" << output;
        EXPECT_EQ(occurrences(output, warning), 1u) << command << "\n" << output;
      }
    }
  }

  TempDir tmp;
  int runs = 0;
};

// One tree through each peer's kind of archive: deep folders, UTF-8 names, empty files and a
// stored zip inside (local headers within another entry's data); Info-ZIP plain, with Zip64
// records and with data descriptors, Python, 7-Zip with AES.
TEST_F(PrefixedArchiveTest, EveryEntryExtractsIdentically) {
  const fs::path src = tmp / "src";
  makeSampleTree(src);
  writeFileText(src / "a/b/c/d/e/f/g/h/i/j/deep.txt", "deep\n");
  writeFileText(src / "\xE6\x97\xA5\xE6\x9C\xAC/\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB.txt",
                "utf-8 folder\n");
  writeFileBytes(src / "a/b/empty", {});
  ASSERT_EQ(runProgram({"zip", "-q", "-r", "-0", (tmp / "nested.zip").string(), "."}, src), 0);
  fs::copy_file(tmp / "nested.zip", src / "a/nested.zip");
  struct Case {
    const char* what;
    std::vector<std::string> make;  // run in src; "OUT" is the archive
    std::vector<std::string> extra;
  };
  const Case cases[] = {
      {"Info-ZIP zip -r -6", {"zip", "-q", "-r", "-6", "OUT", "."}, {}},
      {"Info-ZIP zip -r -fz (Zip64 records)", {"zip", "-q", "-r", "-fz", "OUT", "."}, {}},
      {"Info-ZIP zip -r to a pipe (data descriptors)", {"sh", "-c", "zip -q -r - . | cat > \"$0\"", "OUT"}, {}},
      {"Python zipfile, stored and deflated", {}, {}},
      {"7-Zip AES-256",
       {"7zz", "a", "-tzip", "-mem=AES256", "-pSecret7", "-bso0", "-bsp0", "OUT", "."},
       {"-P", "Secret7"}},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path archive = tmp / ("z" + std::to_string(++n) + ".zip");
    std::string output;
    if (c.make.empty()) {
      ASSERT_EQ(pythonZipTree(src, archive, false, &output), 0) << output;
    } else {
      std::vector<std::string> argv = c.make;
      std::replace(argv.begin(), argv.end(), std::string("OUT"), archive.string());
      ASSERT_EQ(runProgram(argv, src, &output), 0) << output;
    }
    expectReadBehindPrefixes(archive, src, c.extra);
  }
}

// An entry carried over when a prefixed archive is updated keeps its central record (extra fields,
// attributes, host, date), the record's offset now the entry's new one.
TEST_F(PrefixedArchiveTest, UpdateCarriesTheCentralRecordsWhole) {
  const fs::path src = tmp / "src";
  makeSampleTree(src);
  ASSERT_EQ(runProgram({"zip", "-q", "-r", (tmp / "plain.zip").string(), "."}, src), 0);
  const fs::path prefixed = writeBehind(readFileBytes("/bin/true"), tmp / "plain.zip", tmp / "prefixed.zip");
  writeFileText(tmp / "new.txt", "new\n");
  std::string output;
  ASSERT_EQ(runProgram({cliPath(), "add", prefixed.string(), "new.txt"}, tmp.path(), &output), 0) << output;
  // Each entry's central record as Python reads it: name, extra field, attributes, host, date.
  const char* script = R"(
import sys, zipfile
for i in zipfile.ZipFile(sys.argv[1]).infolist():
    if i.filename != 'new.txt': print(i.filename, i.extra.hex(), i.external_attr, i.create_system, i.date_time)
)";
  std::string before, after;
  ASSERT_EQ(runProgram({"python3", "-c", script, (tmp / "plain.zip").string()}, {}, &before), 0) << before;
  ASSERT_EQ(runProgram({"python3", "-c", script, prefixed.string()}, {}, &after), 0) << after;
  EXPECT_EQ(after, before);
  ASSERT_EQ(runProgram({"unzip", "-tq", prefixed.string()}, {}, &output), 0) << output;
}

// Thousands of entries of a real tree (the documentation of this machine's packages), where some
// entries lie exactly the prefix's length behind others. unzip's extraction of the archive itself
// is the reference.
TEST_F(PrefixedArchiveTest, ThousandsOfRealEntriesBehindAProgram) {
  const fs::path docs = "/usr/share/doc";
  if (!fs::is_directory(docs)) GTEST_SKIP() << "no " << docs;
  const fs::path archive = tmp / "doc.zip", reference = tmp / "reference";
  std::string output;
  // Regular files only (a symbolic link there may lead anywhere, or nowhere), and small ones: their
  // number is what counts here.
  ASSERT_EQ(
      runProgram({"sh", "-c", "find . -type f -size -16k | zip -q -6 \"$0\" -@", archive.string()}, docs, &output), 0)
      << output;
  ASSERT_EQ(runProgram({"unzip", "-q", archive.string(), "-d", reference.string()}, {}, &output), 0) << output;
  if (snapshot(reference).size() < 1000) GTEST_SKIP() << "fewer than 1000 entries in " << docs;
  const fs::path prefixed = writeBehind(readFileBytes("/bin/true"), archive, tmp / "doc-behind-true.zip");
  expectExtractsTo(prefixed, reference, tmp / "out");
}

}  // namespace
}  // namespace lmzip::testing
