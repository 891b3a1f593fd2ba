// WinZip AES entries written and read by the engine: known vectors with a fixed salt, the record
// (method 99, version needed 51, the 0x9901 field, AE-1 or AE-2 by size), round trips, wrong
// passwords judged before anything is written, tampered bytes caught by the authentication code,
// faulty or lying 0x9901 fields as clear errors, and AES entries carried over byte for byte.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <algorithm>
#include <filesystem>

#include "engine/writer_util.h"
#include "lmzip/engine/archive/format/aes_field.h"

namespace lmzip::testing {
namespace {

namespace fs = std::filesystem;
using engine::TEncryptionMethod;
using engine::TZipHeaderInfo;

std::string sha1Hex(const uint8_t* data, size_t size) {
  uint8_t digest[EVP_MAX_MD_SIZE];
  unsigned length = 0;
  EVP_Digest(data, size, digest, &length, EVP_sha1(), nullptr);
  static const char* const hex = "0123456789abcdef";
  std::string text;
  for (unsigned i = 0; i < length; ++i) text += {hex[digest[i] >> 4], hex[digest[i] & 15]};
  return text;
}

// Offset of entry `e`'s stored data (behind its local header) in the archive bytes.
size_t dataOffset(const Bytes& zip, const TZipHeaderInfo& e) {
  const size_t local = e.LocalHeaderOffset;
  return local + 30 + (zip[local + 26] | zip[local + 27] << 8) + (zip[local + 28] | zip[local + 29] << 8);
}

// Every position of the 0x9901 block header (id, length 7) in the archive: local and central.
std::vector<size_t> aesFields(const Bytes& zip) {
  const uint8_t id[] = {0x01, 0x99, 0x07, 0x00};
  std::vector<size_t> at;
  for (auto it = zip.begin(); (it = std::search(it, zip.end(), std::begin(id), std::end(id))) != zip.end(); ++it) {
    at.push_back(static_cast<size_t>(it - zip.begin()));
  }
  return at;
}

class AesTest : public WriterTest {
 protected:
  AesTest() {
    zip.Password = "password";
    zip.EncryptionMethod = TEncryptionMethod::Aes256;
    // A fixed salt: a changed salt byte or a lying strength then fails the verifier for certain
    // (with random salts one case in 65536 would pass it).
    zip.RandomBytes = countingRandom;
  }
  engine::TLMUnZip& reader(const std::string& password) {
    read = std::make_unique<engine::TLMUnZip>();
    read->SetZipName(archivePath.string());
    read->Password = password;
    read->ReadZip();
    return *read;
  }
  std::string testProblem(const std::string& password, int index = 0) {
    std::string problem;
    EXPECT_FALSE(reader(password).TestEntry(index, problem));
    return problem;
  }
  // Extracts everything into a fresh folder `name`: true when no entry was extracted and the
  // folder holds nothing (no file, no temporary file). `reported` gets the last entry error.
  bool extractsNothing(const std::string& name, std::string* reported = nullptr) {
    engine::TLMUnZip& r = reader("password");
    const fs::path out = tmp / name;
    fs::remove_all(out);
    r.SetDestDir(out.string());
    r.DoAll = true;
    r.OnBadCRC = [](uint32_t, uint32_t, int) {};
    r.OnEntryError = [reported](int, const std::string&, const std::string& message) {
      if (reported) *reported = message;
    };
    return r.UnZip() == 0 && fs::is_empty(out);
  }
  std::unique_ptr<engine::TLMUnZip> read;
};

TEST(AesFieldTest, ParsesAndNamesEachFault) {
  using engine::AesFieldStatus;
  const std::string ok = engine::aesExtraBlock(2, engine::AesStrength::Aes192, 8);
  const std::string timestamp("\x55\x54\x05\x00\x01\x00\x00\x00\x00", 9);
  auto with = [&ok](size_t at, char value) {
    std::string field = ok;
    field[at] = value;
    return field;
  };
  struct Case {
    const char* what;
    std::string extra;
    AesFieldStatus status;
  };
  const Case cases[] = {
      {"alone", ok, AesFieldStatus::Ok},
      {"behind a timestamp", timestamp + ok, AesFieldStatus::Ok},
      {"no extra field", "", AesFieldStatus::Missing},
      {"only a timestamp", timestamp, AesFieldStatus::Missing},
      {"length 6", with(2, 6), AesFieldStatus::Truncated},
      {"the field ends inside the block", ok.substr(0, 9), AesFieldStatus::Truncated},
      {"vendor \"BE\"", with(6, 'B'), AesFieldStatus::BadVendor},
      {"version 0", with(4, 0), AesFieldStatus::BadVersion},
      {"strength 9", with(8, 9), AesFieldStatus::BadStrength},
      {"behind a block running past the end", std::string("\x55\x54\x40\x00", 4) + ok, AesFieldStatus::Missing},
  };
  for (const auto& c : cases) {
    const engine::AesField field = engine::parseAesField(c.extra);
    EXPECT_EQ(field.status, c.status) << c.what;
    EXPECT_EQ(engine::aesFieldProblem(field).empty(), c.status == AesFieldStatus::Ok) << c.what;
  }
  const engine::AesField field = engine::parseAesField(ok);
  EXPECT_EQ(field.version, 2);
  EXPECT_EQ(field.strength, 2);
  EXPECT_EQ(field.method, 8);
  EXPECT_FALSE(field.checksCrc());
  EXPECT_EQ(engine::aesMethodName(field), "AES-192/Deflated");
}

// Expected values computed independently with Python: hashlib.pbkdf2_hmac("sha1", b"password",
// salt, 1000, 2 * key + 2) for the keys, the `cryptography` package's AES-ECB over the 16-byte
// little-endian counters 1, 2, ... for the key stream, hmac (SHA-1) over the encrypted bytes for
// the code; salt = 01 02 03 ... (the fixed source), data = i % 251 for i in 0..9999, stored.
TEST_F(AesTest, FixedSaltGivesTheKnownVector) {
  struct Case {
    TEncryptionMethod method;
    size_t salt;
    const char* verifier;
    const char* firstBlock;
    const char* code;
    const char* sha1OfData;  // salt | verifier | encrypted data | code
  };
  const Case cases[] = {
      {TEncryptionMethod::Aes128, 8, "882f", "5a86e5c124a049f212e0429d36e0246d", "a062e43da91c4263decc",
       "4d0d070ab2ff627a4cb96099c708609acbcd1687"},
      {TEncryptionMethod::Aes192, 12, "cf73", "b42a54c1c3655c6f9c5c548c7c3c0e2c", "5e079922bfc6e6bb3cf7",
       "48d5531651a0e830fe3cd7d9e2319b861d753191"},
      {TEncryptionMethod::Aes256, 16, "4738", "7f602ebf21c98fe31825f4d603df3535", "5bfd10eb95301e16c1d1",
       "3d34bc20fba4ca181f46d8960c21a6ac2c9e2413"},
  };
  Bytes plain(10000);
  for (size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<uint8_t>(i % 251);
  const std::string source = file("v.bin", plain);
  zip.PackLevel = 0;
  for (const auto& c : cases) {
    fs::remove(archivePath);
    zip.EncryptionMethod = c.method;
    ASSERT_EQ(add({source}), 1);
    const Bytes bytes = archive();
    const TZipHeaderInfo& e = zip.Entry(0);
    ASSERT_EQ(e.CompressedSize, c.salt + 2 + plain.size() + 10);
    const uint8_t* d = bytes.data() + dataOffset(bytes, e);
    for (size_t i = 0; i < c.salt; ++i) EXPECT_EQ(d[i], i + 1) << "salt byte " << i;
    char verifier[5], first[33], code[21];
    for (int i = 0; i < 2; ++i) std::snprintf(verifier + 2 * i, 3, "%02x", d[c.salt + i]);
    for (int i = 0; i < 16; ++i) std::snprintf(first + 2 * i, 3, "%02x", d[c.salt + 2 + i]);
    for (int i = 0; i < 10; ++i) std::snprintf(code + 2 * i, 3, "%02x", d[e.CompressedSize - 10 + i]);
    EXPECT_STREQ(verifier, c.verifier);
    EXPECT_STREQ(first, c.firstBlock);
    EXPECT_STREQ(code, c.code);
    EXPECT_EQ(sha1Hex(d, e.CompressedSize), c.sha1OfData);
    EXPECT_EQ(contents("password")["v.bin"], std::string(plain.begin(), plain.end()));
  }
}

TEST_F(AesTest, RecordsCarryMethod99TheFieldAndAe1OrAe2BySize) {
  // Under 20 bytes: AE-2, CRC field 0; from 20 bytes on: AE-1 with the CRC. Stored and deflated.
  const Bytes text = sampleData("text", 30000);
  ASSERT_EQ(add({file("short.txt", std::string(19, 'x')), file("twenty.txt", std::string(20, 'y')),
                 file("long.txt", text), file("empty.txt", "")}),
            4);
  engine::TLMUnZip& r = reader("password");
  ASSERT_EQ(r.Count(), 4);
  struct Expect {
    uint16_t version;
    uint16_t method;
  };
  const Expect expected[] = {{2, 8}, {1, 8}, {1, 8}, {2, 0}};
  for (int i = 0; i < 4; ++i) {
    const TZipHeaderInfo& e = r.Entry(i);
    SCOPED_TRACE(e.FullName());
    EXPECT_EQ(e.CompressionMethod, 99);
    EXPECT_EQ(e.VersionNeeded, 51);
    EXPECT_TRUE(e.Flags & 1);
    ASSERT_EQ(e.Aes.status, engine::AesFieldStatus::Ok);
    EXPECT_EQ(e.Aes.version, expected[i].version);
    EXPECT_EQ(e.Aes.strength, 3);
    EXPECT_EQ(e.Aes.method, expected[i].method);
    if (e.Aes.version == 2)
      EXPECT_EQ(e.Crc32, 0u);
    else
      EXPECT_NE(e.Crc32, 0u);
    EXPECT_EQ(engine::aesMethodName(e.Aes), expected[i].method == 8 ? "AES-256/Deflated" : "AES-256/Stored");
  }
  EXPECT_EQ(r.Entry(3).CompressedSize, 16u + 2 + 10);  // an empty file: salt, verifier, code
  const auto files = contents("password");
  EXPECT_EQ(files.at("short.txt"), std::string(19, 'x'));
  EXPECT_EQ(files.at("long.txt"), std::string(text.begin(), text.end()));
  EXPECT_EQ(files.at("empty.txt"), "");
  // The local headers hold the same field as the central records.
  EXPECT_EQ(aesFields(archive()).size(), 8u);
}

TEST_F(AesTest, WithoutPasswordOrWithTraditionalNothingIsAes) {
  zip.EncryptionMethod = TEncryptionMethod::Traditional;
  add({file("t.txt", "traditional entry")});
  zip.Password.clear();
  zip.EncryptionMethod = TEncryptionMethod::Aes256;
  add({file("p.txt", "plain entry")});
  engine::TLMUnZip& r = reader("password");
  EXPECT_NE(r.Entry(0).CompressionMethod, 99);
  EXPECT_TRUE(r.Entry(0).Flags & 1);
  EXPECT_FALSE(r.Entry(1).Flags & 1);
  EXPECT_NE(r.Entry(1).CompressionMethod, 99);
  EXPECT_TRUE(aesFields(archive()).empty());
}

TEST_F(AesTest, SaltComesFromTheSystemGeneratorByDefault) {
  zip.RandomBytes = engine::TLMZip().RandomBytes;
  const std::string t = file("t.txt", sampleData("text", 5000));
  add({t});
  const Bytes first = archive();
  fs::remove(archivePath);
  add({t});
  const Bytes second = archive();
  const size_t at = dataOffset(first, zip.Entry(0));
  EXPECT_FALSE(std::equal(first.begin() + at, first.begin() + at + 16, second.begin() + at));
}

TEST_F(AesTest, WrongPasswordIsJudgedBeforeAnythingIsWritten) {
  add({file("secret.txt", sampleData("text", 40000))});
  engine::TLMUnZip& r = reader("wrong");
  const fs::path out = tmp / "out";
  fs::create_directories(out);
  r.SetDestDir(out.string());
  r.DoAll = true;
  int asked = 0;
  r.OnBadPassword = [&](int, std::string& password) {
    // Asked while the target folder is still empty: no file, no temporary file.
    EXPECT_TRUE(fs::is_empty(out));
    password = ++asked == 1 ? "still wrong" : "password";
  };
  EXPECT_EQ(r.UnZip(), 1);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(readFileBytes(out / "secret.txt"), sampleData("text", 40000));
  EXPECT_EQ(testProblem("wrong"), "wrong password");
}

TEST_F(AesTest, TamperedBytesFailAndLeaveNoFile) {
  // One byte changed at a time: in the salt or verifier the password no longer fits; in the data
  // or the code the authentication fails. Either way no file is kept.
  for (int level : {0, 6}) {
    zip.PackLevel = level;
    fs::remove(archivePath);
    add({file("data.txt", sampleData("text", 20000))});
    const Bytes good = archive();
    const TZipHeaderInfo e = zip.Entry(0);
    const size_t at = dataOffset(good, e);
    struct Case {
      const char* where;
      size_t offset;
      const char* problem;
    };
    const Case cases[] = {
        {"salt", at + 3, "wrong password"},
        {"verifier", at + 16, "wrong password"},
        {"first data byte", at + 18, "authentication code mismatch"},
        {"middle of the data", at + e.CompressedSize / 2, "authentication code mismatch"},
        {"last data byte", at + e.CompressedSize - 11, "authentication code mismatch"},
        {"code", at + e.CompressedSize - 1, "authentication code mismatch"},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.where) + " level " + std::to_string(level));
      Bytes bad = good;
      bad[c.offset] ^= 0x20;
      writeFileBytes(archivePath, bad);
      EXPECT_NE(testProblem("password").find(c.problem), std::string::npos) << testProblem("password");
      std::string reported;
      EXPECT_TRUE(extractsNothing("tampered", &reported));
      if (std::string(c.problem) != "wrong password") {
        EXPECT_NE(reported.find(c.problem), std::string::npos) << reported;
      }
    }
  }
}

// Extraction on worker threads derives the keys of later entries while earlier ones are decoded:
// the files must not depend on the number of threads, a password changed at the first entry must
// not use keys derived ahead with the old one, and a tampered entry among many is the only one
// lost.
TEST_F(AesTest, ExtractionOnWorkerThreadsMatchesOneThread) {
  std::vector<std::string> files;
  for (int i = 0; i < 24; ++i) {
    files.push_back(file("f" + std::to_string(i) + ".txt", sampleData("text", 3000 + 997 * i, i)));
  }
  add(files);
  const Bytes good = archive();
  Bytes tampered = good;
  const TZipHeaderInfo victim = zip.Entry(17);
  tampered[dataOffset(good, victim) + victim.CompressedSize / 2] ^= 0x01;

  struct Case {
    const char* name;
    const Bytes* archive;
    const char* firstPassword;  // the reader's; "password" is given when it is refused
    int threads;
    int extracted;
  };
  const Case cases[] = {
      {"one thread", &good, "password", 1, 24},
      {"two threads", &good, "password", 2, 24},
      {"five threads", &good, "password", 5, 24},
      {"wrong password first, three threads", &good, "wrong", 3, 24},
      {"tampered entry, three threads", &tampered, "password", 3, 23},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFileBytes(archivePath, *c.archive);
    engine::TLMUnZip& r = reader(c.firstPassword);
    const fs::path out = tmp / "threads";
    fs::remove_all(out);
    r.SetDestDir(out.string());
    r.DoAll = true;
    r.Threads = c.threads;
    int asked = 0;
    r.OnBadPassword = [&](int, std::string& password) {
      ++asked;
      password = "password";
    };
    std::vector<std::string> errors;
    r.OnEntryError = [&](int, const std::string& name, const std::string& message) {
      errors.push_back(name + ": " + message);
    };
    EXPECT_EQ(r.UnZip(), c.extracted);
    EXPECT_EQ(asked, std::string(c.firstPassword) == "password" ? 0 : 1);
    for (int i = 0; i < 24; ++i) {
      const fs::path f = out / ("f" + std::to_string(i) + ".txt");
      if (c.extracted == 23 && i == 17) {
        EXPECT_FALSE(fs::exists(f));
        continue;
      }
      EXPECT_EQ(readFileBytes(f), sampleData("text", 3000 + 997 * i, i)) << f;
    }
    if (c.extracted == 23) {
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_NE(errors[0].find("f17.txt"), std::string::npos) << errors[0];
      EXPECT_NE(errors[0].find("authentication code mismatch"), std::string::npos) << errors[0];
    } else {
      EXPECT_TRUE(errors.empty()) << errors[0];
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), c.extracted);
  }
}

