// Split sets made by Info-ZIP (zip -s) with their volumes renamed to the numbered names the engine
// looks for ("set.001", "set.002", ...; the last one keeps the archive's name): read, tested and
// extracted through lmzip-cli; a missing volume is an error that names it, and nothing of the
// entry that needed it is left behind. Sets written by lmzip-cli add --split: read back by
// lmzip-cli, by 7-Zip (its volumes copied to Info-ZIP's names, which 7-Zip reads as a split
// set), and, joined into one file with every offset moved to count from its start, by unzip -t
// and Python's zipfile. (Info-ZIP zip 3.0's own joining, zip -s 0, mangles entries that run over
// more than two volumes, its own sets' too, so it cannot be the judge.) Info-ZIP's names: a
// zip -s set read as it lies, and --split-names info-zip sets that 7-Zip and zip -s 0 take.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "interop/peer_util.h"
#include "support/test_data.h"

namespace lmzip::testing {
namespace {

namespace fs = std::filesystem;

TEST(MultiVolumeTest, InfoZipSplitSetRenamedToNumberedVolumesIsRead) {
  TempDir tmp;
  const fs::path src = tmp / "src";
  writeFileBytes(src / "random.bin", sampleData("random", 300000, 3));
  writeFileBytes(src / "text.txt", sampleData("text", 400000, 4));
  std::string output;
  ASSERT_EQ(runProgram({"zip", "-q", "-r", "-s", "64k", (tmp / "set.zip").string(), "."}, src, &output), 0) << output;
  int volumes = 0;
  for (int n = 1; fs::exists(tmp / ("set.z" + std::string(n < 10 ? "0" : "") + std::to_string(n))); ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "set.%03d", n);
    fs::rename(tmp / ("set.z" + std::string(n < 10 ? "0" : "") + std::to_string(n)), tmp / name);
    ++volumes;
  }
  ASSERT_GE(volumes, 4);
  const std::string archive = (tmp / "set.zip").string();
  ASSERT_EQ(runProgram({cliPath(), "test", archive}, {}, &output), 0) << output;
  EXPECT_NE(output.find("No errors detected"), std::string::npos) << output;
  ASSERT_EQ(runProgram({cliPath(), "extract", archive, "-d", (tmp / "out").string()}, {}, &output), 0) << output;
  EXPECT_EQ(snapshot(tmp / "out"), snapshot(src));

  fs::rename(tmp / "set.002", tmp / "away");
  EXPECT_EQ(runProgram({cliPath(), "extract", archive, "-d", (tmp / "out2").string()}, {}, &output), 2) << output;
  EXPECT_NE(output.find("Cannot open " + (tmp / "set.002").string()), std::string::npos) << output;
  for (const auto& [name, data] : snapshot(tmp / "out2")) {
    EXPECT_TRUE(data == readFileBytes(src / name)) << name << ": only whole files";
  }
}

std::string numbered(int n) {
  char name[16];
  std::snprintf(name, sizeof name, "set.%03d", n);
  return name;
}

// Joins the volumes of a split set (argv: the output, then the volumes in order) into one archive:
// their bytes one after another, the split signature made the one-segment marker, and the disk
// numbers and offsets of the central records and the end record turned into offsets from the
// start of the joined file. No Zip64 records: the sets joined here are small.
const char* const kJoinScript = R"(
import struct, sys
out, volumes = sys.argv[1], [open(p, 'rb').read() for p in sys.argv[2:]]
base = [sum(len(v) for v in volumes[:i]) for i in range(len(volumes))]
data = bytearray(b''.join(volumes))
assert data[:4] == b'PK\x07\x08'
data[:4] = b'PK00'
end = data.rindex(b'PK\x05\x06')
this, cd_disk, _, total, cd_size, cd_offset = struct.unpack_from('<HHHHII', data, end + 4)
assert this == len(volumes) - 1
at = base[cd_disk] + cd_offset
struct.pack_into('<HHHHII', data, end + 4, 0, 0, total, total, cd_size, at)
for _ in range(total):
    assert data[at:at + 4] == b'PK\x01\x02'
    name, extra, comment, disk = struct.unpack_from('<HHHH', data, at + 28)
    offset, = struct.unpack_from('<I', data, at + 42)
    struct.pack_into('<H', data, at + 34, 0)
    struct.pack_into('<I', data, at + 42, base[disk] + offset)
    at += 46 + name + extra + comment
open(out, 'wb').write(data)
)";

