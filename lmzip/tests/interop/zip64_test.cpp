// Zip64 archives made on this machine by Python's zipfile, Info-ZIP zip and 7-Zip: the Zip64 end
// record and its locator (more than 65535 entries, a central directory offset marked all ones)
// and the Zip64 extra field (sizes marked all ones in local headers and central records), read by
// lmzip-cli and the engine; then hostile Zip64 records made by corrupting a peer's archive.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "interop/peer_util.h"
#include "lmzip/engine/archive/format/zip_format.h"
#include "lmzip/engine/archive/lmunzip.h"
#include "lmzip/engine/archive/lmzip.h"
#include "lmzip/engine/io/byte_io.h"
#include "support/test_data.h"
#include "support/zip_builder.h"

namespace lmzip::testing {
namespace {

namespace fs = std::filesystem;
using engine::TLMUnZip;

// Runs a shell command line with $1, $2, ... taken from `args` (never pasted into the line).
int shell(const std::string& line, const std::vector<std::string>& args, std::string* output = nullptr) {
  std::vector<std::string> argv = {"sh", "-c", line, "sh"};
  argv.insert(argv.end(), args.begin(), args.end());
  return runProgram(argv, {}, output);
}

size_t findSignature(const Bytes& zip, uint32_t signature) {
  for (size_t i = zip.size() - 4; i-- > 0;) {
    if (engine::loadLe32(zip.data() + i) == signature) return i;
  }
  return std::string::npos;
}

void storeLe64(Bytes& zip, size_t at, uint64_t value) {
  for (int i = 0; i < 8; ++i) zip[at + static_cast<size_t>(i)] = uint8_t(value >> (8 * i));
}

class Zip64Test : public ::testing::Test {
 protected:
  TempDir tmp;
};

// 70,000 entries: the end record's count holds 0xFFFF and the real count is in the Zip64 record.
TEST_F(Zip64Test, PythonArchiveOfSeventyThousandEntries) {
  const fs::path archive = tmp / "many.zip";
  // Built in memory with one fixed date: zipfile's own per-entry cost is the whole run time.
  const char* script = R"(
import io, sys, zipfile
buf = io.BytesIO()
with zipfile.ZipFile(buf, 'w', zipfile.ZIP_STORED) as z:
    for i in range(70000):
        z.writestr(zipfile.ZipInfo('f%05d' % i, (2020, 1, 1, 0, 0, 0)), b'last' if i == 69999 else b'')
open(sys.argv[1], 'wb').write(buf.getvalue())
)";
  std::string output;
  ASSERT_EQ(runProgram({"python3", "-c", script, archive.string()}, {}, &output), 0) << output;
  TLMUnZip zip;
  zip.SetZipName(archive.string());
  zip.ReadZip();
  ASSERT_EQ(zip.Count(), 70000);
  EXPECT_EQ(zip.EndCentral().TotalEntries, 70000u);
  EXPECT_EQ(zip.Entry(69999).FullName(), "f69999");
  ASSERT_EQ(runProgram({cliPath(), "list", archive.string()}, {}, &output), 0) << output;
  EXPECT_NE(output.find("\n70000 entries, "), std::string::npos) << output.substr(output.size() - 200);
  const fs::path out = tmp / "out";
  ASSERT_EQ(runProgram({cliPath(), "extract", archive.string(), "-d", out.string(), "f6999?"}, {}, &output), 0)
      << output;
  EXPECT_EQ(snapshot(out).size(), 10u);
  EXPECT_EQ(readFileBytes(out / "f69999"), textBytes("last"));
}

// Entries forced into Zip64 by each peer, read in place and behind a stub whose offsets were not
// adjusted (every offset then moved by the stub's length, the Zip64 end record's too).
TEST_F(Zip64Test, ForcedZip64FromPeers) {
  const fs::path src = tmp / "src";
  makeSampleTree(src);
  const std::string text = (src / "text.txt").string();
  const fs::path streamed = tmp / "streamed";
  writeFileBytes(streamed / "-", readFileBytes(text));
  fs::create_directories(tmp / "sevenzip");
  writeFileBytes(tmp / "sevenzip/text.txt", readFileBytes(text));
  const char* pythonPipe = R"(
import sys, zipfile
with zipfile.ZipFile(sys.stdout.buffer, 'w', zipfile.ZIP_DEFLATED) as z, open(sys.argv[1], 'rb') as fin:
    with z.open('-', 'w', force_zip64=True) as fout:
        fout.write(fin.read())
)";
  struct Case {
    const char* what;
    const char* line;  // makes the archive $3 from $2 (a folder or a file), with the script $1;
                       // empty: pythonZipTree with force_zip64
    const char* script;
    std::string input;
    fs::path expected;
  };
  const Case cases[] = {
      {"Python force_zip64, stored and deflated", "", "", src.string(), src},
      {"Python force_zip64 streamed to a pipe", "python3 -c \"$1\" \"$2\" > \"$3\"", pythonPipe, text, streamed},
      {"Info-ZIP zip -fz", "cd \"$2\" && zip -q -r -fz \"$3\" .", "", src.string(), src},
      {"Info-ZIP zip -fz streamed from stdin", "zip -q -fz \"$3\" - < \"$2\"", "", text, streamed},
      {"7-Zip streamed from stdin", "7zz a -tzip -sitext.txt -bso0 -bsp0 \"$3\" < \"$2\"", "", text, tmp / "sevenzip"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path archive = tmp / ("z" + std::to_string(++n) + ".zip");
    std::string output;
    if (*c.line) {
      ASSERT_EQ(shell(c.line, {c.script, c.input, archive.string()}, &output), 0) << output;
    } else {
      ASSERT_EQ(pythonZipTree(c.input, archive, true, &output), 0) << output;
    }
    expectExtractsTo(archive, c.expected, tmp / ("out" + std::to_string(n)));
    const fs::path stubbed = writeBehindStub(archive, tmp / ("stub" + std::to_string(n) + ".zip"));
    expectExtractsTo(stubbed, c.expected, tmp / ("stubout" + std::to_string(n)));
  }
}

// A Zip64 end record or locator that points beyond the file, or counts more entries than its
// directory can hold, makes the directory unreadable: it is rebuilt from the local headers when
// they are there, else the archive is refused with a message that names the fault. Nothing is
// allocated or read on the record's word alone.
TEST_F(Zip64Test, HostileZip64RecordsFailClearly) {
  const fs::path base = tmp / "base.zip";
  writeFileText(tmp / "data.txt", "hello zip64\n");
  std::string output;
  ASSERT_EQ(shell("zip -q -fz \"$2\" - < \"$1\"", {(tmp / "data.txt").string(), base.string()}, &output), 0) << output;
  const Bytes good = readFileBytes(base);
  const size_t record = findSignature(good, 0x06064B50), locator = findSignature(good, 0x07064B50),
               end = findSignature(good, 0x06054B50), central = findSignature(good, 0x02014B50);
  ASSERT_NE(record, std::string::npos);
  ASSERT_NE(locator, std::string::npos);
  struct Case {
    const char* what;
    std::function<void(Bytes&)> corrupt;
    const char* says;
  };
  // Info-ZIP marks only the central directory offset; the rows mark the fields they corrupt.
  auto mark = [&](Bytes& z, size_t field, size_t width) {
    std::fill_n(z.begin() + ptrdiff_t(end + field), width, 0xFF);
  };
  const Case cases[] = {
      {"entry count beyond the directory",
       [&](Bytes& z) {
         mark(z, 8, 4);  // entries on this disk and in total
         storeLe64(z, record + 24, 1ull << 40);
         storeLe64(z, record + 32, 1ull << 40);
       },
       "1099511627776 entries cannot fit in a central directory of"},
      {"directory offset beyond the record", [&](Bytes& z) { storeLe64(z, record + 48, 1ull << 62); },
       "runs past the record"},
      {"directory size beyond the record",
       [&](Bytes& z) {
         mark(z, 12, 4);
         storeLe64(z, record + 40, 1ull << 40);
       },
       "runs past the record"},
      {"record offset beyond the file", [&](Bytes& z) { storeLe64(z, locator + 8, 1ull << 63); },
       "lies beyond the Zip64 locator"},
      {"no record at the offset", [&](Bytes& z) { storeLe64(z, locator + 8, 0); }, "no Zip64 end record at offset 0"},
      {"disk number out of range",
       [&](Bytes& z) {
         mark(z, 4, 2);  // this disk
         z[record + 19] = 0x80;
       },
       "disk number 2147483648 out of range"},
      {"marked size without its Zip64 extra field", [&](Bytes& z) { z[central + 46 + 1] = 'x'; }, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes zip = good;
    c.corrupt(zip);
    writeFileBytes(tmp / "bad.zip", zip);
    TLMUnZip reader;
    reader.SetZipName((tmp / "bad.zip").string());
    reader.ReadZip();  // rebuilt from the local header
    ASSERT_EQ(reader.Count(), 1);
    std::string problem;
    EXPECT_TRUE(reader.TestEntry(0, problem)) << problem;

    zip[0] = 'X';  // no local header either
    writeFileBytes(tmp / "bad.zip", zip);
    reader.ClearZip();
    try {
      reader.ReadZip();
      FAIL() << "no error";
    } catch (const engine::EBadZipFile& e) {
      EXPECT_EQ(std::string(e.what()).rfind("Not a valid zip file!", 0), 0u) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
    EXPECT_EQ(runProgram({cliPath(), "list", (tmp / "bad.zip").string()}, {}, &output), 2) << output;
  }
}

}  // namespace
}  // namespace lmzip::testing

namespace lmzip::testing {
namespace {

// An archive of 70,000 entries written by the engine: the entry count goes into the Zip64 end
// record (the classic one holds 0xFFFF) and both peers and the engine read every entry.
TEST_F(Zip64Test, WrittenArchiveOfSeventyThousandEntriesPassesPeers) {
  const fs::path src = tmp / "many";
  fs::create_directories(src);
  for (int i = 0; i < 70000; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "f%05d", i);
    writeFileText(src / name, i == 69999 ? "last" : "");
  }
  const fs::path archive = tmp / "many.zip";
  engine::TLMZip zip;
  zip.SetZipName(archive.string());
  zip.SetRootDir(src.string());
  zip.FilesList = {src.string() + "/*"};
  ASSERT_EQ(zip.Zip(), 70000);
  const Bytes bytes = readFileBytes(archive);
  EXPECT_NE(findSignature(bytes, engine::kZip64EndRecordSignature), std::string::npos);
  std::string output;
  EXPECT_EQ(runProgram({"unzip", "-tqq", archive.string()}, {}, &output), 0) << output.substr(0, 500);
  EXPECT_EQ(runProgram({"7zz", "t", "-bso0", "-bsp0", archive.string()}, {}, &output), 0) << output.substr(0, 500);
  TLMUnZip reader;
  reader.SetZipName(archive.string());
  reader.ReadZip();
  ASSERT_EQ(reader.Count(), 70000);
  std::string problem;
  EXPECT_TRUE(reader.TestEntry(69999, problem)) << problem;
}

// Zip64 entries of peers carried into a changed archive stay valid: Info-ZIP's streamed entry
// (Zip64 local field, 64-bit data descriptor) and Python's forced Zip64 entries keep their layout
// with the new offsets, and both peers test the result clean.
TEST_F(Zip64Test, CarriedPeerZip64EntriesStayValid) {
  writeFileText(tmp / "data.txt", "hello zip64\n");
  writeFileText(tmp / "added.txt", "added by the engine\n");
  const char* pythonForced = R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:
    for name in ('p1.txt', 'p2.txt'):
        with z.open(name, 'w', force_zip64=True) as f:
            f.write(name.encode() * 100)
)";
  struct Case {
    const char* what;
    std::vector<std::string> make;
  };
  const fs::path archive = tmp / "peer.zip";
  const Case cases[] = {
      {"Info-ZIP zip -fz from stdin",
       {"sh", "-c", "zip -q -fz \"$1\" - < \"$2\"", "sh", archive.string(), (tmp / "data.txt").string()}},
      {"Python force_zip64", {"python3", "-c", pythonForced, archive.string()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(archive);
    std::string output;
    ASSERT_EQ(runProgram(c.make, {}, &output), 0) << output;
    engine::TLMZip zip;
    zip.SetZipName(archive.string());
    zip.SetRootDir(tmp.path().string());
    zip.FilesList = {(tmp / "added.txt").string()};
    ASSERT_EQ(zip.Zip(), 1);
    EXPECT_EQ(runProgram({"unzip", "-tqq", archive.string()}, {}, &output), 0) << output;
    EXPECT_EQ(runProgram({"7zz", "t", "-bso0", "-bsp0", archive.string()}, {}, &output), 0) << output;
    TLMUnZip reader;
    reader.SetZipName(archive.string());
    reader.ReadZip();
    for (int i = 0; i < reader.Count(); ++i) {
      std::string problem;
      EXPECT_TRUE(reader.TestEntry(i, problem)) << reader.Entry(i).FullName() << ": " << problem;
    }
  }
}

}  // namespace
}  // namespace lmzip::testing