TEST_F(AesTest, FaultyOrLyingFieldsAreClearErrors) {
  add({file("data.txt", sampleData("text", 20000))});
  const Bytes good = archive();
  const std::vector<size_t> fields = aesFields(good);
  ASSERT_EQ(fields.size(), 2u);
  const TZipHeaderInfo e = zip.Entry(0);
  // Offsets in the 0x9901 block: id 0-1, length 2-3, version 4-5, vendor 6-7, strength 8, method 9-10.
  struct Case {
    const char* what;
    size_t offset;  // in the block (or, with `central`, in the central record)
    std::vector<uint8_t> bytes;
    const char* problem;
    bool central = false;
  };
  const Case cases[] = {
      {"another id: no field", 1, {0x98}, "without its AES extra field"},
      {"length 5", 2, {5}, "cut short"},
      {"vendor \"AX\"", 7, {'X'}, "vendor id"},
      {"version 3", 4, {3}, "unknown version 3"},
      {"strength 4", 8, {4}, "unknown key strength 4"},
      {"strength 0", 8, {0}, "unknown key strength 0"},
      {"method 98 inside (PPMd)", 9, {98}, "Unknown Compression Method (PPMd, method 98)"},
      {"lying strength: 128 for 256", 8, {1}, "wrong password"},
      {"lying method: stored for deflated", 9, {0}, "(should be 20000)"},
      {"compressed size too short for salt, verifier and code", 20, {27, 0, 0, 0}, "too short", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes bad = good;
    const std::vector<size_t> at = c.central ? std::vector<size_t>{e.CentralRecordOffset} : fields;
    for (size_t base : at)
      std::copy(c.bytes.begin(), c.bytes.end(), bad.begin() + static_cast<ptrdiff_t>(base + c.offset));
    writeFileBytes(archivePath, bad);
    const std::string problem = testProblem("password");
    EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    EXPECT_TRUE(extractsNothing("faulty"));
  }
}

TEST_F(AesTest, DecoderStoppingEarlyStillChecksTheCode) {
  // Data overwritten with zeros: the inflater stops on the first bytes, and the code must still
  // be computed over all of the data (and fail), not over what the decoder happened to read.
  add({file("data.txt", sampleData("text", 2000))});
  Bytes bad = archive();
  const TZipHeaderInfo e = zip.Entry(0);
  const size_t at = dataOffset(bad, e);
  std::fill(bad.begin() + static_cast<ptrdiff_t>(at + 18),
            bad.begin() + static_cast<ptrdiff_t>(at + e.CompressedSize - 10), 0);
  writeFileBytes(archivePath, bad);
  EXPECT_NE(testProblem("password").find("authentication code mismatch"), std::string::npos);
}

TEST_F(AesTest, DecoderStoppedAtTheStatedSizeStillAuthenticatesAllTheData) {
  // A central record that states 100 bytes for 200000: the decoder stops after its first piece
  // with most of the data unread. The code must still be computed over all of it, so the entry
  // authenticates and the size fault is what is reported.
  zip.PackLevel = 0;
  add({file("big.bin", sampleData("random", 200000))});
  Bytes bad = archive();
  const size_t record = zip.Entry(0).CentralRecordOffset;
  std::copy_n(Bytes{100, 0, 0, 0}.begin(), 4, bad.begin() + static_cast<ptrdiff_t>(record + 24));
  writeFileBytes(archivePath, bad);
  EXPECT_EQ(testProblem("password"), "File is larger than uncompressed size!");
}

TEST_F(AesTest, UpdatingCarriesAesEntriesByteForByte) {
  add({file("a.txt", sampleData("text", 30000)), file("b.bin", sampleData("random", 5000))});
  const Bytes before = archive();
  const TZipHeaderInfo a = zip.Entry(0), b = zip.Entry(1);
  const size_t end = b.LocalHeaderOffset + 30 + b.FilenameLength + b.LocalExtraLength + b.CompressedSize;
  for (const char* password : {"other", ""}) {
    zip.Password = password;
    zip.EncryptionMethod = TEncryptionMethod::Traditional;
    add({file(std::string("c-") + password + ".txt", "added later")});
  }
  const Bytes after = archive();
  EXPECT_TRUE(std::equal(before.begin(), before.begin() + static_cast<ptrdiff_t>(end), after.begin()));
  // The central records too (their offsets did not move).
  engine::TLMUnZip& r = reader("password");
  ASSERT_EQ(r.Count(), 4);
  for (const auto& old : {a, b}) {
    const TZipHeaderInfo* now = nullptr;
    for (int i = 0; i < r.Count(); ++i) {
      if (r.Entry(i).FullName() == old.FullName()) now = &r.Entry(i);
    }
    ASSERT_NE(now, nullptr);
    const size_t size = 46 + old.FilenameLength + 20;  // record, name, timestamp and AES fields
    EXPECT_TRUE(std::equal(before.begin() + static_cast<ptrdiff_t>(old.CentralRecordOffset),
                           before.begin() + static_cast<ptrdiff_t>(old.CentralRecordOffset + size),
                           after.begin() + static_cast<ptrdiff_t>(now->CentralRecordOffset)));
  }
  std::string problem;
  EXPECT_TRUE(r.TestEntry(0, problem)) << problem;
  EXPECT_TRUE(r.TestEntry(1, problem)) << problem;
}

TEST_F(AesTest, EntriesRebuiltFromLocalHeadersKeepTheirFieldWhenCarried) {
  // Without its central directory the archive is read from its local headers; the carried AES
  // entries then get central records written from their values, which must hold the 0x9901 field.
  add({file("a.txt", sampleData("text", 3000)), file("b.txt", "short")});
  Bytes cut = archive();
  cut.resize(zip.Entry(0).CentralRecordOffset);
  writeFileBytes(archivePath, cut);
  zip.ClearZip();
  zip.OnInCompleteZip = [](engine::TIncompleteZipMode& m) { m = engine::TIncompleteZipMode::izAssumeBad; };
  zip.Password.clear();
  ASSERT_EQ(add({file("c.txt", "plain")}), 1);
  engine::TLMUnZip& r = reader("password");
  ASSERT_EQ(r.Count(), 3);
  for (int i = 0; i < 3; ++i) {
    std::string problem;
    EXPECT_TRUE(r.TestEntry(i, problem)) << r.Entry(i).FullName() << ": " << problem;
  }
  EXPECT_EQ(aesFields(archive()).size(), 4u);
}

}  // namespace
}  // namespace lmzip::testing
