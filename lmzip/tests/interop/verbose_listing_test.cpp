// list -v against archives of the peers: each entry's fields as the peer wrote them (method, CRC,
// encryption, system, mode, extra fields, data descriptor, comments).
#include <gtest/gtest.h>

#include <filesystem>

#include "interop/peer_util.h"
#include "support/test_data.h"

namespace lmzip::testing {
namespace {

namespace fs = std::filesystem;

// The block of `list -v` output that belongs to `entry` (from its name line to the next blank line).
std::string entryBlock(const std::string& listing, const std::string& entry) {
  const size_t at = listing.find("\n" + entry + "\n");
  if (at == std::string::npos) return "";
  const size_t end = listing.find("\n\n", at + 1);
  return listing.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
}

TEST(VerboseListingTest, ShowsEachEntrysFieldsAsThePeersWroteThem) {
  TempDir tmp;
  writeFileBytes(tmp / "src/text.txt", sampleData("text", 20000));
  writeFileText(tmp / "src/small.txt", "abc");
  const fs::path python = tmp / "py.zip", info = tmp / "info.zip", seven = tmp / "aes.zip", piped = tmp / "piped.zip";
  // Python: comments on the archive and an entry, a deflated entry with a known CRC.
  ASSERT_EQ(runProgram({"python3", "-c", R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], 'w') as z:
    z.comment = b'the archive comment'
    i = zipfile.ZipInfo('dir/small.txt', (2024, 5, 6, 7, 8, 10))
    i.comment = b'an entry comment'
    i.compress_type = zipfile.ZIP_DEFLATED
    z.writestr(i, b'abc')
)",
                        python.string()}),
            0);
  ASSERT_EQ(runProgram({"zip", "-q", "-P", "pw", info.string(), "text.txt"}, tmp / "src"), 0);
  ASSERT_EQ(runProgram({"7zz", "a", "-tzip", "-bso0", "-bsp0", "-ppw", "-mem=AES256", seven.string(), "small.txt"},
                       tmp / "src"),
            0);
  // To a pipe: zip cannot seek back, so sizes and CRC follow the data.
  ASSERT_EQ(runProgram({"sh", "-c", "printf abc | zip -q - - | cat > \"$0\"", piped.string()}), 0);

  struct Case {
    fs::path archive;
    std::string entry;
    std::vector<std::string> lines;  // each must be in the entry's block (or the header for "")
  };
  const Case cases[] = {
      {python, "", {"Comment:  the archive comment", "1 entries"}},
      {python,
       "dir/small.txt",
       {"method:                Deflated", "CRC-32:                352441c2", "size:                  3 bytes",
        "encryption:            none", "modified:              2024-05-06 07:08:10",
        "comment:               an entry comment", "extra fields:          none"}},
      {info,
       "text.txt",
       {"encryption:            traditional PKWARE", "made by:               Unix 3.0", "Unix mode:             -rw-",
        "0x5455 extended timestamp", "0x7875 Unix UID/GID", "data descriptor"}},
      {seven, "small.txt", {"encryption:            AES-256", "0x9901 WinZip AES", "0x000a NTFS times"}},
      {piped, "-", {"data descriptor", "size:                  3 bytes"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.archive.filename().string() + " " + c.entry);
    std::string out;
    ASSERT_EQ(runProgram({cliPath(), "list", "-v", c.archive.string()}, {}, &out), 0) << out;
    const std::string block = c.entry.empty() ? out.substr(0, out.find("\n\n")) : entryBlock(out, c.entry);
    ASSERT_FALSE(block.empty()) << out;
    for (const auto& line : c.lines) EXPECT_NE(block.find(line), std::string::npos) << line << "\n" << block;
  }
}

}  // namespace
}  // namespace lmzip::testing
