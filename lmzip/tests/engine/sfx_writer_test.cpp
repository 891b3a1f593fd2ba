// Self-extractors made by TLMZip (MakeSFX, MakeSFXWithConfig) with stand-in stubs, and the
// reader's rebuild from local headers finding an archive behind a stub of any size.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "engine/writer_util.h"
#include "lmzip/engine/archive/format/zip_format.h"
#include "lmzip/engine/archive/sfx/sfx_config.h"
#include "lmzip/engine/platform/stream.h"

namespace lmzip::testing {
namespace {

namespace fs = std::filesystem;
using namespace lmzip::engine;

// A stand-in stub of `size` bytes: random, with local header and end record signatures planted
// in it (a real program holds them among its constants).
Bytes fakeStub(size_t size, uint32_t seed = 7) {
  Bytes b = sampleData("random", size, seed);
  const uint8_t local[] = {'P', 'K', 3, 4, 20, 0};
  const uint8_t end[] = {'P', 'K', 5, 6};
  for (size_t at = 17; at + sizeof local <= size; at += 997) std::memcpy(&b[at], local, sizeof local);
  for (size_t at = 501; at + sizeof end <= size; at += 1499) std::memcpy(&b[at], end, sizeof end);
  return b;
}

// A stand-in stub that is an ELF file: a 64-byte ELF header whose section header table (one
// empty entry) fills the last 64 bytes, so that its image is the whole stub.
Bytes elfStub(size_t size) {
  Bytes b = fakeStub(size);
  std::fill(b.begin(), b.begin() + 64, 0);
  std::fill(b.end() - 64, b.end(), 0);
  std::memcpy(b.data(),
              "\x7f"
              "ELF\x02\x01\x01",
              7);
  const uint64_t shoff = size - 64;
  for (int i = 0; i < 8; ++i) b[0x28 + i] = static_cast<uint8_t>(shoff >> (8 * i));
  b[0x34] = 64;  // e_ehsize
  b[0x3A] = 64;  // e_shentsize
  b[0x3C] = 1;   // e_shnum
  return b;
}

class SFXTest : public WriterTest {
 protected:
  void SetUp() override {
    file("src/a.txt", "alpha\n");
    file("src/dir/b.bin", sampleData("random", 50000));
    file("src/dir/c.txt", sampleData("text", 20000));
    zip.SetRelativePaths(true);
    zip.SetRootDir(path("src"));
    ASSERT_EQ(add({">" + path("src") + "/*"}), 3);
    original = archive();
    stubPath = file("lmzip.bin", fakeStub(3000));
  }
  // Names and contents of another file, read by a fresh reader.
  std::vector<std::string> namesOf(fs::path p) {
    std::swap(archivePath, p);
    auto n = names();
    std::swap(archivePath, p);
    return n;
  }
  std::map<std::string, std::string> contentsOf(fs::path p) {
    std::swap(archivePath, p);
    auto c = contents();
    std::swap(archivePath, p);
    return c;
  }
  Bytes original;
  std::string stubPath;
};

TEST_F(SFXTest, StubThenEntriesAtAbsoluteOffsetsAndTheArchiveUntouched) {
  const auto before = contents();
  const int entries = zip.Count();
  EXPECT_EQ(zip.MakeSFX(stubPath), 3);
  const fs::path exe = tmp / "a.EXE";
  const Bytes made = readFileBytes(exe);
  const Bytes stub = readFileBytes(stubPath);
  ASSERT_GT(made.size(), stub.size());
  EXPECT_TRUE(std::equal(stub.begin(), stub.end(), made.begin()));
  EXPECT_EQ(archive(), original);
  EXPECT_EQ(zip.ZipName(), archivePath.string());
  EXPECT_EQ(zip.Count(), entries);

  // Every offset in the central directory points at a local header inside the executable.
  TLMUnZip reader;
  reader.SetZipName(exe.string());
  reader.ReadZip();
  ASSERT_EQ(reader.Count(), 3);
  for (int i = 0; i < reader.Count(); ++i) {
    const uint64_t at = reader.Entry(i).LocalHeaderOffset;
    ASSERT_GE(at, stub.size());
    EXPECT_EQ(std::memcmp(&made[at], "PK\3\4", 4), 0);
  }
  EXPECT_EQ(reader.Entry(0).LocalHeaderOffset, stub.size());
  EXPECT_EQ(contentsOf(exe), before);
  EXPECT_TRUE(tempFiles(tmp.path()).empty());
  EXPECT_TRUE(tempFiles(tmp / "temp").empty());
  struct stat st;
  ASSERT_EQ(stat(exe.c_str(), &st), 0);
  EXPECT_NE(st.st_mode & 0100, 0u) << std::oct << st.st_mode;
}

TEST_F(SFXTest, ExecutableGetsTheArchivesPermissionsPlusExecuteWhereReadable) {
  struct Case {
    fs::perms archive;
    unsigned expected;
  };
  const Case cases[] = {
      {fs::perms(0644), 0755}, {fs::perms(0600), 0700}, {fs::perms(0640), 0750}, {fs::perms(04644), 0755}};
  for (const Case& c : cases) {
    fs::permissions(archivePath, c.archive);
    zip.MakeSFX(stubPath);
    struct stat st;
    ASSERT_EQ(stat((tmp / "a.EXE").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.expected) << std::oct << static_cast<unsigned>(c.archive);
  }
}

TEST_F(SFXTest, TargetNameRule) {
  file("other.ZIP", original);
  file("data.bin", original);
  struct Case {
    std::string archive;
    bool withConfig;
    std::string target;
  };
  const Case cases[] = {
      {path("a.zip"), false, path("a.EXE")},
      {path("a.zip"), true, path("a.exe")},
      {path("other.ZIP"), true, path("other.exe")},
      {path("data.bin"), true, path("data.EXE")},
      {path("missing.zip"), true, path("missing.EXE")},
      {path("noext"), false, path("noext.EXE")},
      {"dir.d/file", false, "dir.d/file.EXE"},
  };
  for (const Case& c : cases) EXPECT_EQ(TLMZip::SFXTargetName(c.archive, c.withConfig), c.target) << c.archive;
}

TEST_F(SFXTest, ConfigBlockLiesBetweenStubAndArchive) {
  TSFXConfig config;
  config.Caption = "Setup";
  config.InfoText = std::string(65535, 'i');
  config.AutoExtract = true;
  const std::vector<uint8_t> block = EncodeSFXConfig(config);
  int completed = -1;
  zip.OnZipComplete = [&](int count) { completed = count; };
  zip.SetZipName("");
  EXPECT_EQ(zip.MakeSFXWithConfig(stubPath, archivePath.string(), block.size(), block.data()), 3);
  EXPECT_EQ(completed, 3);
  EXPECT_EQ(zip.ZipName(), archivePath.string());
  const fs::path exe = tmp / "a.exe";
  TLMUnZip reader;
  reader.SetZipName(exe.string());
  reader.ReadZip();
  ASSERT_EQ(reader.Count(), 3);
  const uint64_t stubSize = readFileBytes(stubPath).size();
  EXPECT_EQ(reader.Entry(0).LocalHeaderOffset, stubSize + block.size());
  platform::TFileStream f(exe.string(), platform::TFileStream::ReadOnly);
  TSFXConfig read;
  std::string problem;
  ASSERT_EQ(ReadSFXConfig(f, stubSize, reader.Entry(0).LocalHeaderOffset, read, problem), SFXConfigPresence::Present)
      << problem;
  EXPECT_EQ(read.Caption, "Setup");
  EXPECT_EQ(read.InfoText, config.InfoText);
  EXPECT_TRUE(read.AutoExtract);
  EXPECT_EQ(archive(), original);
}

TEST_F(SFXTest, MakingTwiceReplacesTheFirstExecutable) {
  ASSERT_EQ(zip.MakeSFX(stubPath), 3);
  const Bytes first = readFileBytes(tmp / "a.EXE");
  const std::string bigger = file("big.bin", fakeStub(20000, 9));
  ASSERT_EQ(zip.MakeSFX(bigger), 3);
  const Bytes second = readFileBytes(tmp / "a.EXE");
  EXPECT_EQ(second.size(), first.size() + 17000);
  EXPECT_EQ(namesOf(tmp / "a.EXE"), names());
  EXPECT_EQ(archive(), original);
  EXPECT_TRUE(tempFiles(tmp.path()).empty());
}

TEST_F(SFXTest, EmptyArchiveMakesAnExecutableWithoutEntries) {
  zip.FilesList = {"a.txt", "dir/b.bin", "dir/c.txt"};
  ASSERT_EQ(zip.DeleteEntries(), 3);
  ASSERT_EQ(zip.MakeSFX(stubPath), 0);
  TLMUnZip reader;
  reader.SetZipName((tmp / "a.EXE").string());
  reader.ReadZip();
  EXPECT_EQ(reader.Count(), 0);
  EXPECT_EQ(reader.EndCentral().CentralDirOffset, readFileBytes(stubPath).size());
}

// Failures leave no executable and no temporary file, and name what is wrong.
TEST_F(SFXTest, FailuresNameTheFileAndWriteNothing) {
  std::vector<uint8_t> damaged = EncodeSFXConfig(TSFXConfig{});
  damaged[4] = 200;  // a caption longer than the block
  file("plain.txt", "not a zip");
  file("b.EXE", original);
  struct Case {
    const char* what;
    std::function<void()> make;
    std::string says;
    fs::path mustNotExist;
  };
  const Case cases[] = {
      {"missing archive", [&] { zip.MakeSFXWithConfig(stubPath, path("none.zip"), 0, nullptr); }, "none.zip",
       tmp / "none.EXE"},
      {"missing stub", [&] { zip.MakeSFX(path("nostub.bin")); }, "nostub.bin not found", tmp / "a.EXE"},
      {"damaged block", [&] { zip.MakeSFXWithConfig(stubPath, archivePath.string(), damaged.size(), damaged.data()); },
       "configuration block", tmp / "a.exe"},
      {"not a zip file", [&] { zip.MakeSFXWithConfig(stubPath, path("plain.txt"), 0, nullptr); }, "zip",
       tmp / "plain.EXE"},
      {"archive is the target", [&] { zip.MakeSFXWithConfig(stubPath, path("b.EXE"), 0, nullptr); }, "b.EXE", {}},
  };
  for (const Case& c : cases) {
    zip.SetZipName(archivePath.string());
    try {
      c.make();
      ADD_FAILURE() << c.what << ": no error";
    } catch (const EZipError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.what << ": " << e.what();
    }
    if (!c.mustNotExist.empty()) {
      EXPECT_FALSE(fs::exists(c.mustNotExist)) << c.what;
    }
    EXPECT_TRUE(tempFiles(tmp.path()).empty()) << c.what;
  }
  EXPECT_EQ(readFileBytes(tmp / "b.EXE"), original);
  EXPECT_EQ(archive(), original);
}

// The rebuild from local headers starts wherever the archive begins: a stub of any size in front
// (with its offsets not adjusted, so that the central directory cannot be read where it says),
// holding signatures of its own.
TEST_F(SFXTest, RebuildFindsTheArchiveBehindAStubOfAnySize) {
  const auto expected = contents();
  for (size_t size : {size_t{0}, size_t{1}, size_t{100}, size_t{13999}, size_t{14000}, size_t{14001}, size_t{70000}}) {
    Bytes joined = fakeStub(size, static_cast<uint32_t>(size));
    joined.insert(joined.end(), original.begin(), original.end());
    const fs::path exe = tmp / ("joined" + std::to_string(size) + ".exe");
    writeFileBytes(exe, joined);
    EXPECT_EQ(contentsOf(exe), expected) << "stub of " << size << " bytes";
  }
}

// A self-extractor whose central directory is damaged, and one whose end record is gone: the
// entries are found again behind the stub, and signatures inside the stub's program image are not
// taken for the archive's end record.
TEST_F(SFXTest, RebuildFindsTheEntriesOfADamagedExecutable) {
  ASSERT_EQ(zip.MakeSFX(file("elf.bin", elfStub(3000))), 3);
  const fs::path exe = tmp / "a.EXE";
  const Bytes made = readFileBytes(exe);
  TLMUnZip reader;
  reader.SetZipName(exe.string());
  reader.ReadZip();
  const uint64_t central = reader.EndCentral().CentralDirOffset;
  reader.ClearZip();

  Bytes badCentral = made;
  badCentral[central] = 'X';
  writeFileBytes(tmp / "badcentral.exe", badCentral);
  EXPECT_EQ(namesOf(tmp / "badcentral.exe"), names());

  Bytes noEnd(made.begin(), made.end() - kEndRecordSize);
  writeFileBytes(tmp / "noend.exe", noEnd);
  TLMUnZip rebuild;
  rebuild.IncompleteZipMode = TIncompleteZipMode::izAssumeBad;
  rebuild.SetZipName((tmp / "noend.exe").string());
  rebuild.ReadZip();
  ASSERT_EQ(rebuild.Count(), 3);
  for (int i = 0; i < 3; ++i) {
    std::string problem;
    EXPECT_TRUE(rebuild.TestEntry(i, problem)) << rebuild.Entry(i).FullName() << ": " << problem;
  }
}

}  // namespace
}  // namespace lmzip::testing
