// StreamReader: archives read front to back from a source handing out small pieces, as a pipe
// does. Every form of data descriptor (with and without signature, 32- and 64-bit sizes) behind
// stored, deflated and encrypted data of unknown size, stored data holding the descriptor's
// signature, and every cut of an archive: a prefix never reads as a whole archive.
#include <gtest/gtest.h>

#include "lmzip/engine/archive/errors.h"
#include "lmzip/engine/archive/read/stream_reader.h"
#include "lmzip/engine/codec/crc32.h"
#include "lmzip/engine/codec/inflate.h"
#include "support/test_data.h"
#include "support/zip_builder.h"

namespace lmzip::testing {
namespace {

using engine::StreamReader;
using engine::TZipHeaderInfo;

struct ReadEntry {
  std::string name;
  Bytes data;
  bool ok;
  std::string problem;
  TZipHeaderInfo e;
};

// Reads the whole archive in pieces of `piece` bytes; throws what the reader throws.
std::vector<ReadEntry> readAll(const Bytes& zip, size_t piece, std::string password = "") {
  engine::MemorySource input(zip.data(), zip.size(), piece);
  StreamReader reader(input, 437);
  std::vector<ReadEntry> entries;
  TZipHeaderInfo e;
  while (reader.next(e)) {
    ReadEntry r;
    engine::VectorSink sink(r.data);
    const StreamReader::Result result = reader.readData(e, &sink, password, nullptr);
    r.name = e.FullName();
    r.ok = result.ok;
    r.problem = result.problem;
    r.e = e;
    entries.push_back(r);
  }
  return entries;
}

// Stored data holding the descriptor signature, with values behind it that fit nothing.
Bytes lookalike() {
  Bytes data = textBytes("front PK\x07\x08");
  const Bytes more = sampleData("binary", 3000);
  data.insert(data.end(), more.begin(), more.end());
  const Bytes sig = textBytes("PK\x07\x08");
  data.insert(data.end(), sig.begin(), sig.end());
  return data;
}

TEST(StreamReaderTest, EveryDescriptorFormBehindEveryKindOfData) {
  const DescriptorForm forms[] = {DescriptorForm::Signed32, DescriptorForm::Unsigned32, DescriptorForm::Signed64,
                                  DescriptorForm::Unsigned64};
  const Bytes text = sampleData("text", 20000), odd = lookalike();
  for (const DescriptorForm form : forms) {
    for (const uint16_t method : {0, 8}) {
      for (const bool encrypted : {false, true}) {
        SCOPED_TRACE(::testing::Message()
                     << "form " << int(form) << " method " << method << " encrypted " << encrypted);
        std::vector<ZipEntrySpec> specs = {zipEntry("a.txt", text, method), zipEntry("odd.bin", odd, 0),
                                           zipEntry("empty", {}, method), zipEntry("last.txt", textBytes("end\n"))};
        for (ZipEntrySpec& s : specs) {
          s.dataDescriptor = s.name != "last.txt";  // and one with its sizes in the header
          s.descriptorForm = form;
          if (encrypted) s.password = "secret";
        }
        const Bytes zip = buildZip(specs);
        for (const size_t piece : {size_t(7), size_t(65536)}) {
          const std::vector<ReadEntry> entries = readAll(zip, piece, encrypted ? "secret" : "");
          ASSERT_EQ(entries.size(), specs.size());
          for (size_t i = 0; i < specs.size(); ++i) {
            SCOPED_TRACE(specs[i].name);
            EXPECT_EQ(entries[i].name, specs[i].name);
            EXPECT_TRUE(entries[i].ok) << entries[i].problem;
            EXPECT_TRUE(entries[i].data == specs[i].data);
            EXPECT_EQ(entries[i].e.UncompressedSize, specs[i].data.size());
            EXPECT_EQ(entries[i].e.Crc32, engine::crc32(0, specs[i].data.data(), specs[i].data.size()));
          }
        }
      }
    }
  }
}

// A deflated entry of several decoder windows with its sizes only in the descriptor: the decoder
// reads no further ahead than the reader looks back for the descriptor.
TEST(StreamReaderTest, LargeDeflatedEntryOfUnknownSizeFindsItsDescriptor) {
  const Bytes big = sampleData("text", 3 * engine::kInflateWindowOutput + 5);
  ZipEntrySpec spec = zipEntry("big.txt", big);
  spec.dataDescriptor = true;
  const Bytes zip = buildZip({spec, zipEntry("next.txt", textBytes("next"))});
  for (const size_t piece : {size_t(7), size_t(65536), SIZE_MAX}) {
    SCOPED_TRACE(piece);
    const std::vector<ReadEntry> entries = readAll(zip, piece);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_TRUE(entries[0].ok) << entries[0].problem;
    EXPECT_TRUE(entries[0].data == big);
    EXPECT_TRUE(entries[1].ok) << entries[1].problem;
  }
}

TEST(StreamReaderTest, AWrongPasswordIsNamedOrEndsTheReadWhereTheEndIsUnknown) {
  // Sizes in the header: the entry is passed over with "wrong password" and the next one read.
  ZipEntrySpec known = zipEntry("known.txt", textBytes("secret text"));
  known.password = "right";
  const std::vector<ReadEntry> entries = readAll(buildZip({known, zipEntry("next.txt", textBytes("n"))}), 64, "wrong");
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_FALSE(entries[0].ok);
  EXPECT_EQ(entries[0].problem, "wrong password");
  EXPECT_TRUE(entries[1].ok);
  // Sizes only in the descriptor: the end cannot be found, and the error names the entry.
  known.dataDescriptor = true;
  try {
    readAll(buildZip({known}), 64, "wrong");
    FAIL() << "read without the password";
  } catch (const engine::EFatalUnzipError& e) {
    EXPECT_NE(std::string(e.what()).find("known.txt: without its password"), std::string::npos) << e.what();
  }
}

TEST(StreamReaderTest, EveryCutOfAnArchiveIsAnError) {
  std::vector<ZipEntrySpec> specs = {zipEntry("a.txt", sampleData("text", 3000)), zipEntry("b.bin", lookalike(), 0)};
  for (ZipEntrySpec& s : specs) s.dataDescriptor = true;
  specs.push_back(zipEntry("c.txt", textBytes("sized\n")));
  const Bytes zip = buildZip(specs);
  ASSERT_EQ(readAll(zip, 100).size(), 3u);
  for (size_t cut = 0; cut < zip.size(); ++cut) {
    SCOPED_TRACE(cut);
    const Bytes prefix(zip.begin(), zip.begin() + static_cast<ptrdiff_t>(cut));
    EXPECT_THROW(readAll(prefix, 100), engine::EFatalUnzipError);
  }
}

}  // namespace
}  // namespace lmzip::testing
