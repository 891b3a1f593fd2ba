// Names in legacy code pages (no UTF-8 flag, no Unicode path field), built byte for byte: their
// code page is detected from all the names together, -O decides when given, and no name is ever
// refused, whatever the code page it is read in.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>

#include "interop/peer_util.h"
#include "support/test_data.h"
#include "support/zip_builder.h"

namespace lmzip::testing {
namespace {

namespace fs = std::filesystem;

// Runs a Python expression over the arguments (sys.argv[1:]), giving one result a line.
std::vector<std::string> python(const std::string& expression, const std::vector<std::string>& args) {
  std::vector<std::string> argv = {
      "python3", "-c", "import sys; sys.stdout.buffer.write(b'\\n'.join(" + expression + " for a in sys.argv[1:]))"};
  argv.insert(argv.end(), args.begin(), args.end());
  std::string out;
  EXPECT_EQ(runProgram(argv, {}, &out), 0) << out;
  std::vector<std::string> results;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) results.push_back(line);
  return results;
}

// `names` encoded in Python's codec `codec` (an encoder that is not ours); no result holds "\n".
std::vector<std::string> encoded(const std::vector<std::string>& names, const std::string& codec) {
  return python("a.encode('" + codec + "')", names);
}

std::string hexOf(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string hex;
  for (unsigned char b : bytes) hex += {digits[b >> 4], digits[b & 15]};
  return hex;
}

std::string fileText(const fs::path& path) {
  const Bytes bytes = readFileBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

// The bytes `raw` as read in Python's codec `codec`.
std::vector<std::string> decoded(const std::vector<std::string>& raw, const std::string& codec) {
  std::vector<std::string> hex;
  for (const auto& r : raw) hex.push_back(hexOf(r));
  return python("bytes.fromhex(a).decode('" + codec + "').encode()", hex);
}

std::set<std::string> lines(const std::string& text) {
  std::set<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.insert(line);
  return out;
}

struct NameSet {
  const char* codec;  // Python's
  const char* label;  // what list -v names
  std::vector<std::string> names;
};

const NameSet kSets[] = {
    {"cp866",
     "CP866",
     {"Отчёт за год.txt", "Документы/Письмо директору.doc", "фото/лето 2019.jpg", "Счета/Январь.xls"}},
    {"shift_jis", "Shift_JIS", {"報告書.txt", "写真/夏休み.jpg", "会議の議事録.docx", "表計算/予算.xls"}},
    {"gbk", "GB18030", {"报告.txt", "照片/暑假.jpg", "会议记录.docx", "财务/预算表.xls"}},
    {"cp437", "CP437", {"Müller Bericht.txt", "Übersicht/Größe.xls", "café.doc", "Ärger/Öl.txt"}},
};

class LegacyNamesTest : public ::testing::Test {
 protected:
  // The archive of `set`: its names in the set's code page, flagged as made on MS-DOS, without the
  // UTF-8 flag; each file holds its own UTF-8 name.
  fs::path archiveOf(const NameSet& set) {
    std::vector<ZipEntrySpec> entries;
    const std::vector<std::string> raw = encoded(set.names, set.codec);
    for (size_t i = 0; i < raw.size(); ++i) entries.push_back(zipEntry(raw[i], textBytes(set.names[i])));
    const fs::path path = tmp / (std::string(set.codec) + ".zip");
    writeFileBytes(path, buildZip(entries));
    return path;
  }
  TempDir tmp;
};

TEST_F(LegacyNamesTest, CodePageIsDetectedFromAllNames) {
  for (const auto& set : kSets) {
    SCOPED_TRACE(set.codec);
    const fs::path archive = archiveOf(set);
    std::string out;
    ASSERT_EQ(runProgram({cliPath(), "list", "-q", archive.string()}, {}, &out), 0) << out;
    EXPECT_EQ(lines(out), std::set<std::string>(set.names.begin(), set.names.end())) << out;
    ASSERT_EQ(runProgram({cliPath(), "list", "-v", archive.string()}, {}, &out), 0) << out;
    EXPECT_NE(out.find(std::string("legacy names in ") + set.label + " (detected)"), std::string::npos) << out;
    // Extracted under those names, each file holding its name.
    const fs::path dest = tmp / (std::string("out-") + set.codec);
    ASSERT_EQ(runProgram({cliPath(), "extract", archive.string(), "-d", dest.string()}, {}, &out), 0) << out;
    for (const auto& name : set.names) EXPECT_EQ(fileText(dest / name), name);
  }
}

TEST_F(LegacyNamesTest, GivenCodePageDecidesAndNoNameIsRefused) {
  // The CP437 names read as CP866 (the user's choice), and the CP866 names read as Shift_JIS, in
  // which some of their bytes are no characters at all: every entry is still listed and extracted.
  struct Case {
    const NameSet& set;
    std::string option;
    const char* readAs;  // Python's codec for the expected names, or nullptr: not checked
  };
  const Case cases[] = {{kSets[3], "CP866", "cp866"}, {kSets[3], "866", "cp866"}, {kSets[0], "Shift_JIS", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.set.codec) + " -O " + c.option);
    const fs::path archive = archiveOf(c.set);
    std::string out;
    ASSERT_EQ(runProgram({cliPath(), "list", "-q", "-O", c.option, archive.string()}, {}, &out), 0) << out;
    const std::set<std::string> listed = lines(out);
    EXPECT_EQ(listed.size(), c.set.names.size()) << out;
    if (c.readAs) {
      const std::vector<std::string> expected = decoded(encoded(c.set.names, c.set.codec), c.readAs);
      EXPECT_EQ(listed, std::set<std::string>(expected.begin(), expected.end())) << out;
    }
    const fs::path dest = tmp / "out";
    fs::remove_all(dest);
    EXPECT_EQ(runProgram({cliPath(), "extract", "-O", c.option, archive.string(), "-d", dest.string()}, {}, &out), 0)
        << out;
    size_t files = 0;
    for (const auto& f : fs::recursive_directory_iterator(dest)) files += f.is_regular_file();
    EXPECT_EQ(files, c.set.names.size()) << out;
  }
  std::string out;
  EXPECT_EQ(runProgram({cliPath(), "list", "-O", "EBCDIC", (tmp / "x.zip").string()}, {}, &out), 2);
  EXPECT_NE(out.find("unsupported code page 'EBCDIC'"), std::string::npos) << out;
}

}  // namespace
}  // namespace lmzip::testing
