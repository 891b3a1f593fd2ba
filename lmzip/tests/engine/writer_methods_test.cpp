// The writer's methods besides deflate: each entry's records name the method, the version needed
// to extract it and the flag bits its stream implies, with and without encryption; the 0-9 scale
// and the method's own levels; worker threads give the same archive; an update carries entries
// of another method as they are.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "engine/writer_util.h"
#include "lmzip/engine/archive/lmunzip.h"
#include "lmzip/engine/codec/write_methods.h"

namespace lmzip::testing {
namespace {

namespace fs = std::filesystem;
using engine::TEncryptionMethod;

class WriterMethodsTest : public WriterTest {
 protected:
  // Two compressible files, one that is not, an empty one; their contents by stored name.
  std::vector<std::string> sources() {
    expected.clear();
    std::vector<std::string> items;
    const std::pair<const char*, Bytes> files[] = {{"text.txt", sampleData("text", 300000)},
                                                   {"random.bin", sampleData("random", 70000)},
                                                   {"small.txt", sampleData("text", 10, 4)},
                                                   {"empty.txt", Bytes{}}};
    for (const auto& [name, data] : files) {
      items.push_back(file(std::string("src/") + name, data));
      expected[name] = std::string(data.begin(), data.end());
    }
    return items;
  }
  std::vector<engine::TZipHeaderInfo> entries() const {
    engine::TLMUnZip reader;
    reader.SetZipName(archivePath.string());
    reader.ReadZip();
    std::vector<engine::TZipHeaderInfo> all;
    for (int i = 0; i < reader.Count(); ++i) all.push_back(reader.Entry(i));
    return all;
  }
  std::map<std::string, std::string> expected;
};

TEST_F(WriterMethodsTest, RecordsNameMethodVersionAndFlags) {
  struct Encryption {
    const char* what;
    const char* password;
    TEncryptionMethod method;
  };
  const Encryption encryptions[] = {{"plain", "", TEncryptionMethod::Traditional},
                                    {"traditional", "pw", TEncryptionMethod::Traditional},
                                    {"AES-256", "pw", TEncryptionMethod::Aes256}};
  for (const char* name : {"bzip2", "lzma", "xz", "zstd"}) {
    const engine::WriteMethod& m = *engine::findWriteMethod(name);
    for (const Encryption& enc : encryptions) {
      SCOPED_TRACE(std::string(name) + ", " + enc.what);
      fs::remove(archivePath);
      zip.PackMethod = m.id;
      zip.Password = enc.password;
      zip.EncryptionMethod = enc.method;
      ASSERT_EQ(add(sources()), 4);
      for (const auto& e : entries()) {
        // An empty file is stored in every method.
        const engine::WriteMethod& in = e.UncompressedSize == 0 ? *engine::findWriteMethod(uint16_t(0)) : m;
        EXPECT_EQ(e.DataMethod(), in.id) << e.FullName();
        EXPECT_EQ(e.VersionNeeded, enc.method == TEncryptionMethod::Aes256 ? std::max<uint16_t>(51, in.versionNeeded)
                                                                           : in.versionNeeded);
        EXPECT_EQ(e.Flags & 0x0006, in.flags) << e.FullName();
      }
      EXPECT_EQ(contents(enc.password), expected);
    }
  }
}

TEST_F(WriterMethodsTest, ScaleAndOwnLevels) {
  const std::vector<std::string> items = sources();
  struct Case {
    const char* what;
    uint16_t method;
    int packLevel;
    std::optional<int> methodLevel;
    uint16_t stored;  // the method every entry must have
  };
  const Case cases[] = {
      {"-0 stores in any method", 93, 0, std::nullopt, 0},
      {"zstd's own level 2 over -0", 93, 0, 2, 93},
      {"xz preset 0 is not stored", 95, 6, 0, 95},
      {"deflate's own level 0 stores", 8, 6, 0, 0},
      {"store", 0, 9, std::nullopt, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(archivePath);
    zip.PackMethod = c.method;
    zip.PackLevel = c.packLevel;
    zip.MethodLevel = c.methodLevel;
    ASSERT_EQ(add(items), 4);
    for (const auto& e : entries()) {
      if (e.UncompressedSize > 0) {
        EXPECT_EQ(e.CompressionMethod, c.stored) << e.FullName();
      }
    }
    EXPECT_EQ(contents(), expected);
  }
  // A higher step of the scale never gives a larger archive of the text (zstd 1 against 19).
  uint64_t sizes[2];
  for (int i = 0; i < 2; ++i) {
    fs::remove(archivePath);
    zip.PackMethod = 93;
    zip.PackLevel = i == 0 ? 1 : 9;
    zip.MethodLevel.reset();
    ASSERT_EQ(add({items[0]}), 1);
    sizes[i] = entries()[0].CompressedSize;
  }
  EXPECT_LT(sizes[1], sizes[0]);
}

TEST_F(WriterMethodsTest, ThreadsGiveTheSameArchive) {
  const std::vector<std::string> items = sources();
  for (uint16_t method : {uint16_t(12), uint16_t(14), uint16_t(93), uint16_t(95)}) {
    zip.PackMethod = method;
    Bytes one;
    for (int threads : {1, 3}) {
      fs::remove(archivePath);
      zip.Threads = threads;
      ASSERT_EQ(add(items), 4);
      if (threads == 1)
        one = archive();
      else
        EXPECT_TRUE(archive() == one) << "method " << method;
    }
  }
}

// Entries already in the archive keep their method and bytes when others are added in another.
TEST_F(WriterMethodsTest, UpdateCarriesEntriesOfAnotherMethod) {
  const std::vector<std::string> items = sources();
  zip.PackMethod = 93;
  ASSERT_EQ(add({items[0], items[1]}), 2);
  expected.erase("small.txt");
  expected.erase("empty.txt");
  const auto before = entries();
  zip.PackMethod = 8;
  const Bytes later = sampleData("text", 5000, 8);
  ASSERT_EQ(add({file("src/new.txt", later)}), 1);
  expected["new.txt"] = std::string(later.begin(), later.end());
  const auto after = entries();
  ASSERT_EQ(after.size(), 3u);
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(after[i].CompressionMethod, 93) << after[i].FullName();
    EXPECT_EQ(after[i].Crc32, before[i].Crc32);
    EXPECT_EQ(after[i].CompressedSize, before[i].CompressedSize);
  }
  EXPECT_EQ(after[2].CompressionMethod, 8);
  EXPECT_EQ(contents(), expected);
}

}  // namespace
}  // namespace lmzip::testing
