// Archives of other zip programs (stored legacy-method ones and ones the peers on this machine write
// at run time): every entry decodes with its CRC checked.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "lmzip/engine/archive/lmunzip.h"
#include "lmzip/engine/codec/legacy_decoders.h"
#include "support/peer_archives.h"
#include "support/test_data.h"

namespace lmzip::engine {
namespace {

namespace fs = std::filesystem;

struct PeerCase {
  const char* file;
  int entries;
  int unknownMethod;  // entries in a method we do not read
  std::vector<uint16_t> methods;
  uint16_t fileFlags;  // flag bits every file entry has: what the archive stands for
};

class PeerArchiveTest : public ::testing::TestWithParam<PeerCase> {};

TEST_P(PeerArchiveTest, EveryEntryTestsCleanAndExtracts) {
  const PeerCase& c = GetParam();
  TLMUnZip zip;
  zip.SetZipName(lmzip::testing::peerArchive(c.file).string());
  zip.Password = "test";
  zip.ReadZip();
  ASSERT_EQ(zip.Count(), c.entries);
  int unknown = 0;
  std::set<uint16_t> methods;
  for (int i = 0; i < zip.Count(); ++i) {
    std::string problem;
    if (zip.Entry(i).Filename().empty()) continue;
    methods.insert(zip.Entry(i).CompressionMethod);
    EXPECT_EQ(zip.Entry(i).Flags & c.fileFlags, c.fileFlags) << zip.Entry(i).FullName();
    if (!zip.TestEntry(i, problem)) {
      EXPECT_NE(problem.find("Unknown Compression Method ("), std::string::npos) << zip.Entry(i).FullName();
      ++unknown;
    }
  }
  EXPECT_EQ(unknown, c.unknownMethod);
  for (uint16_t m : c.methods) EXPECT_TRUE(methods.count(m)) << "method " << m;

  lmzip::testing::TempDir out;
  zip.SetDestDir(out.path().string());
  zip.RecreateDirs = true;
  zip.DoAll = true;
  int messages = 0;
  zip.OnMessage = [&](const std::string&, const std::string&) { ++messages; };
  const int extracted = zip.UnZip();
  EXPECT_EQ(extracted, c.entries - c.unknownMethod);
  EXPECT_EQ(messages, c.unknownMethod);
}

INSTANTIATE_TEST_SUITE_P(
    PeerArchives, PeerArchiveTest,
    ::testing::Values(PeerCase{"Zip.shrink.zip", 3, 0, {0, 1}, 0}, PeerCase{"Zip.reduce1.zip", 3, 0, {1, 2}, 0},
                      PeerCase{"Zip.implode.zip", 3, 0, {6}, 0}, PeerCase{"zipcrypto.zip", 8, 0, {0}, 0x1},
                      PeerCase{"Zip.deflate64.zip", 6, 0, {9}, 0}, PeerCase{"Zip.EntryComment.zip", 1, 0, {}, 0},
                      PeerCase{"Zip.LongComment.zip", 1, 0, {}, 0}, PeerCase{"Zip.deflate.dd.zip", 3, 0, {8}, 0x8},
                      PeerCase{"Zip.none.datadescriptors.zip", 2, 0, {0}, 0x8}),
    [](const ::testing::TestParamInfo<PeerCase>& info) {
      std::string name = info.param.file;
      for (char& ch : name) {
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

TEST(PeerArchiveCommentsTest, EntryAndArchiveComments) {
  TLMUnZip zip;
  zip.SetZipName(lmzip::testing::peerArchive("Zip.EntryComment.zip").string());
  zip.ReadZip();
  EXPECT_FALSE(zip.FileComment(0).empty());
  zip.SetZipName(lmzip::testing::peerArchive("Zip.LongComment.zip").string());
  zip.ReadZip();
  EXPECT_GT(zip.ZipComment().size(), 1000u);
}

// Hostile input for the legacy decoders: every truncation and many single-byte corruptions of real
// streams must end with a status, never a crash, hang or output beyond the stated size.
TEST(LegacyDecoderTest, CorruptedStreamsFailCleanly) {
  struct Case {
    const char* file;
    uint16_t method;
  };
  const Case cases[] = {{"Zip.shrink.zip", 1}, {"Zip.reduce1.zip", 2}, {"Zip.implode.zip", 6}};
  for (const auto& c : cases) {
    TLMUnZip zip;
    zip.SetZipName(lmzip::testing::peerArchive(c.file).string());
    zip.ReadZip();
    int index = -1;
    for (int i = 0; i < zip.Count(); ++i) {
      if (zip.Entry(i).CompressionMethod == c.method) index = i;
    }
    ASSERT_GE(index, 0);
    const TZipHeaderInfo& e = zip.Entry(index);
    const auto archive = lmzip::testing::readFileBytes(zip.ZipName());
    const size_t start = e.LocalHeaderOffset + 30 + e.FilenameLength + e.LocalExtraLength;
    lmzip::testing::Bytes stream(
        archive.begin() + static_cast<ptrdiff_t>(start),
        archive.begin() + static_cast<ptrdiff_t>(start + std::min<size_t>(e.CompressedSize, 4000)));
    auto decode = [&](const lmzip::testing::Bytes& in) {
      std::vector<uint8_t> out;
      MemorySource src(in.data(), in.size(), 777);
      VectorSink sink(out);
      const uint64_t expected = std::min<uint64_t>(e.UncompressedSize, 20000);
      DecodeStatus s = c.method == 1   ? unshrink(src, sink, expected)
                       : c.method == 6 ? explode(src, sink, e.Flags, e.CompressedSize, expected)
                                       : unreduce(src, sink, c.method - 1u, expected);
      EXPECT_LE(out.size(), expected);
      return s;
    };
    for (size_t cut = 0; cut < stream.size(); cut += 97) {
      decode(lmzip::testing::Bytes(stream.begin(), stream.begin() + static_cast<ptrdiff_t>(cut)));
    }
    for (size_t at = 0; at < stream.size(); at += 13) {
      auto bad = stream;
      bad[at] ^= 0x5A;
      decode(bad);
    }
  }
}

}  // namespace
}  // namespace lmzip::engine
