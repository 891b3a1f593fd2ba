// Traditional encryption of new entries: the header (random part from the injectable source, the
// CRC bytes), flag bit 0, sizes, and entries of other passwords carried over untouched.
#include <gtest/gtest.h>

#include "engine/writer_util.h"
#include "lmzip/engine/crypto/zip_crypto.h"
#include "support/zip_builder.h"

namespace lmzip::testing {
namespace {

namespace fs = std::filesystem;
using engine::TZipHeaderInfo;

// The 12 header bytes of entry `index` of the archive, decrypted with `password`.
Bytes decryptedHeader(const Bytes& zip, const TZipHeaderInfo& e, const std::string& password) {
  const size_t local = e.LocalHeaderOffset;
  const size_t data = local + 30 + (zip[local + 26] | zip[local + 27] << 8) + (zip[local + 28] | zip[local + 29] << 8);
  Bytes header(zip.begin() + static_cast<ptrdiff_t>(data), zip.begin() + static_cast<ptrdiff_t>(data + 12));
  engine::ZipCrypto crypto(password);
  crypto.decrypt(header.data(), header.size());
  return header;
}

TEST_F(WriterTest, EncryptedEntriesCarryTheHeaderFlagAndSizes) {
  const Bytes text = sampleData("text", 50000);
  zip.Password = "secret";
  zip.RandomBytes = countingRandom;
  for (int level : {0, 6}) {
    fs::remove(archivePath);
    zip.PackLevel = level;
    ASSERT_EQ(add({file("t.txt", text), file("empty.txt", "")}), 2);
    const Bytes bytes = archive();
    const TZipHeaderInfo& e = zip.Entry(0);
    const TZipHeaderInfo& empty = zip.Entry(1);
    EXPECT_TRUE(e.Flags & 1);
    EXPECT_TRUE(empty.Flags & 1);
    EXPECT_EQ(empty.CompressedSize, 12u);
    if (level == 0) {
      EXPECT_EQ(e.CompressedSize, text.size() + 12);
    }
    const Bytes header = decryptedHeader(bytes, e, "secret");
    for (size_t i = 0; i < 10; ++i) EXPECT_EQ(header[i], i + 1) << "random byte " << i;
    EXPECT_EQ(header[10], uint8_t(e.Crc32 >> 16));
    EXPECT_EQ(header[11], uint8_t(e.Crc32 >> 24));  // the check byte
    EXPECT_EQ(contents("secret")["t.txt"], std::string(text.begin(), text.end()));
  }
}

TEST_F(WriterTest, FixedRandomSourceGivesIdenticalArchives) {
  const std::string t = file("t.txt", sampleData("text", 20000), 1600000000);
  zip.Password = "secret";
  zip.RandomBytes = countingRandom;
  add({t});
  const Bytes first = archive();
  fs::remove(archivePath);
  add({t});
  EXPECT_EQ(archive(), first);
  // The system's generator: the random part differs from archive to archive.
  zip.RandomBytes = engine::TLMZip().RandomBytes;
  fs::remove(archivePath);
  add({t});
  EXPECT_NE(decryptedHeader(archive(), zip.Entry(0), "secret"), decryptedHeader(first, zip.Entry(0), "secret"));
}

TEST_F(WriterTest, WrongPasswordEntriesAreSkippedByTheReader) {
  zip.Password = "secret";
  add({file("t.txt", "confidential")});
  engine::TLMUnZip reader;
  reader.SetZipName(archivePath.string());
  reader.Password = "wrong";
  reader.ReadZip();
  std::string problem;
  EXPECT_FALSE(reader.TestEntry(0, problem));
}

TEST_F(WriterTest, UpdatingWithAnotherOrNoPasswordKeepsEncryptedEntriesIntact) {
  zip.Password = "first";
  add({file("a.txt", sampleData("text", 30000))});
  const Bytes original = archive();
  const TZipHeaderInfo kept = zip.Entry(0);
  for (const char* password : {"second", ""}) {
    zip.Password = password;
    add({file(std::string("b-") + password + ".txt", "more")});
  }
  // The first entry is still the same bytes, and still opens with its own password only.
  const Bytes now = archive();
  const size_t length = 30 + kept.FilenameLength + kept.LocalExtraLength + kept.CompressedSize;
  EXPECT_TRUE(std::equal(original.begin(), original.begin() + static_cast<ptrdiff_t>(length), now.begin()));
  engine::TLMUnZip reader;
  reader.SetZipName(archivePath.string());
  reader.ReadZip();
  ASSERT_EQ(reader.Count(), 3);
  std::string problem;
  reader.Password = "first";
  EXPECT_TRUE(reader.TestEntry(0, problem)) << problem;
  reader.Password = "second";
  EXPECT_TRUE(reader.TestEntry(1, problem)) << problem;
  EXPECT_FALSE(reader.Entry(2).Encrypted());
}

TEST_F(WriterTest, FileChangingBetweenTheTwoPassesFailsTheRun) {
  // The CRC pass reads the file, then the compression pass reads it again: a change in between
  // would give a header whose check byte lies. Simulated by growing the file from the progress
  // event of a first file.
  const std::string a = file("a.bin", sampleData("random", 100000));
  zip.Password = "secret";
  int calls = 0;
  zip.OnFilePercentDone = [&](int) {
    if (++calls == 1) {
      std::FILE* f = std::fopen(a.c_str(), "ab");
      std::fputs("appended", f);
      std::fclose(f);
    }
  };
  EXPECT_THROW(add({a}), engine::EZipError);
  EXPECT_FALSE(fs::exists(archivePath));
}

}  // namespace
}  // namespace lmzip::testing