TEST(MultiVolumeTest, SplitSetWrittenByTheCliIsReadByPeers) {
  TempDir tmp;
  const fs::path src = tmp / "src";
  makeSampleTree(src);
  writeFileBytes(src / "random.bin", sampleData("random", 300000, 5));
  std::string output;
  ASSERT_EQ(runProgram({cliPath(), "add", "set.zip", "-r", "--split", "64k", "src"}, tmp.path(), &output), 0) << output;
  int volumes = 0;
  while (fs::exists(tmp / numbered(volumes + 1))) ++volumes;
  ASSERT_GE(volumes, 5);
  EXPECT_NE(output.find("set." + numbered(volumes).substr(4) + " holds"), std::string::npos) << output;
  EXPECT_FALSE(fs::exists(tmp / "set.zip"));
  const fs::path last = tmp / numbered(volumes);
  ASSERT_EQ(runProgram({cliPath(), "test", last.string()}, {}, &output), 0) << output;
  EXPECT_NE(output.find("No errors detected"), std::string::npos) << output;
  ASSERT_EQ(runProgram({cliPath(), "extract", last.string(), "-d", (tmp / "out").string()}, {}, &output), 0) << output;
  EXPECT_EQ(snapshot(tmp / "out" / "src"), snapshot(src));

  // 7-Zip reads the set under Info-ZIP's names: "set.z01" ... and the last one "set.zip".
  fs::create_directories(tmp / "iz");
  for (int n = 1; n < volumes; ++n) {
    fs::copy_file(tmp / numbered(n), tmp / "iz" / ("set.z" + std::string(n < 10 ? "0" : "") + std::to_string(n)));
  }
  fs::copy_file(last, tmp / "iz" / "set.zip");
  EXPECT_EQ(runProgram({"7zz", "t", (tmp / "iz" / "set.zip").string()}, {}, &output), 0) << output;
  EXPECT_NE(output.find("Everything is Ok"), std::string::npos) << output;

  std::vector<std::string> join = {"python3", "-c", kJoinScript, (tmp / "joined.zip").string()};
  for (int n = 1; n <= volumes; ++n) join.push_back((tmp / numbered(n)).string());
  ASSERT_EQ(runProgram(join, {}, &output), 0) << output;
  EXPECT_EQ(runProgram({"unzip", "-t", (tmp / "joined.zip").string()}, {}, &output), 0) << output;
  EXPECT_EQ(runProgram({"python3", "-m", "zipfile", "-t", (tmp / "joined.zip").string()}, {}, &output), 0) << output;
}

// Files small enough that no entry runs over more than two 64 KiB volumes (zip -s 0 joins those
// right), and enough of them for several volumes.
fs::path makeSplitTree(const fs::path& root) {
  for (int i = 0; i < 8; ++i) {
    writeFileBytes(root / ("part" + std::to_string(i) + ".bin"), sampleData("random", 20000 + 3000 * i, i + 1));
  }
  writeFileBytes(root / "sub/text.txt", sampleData("text", 50000, 9));
  return root;
}

TEST(InfoZipNamesTest, ZipSplitSetIsReadUnderItsOwnNames) {
  TempDir tmp;
  const fs::path src = makeSplitTree(tmp / "src");
  std::string output;
  ASSERT_EQ(runProgram({"zip", "-q", "-r", "-s", "64k", (tmp / "set.zip").string(), "."}, src, &output), 0) << output;
  ASSERT_TRUE(fs::exists(tmp / "set.z02")) << "too few volumes for the test";
  // list, test and extract, given the last volume; the same bytes as from the set joined by zip.
  ASSERT_EQ(runProgram({cliPath(), "list", (tmp / "set.zip").string()}, {}, &output), 0) << output;
  EXPECT_NE(output.find("part7.bin"), std::string::npos) << output;
  expectExtractsTo(tmp / "set.zip", src, tmp / "out");
  // A missing volume is named.
  fs::rename(tmp / "set.z01", tmp / "away.z01");
  EXPECT_EQ(runProgram({cliPath(), "test", (tmp / "set.zip").string()}, {}, &output), 2) << output;
  EXPECT_NE(output.find("set.z01"), std::string::npos) << output;
}

TEST(InfoZipNamesTest, CliWritesInfoZipNamedSetsThePeersRead) {
  TempDir tmp;
  const fs::path src = makeSplitTree(tmp / "src");
  const fs::path set = tmp / "set.zip";
  std::string output;
  ASSERT_EQ(runProgram({cliPath(), "add", "--split", "64k", "--split-names", "info-zip", set.string(), "-r", "."}, src,
                       &output),
            0)
      << output;
  ASSERT_TRUE(fs::exists(tmp / "set.z01") && fs::exists(tmp / "set.z02") && fs::exists(set)) << output;
  EXPECT_FALSE(fs::exists(tmp / "set.001"));
  EXPECT_EQ(runProgram({"7zz", "t", set.string()}, {}, &output), 0) << output;
  ASSERT_EQ(runProgram({"zip", "-q", "-s", "0", set.string(), "--out", (tmp / "joined.zip").string()}, {}, &output), 0)
      << output;
  EXPECT_EQ(runProgram({"unzip", "-tq", (tmp / "joined.zip").string()}, {}, &output), 0) << output;
  expectExtractsTo(set, src, tmp / "out");
  // A second set of that name is refused, whichever naming the first one has.
  for (const char* naming : {"info-zip", "numbered"}) {
    EXPECT_EQ(
        runProgram({cliPath(), "add", "--split", "64k", "--split-names", naming, (tmp / "set.zip").string(), "-r", "."},
                   src, &output),
        2)
        << output;
  }
}

TEST(InfoZipNamesTest, NamingNeedsASplitAndAKnownName) {
  TempDir tmp;
  writeFileText(tmp / "a.txt", "a");
  std::string output;
  EXPECT_EQ(runProgram({cliPath(), "add", "x.zip", "--split-names", "info-zip", "a.txt"}, tmp.path(), &output), 2);
  EXPECT_NE(output.find("--split-names needs --split"), std::string::npos) << output;
  EXPECT_EQ(
      runProgram({cliPath(), "add", "x.zip", "--split", "64k", "--split-names", "dos", "a.txt"}, tmp.path(), &output),
      2);
  EXPECT_NE(output.find("unknown volume naming 'dos'"), std::string::npos) << output;
}

}  // namespace
}  // namespace lmzip::testing
