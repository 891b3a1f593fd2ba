// The self-extractor's configuration block (round trip, every flag, the largest texts, blocks
// that lie about their lengths) and the executable image end that tells where a stub stops.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "lmzip/engine/archive/errors.h"
#include "lmzip/engine/archive/sfx/executable_image.h"
#include "lmzip/engine/archive/sfx/sfx_config.h"
#include "lmzip/engine/platform/stream.h"
#include "support/test_data.h"

namespace lmzip::testing {
namespace {

using namespace lmzip::engine;

TSFXConfig largest() {
  TSFXConfig c;
  c.Caption = std::string(255, 'C');
  c.DefaultPath = std::string(255, 'P');
  c.CmdLine = std::string(255, 'M');
  c.InfoText = std::string(65535, 'I');
  c.InfoTitle = std::string(255, 'T');
  c.InfoText[0] = '\n';
  c.InfoText[65534] = '\xff';
  return c;
}

void expectSame(const TSFXConfig& a, const TSFXConfig& b) {
  EXPECT_EQ(a.UserCanDisableCmdLine, b.UserCanDisableCmdLine);
  EXPECT_EQ(a.UserCanChooseFiles, b.UserCanChooseFiles);
  EXPECT_EQ(a.UserCanChangeOverwrite, b.UserCanChangeOverwrite);
  EXPECT_EQ(a.AutoExtract, b.AutoExtract);
  EXPECT_EQ(a.OverwriteMode, b.OverwriteMode);
  EXPECT_EQ(a.Caption, b.Caption);
  EXPECT_EQ(a.DefaultPath, b.DefaultPath);
  EXPECT_EQ(a.CmdLine, b.CmdLine);
  EXPECT_EQ(a.InfoText, b.InfoText);
  EXPECT_EQ(a.InfoTitle, b.InfoTitle);
}

TEST(SFXConfigTest, DefaultBlockHasTheDocumentedBytes) {
  const std::vector<uint8_t> b = EncodeSFXConfig(TSFXConfig{});
  const std::string caption = "Lumora ZIP Self Extracting Archive";
  ASSERT_EQ(b.size(), 12 + caption.size());
  EXPECT_EQ(std::string(b.begin(), b.begin() + 3), "MPU");
  EXPECT_EQ(b[3], 0x0C);  // bit 2: the overwrite mode cannot be changed; bits 3-4: omAlways (8)
  EXPECT_EQ(b[4], caption.size());
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + 5, b.begin() + 10), std::vector<uint8_t>(5, 0));
  EXPECT_EQ(std::string(b.begin() + 10, b.end() - 2), caption);
  EXPECT_EQ(b[b.size() - 2] | b[b.size() - 1] << 8, static_cast<int>(b.size()));
}

TEST(SFXConfigTest, EveryFlagAndModeRoundTrips) {
  struct Case {
    bool disable, choose, change, autoExtract;
    TsfxOverwriteMode mode;
    uint8_t flags;
  };
  const Case cases[] = {
      {false, false, false, false, TsfxOverwriteMode::omPrompt, 0x04},
      {true, false, true, false, TsfxOverwriteMode::omAlways, 0x09},
      {false, true, true, false, TsfxOverwriteMode::omNever, 0x12},
      {false, false, true, true, TsfxOverwriteMode::omPrompt, 0x40},
      {true, true, false, true, TsfxOverwriteMode::omNever, 0x57},
  };
  for (const Case& c : cases) {
    TSFXConfig in;
    in.UserCanDisableCmdLine = c.disable;
    in.UserCanChooseFiles = c.choose;
    in.UserCanChangeOverwrite = c.change;
    in.AutoExtract = c.autoExtract;
    in.OverwriteMode = c.mode;
    const std::vector<uint8_t> b = EncodeSFXConfig(in);
    EXPECT_EQ(b[3], c.flags);
    TSFXConfig out;
    std::string problem;
    ASSERT_TRUE(DecodeSFXConfig(b.data(), b.size(), out, problem)) << problem;
    expectSame(in, out);
  }
}

TEST(SFXConfigTest, LargestTextsRoundTripAndOneMoreIsRefused) {
  const TSFXConfig in = largest();
  const std::vector<uint8_t> b = EncodeSFXConfig(in);
  EXPECT_EQ(b.size(), kSFXConfigMaxSize);
  TSFXConfig out;
  std::string problem;
  ASSERT_TRUE(DecodeSFXConfig(b.data(), b.size(), out, problem)) << problem;
  expectSame(in, out);

  struct Case {
    std::string TSFXConfig::*text;
    size_t length;
    const char* name;
  };
  const Case tooLong[] = {{&TSFXConfig::Caption, 256, "Caption"},
                          {&TSFXConfig::DefaultPath, 256, "DefaultPath"},
                          {&TSFXConfig::CmdLine, 256, "CmdLine"},
                          {&TSFXConfig::InfoTitle, 256, "InfoTitle"},
                          {&TSFXConfig::InfoText, 65536, "InfoText"}};
  for (const Case& c : tooLong) {
    TSFXConfig big;
    big.*c.text = std::string(c.length, 'x');
    try {
      EncodeSFXConfig(big);
      ADD_FAILURE() << c.name << " was accepted";
    } catch (const EZipError& e) {
      EXPECT_NE(std::string(e.what()).find(c.name), std::string::npos) << e.what();
    }
  }
}

// Blocks that are cut short or whose lengths do not add up: refused with the reason, never read
// beyond their bytes (the sanitizer builds check that).
TEST(SFXConfigTest, TruncatedOrLyingBlocksAreRefusedWithTheReason) {
  TSFXConfig texts;
  texts.Caption = "caption";
  texts.InfoText = "some information";
  const std::vector<uint8_t> good = EncodeSFXConfig(texts);
  auto edited = [&](size_t at, uint8_t value) {
    std::vector<uint8_t> b = good;
    b[at] = value;
    return b;
  };
  std::vector<uint8_t> trailing = good;
  trailing.push_back(0);
  std::vector<uint8_t> longerInfo = edited(8, 0x10);  // InfoText length + 4096
  struct Case {
    const char* what;
    std::vector<uint8_t> block;
    const char* says;
  };
  const Case cases[] = {
      {"empty", {}, "fewer than the 12"},
      {"cut after the lengths", std::vector<uint8_t>(good.begin(), good.begin() + 11), "fewer than the 12"},
      {"cut in the texts", std::vector<uint8_t>(good.begin(), good.end() - 5), "need"},
      {"no signature", edited(0, 'X'), "signature"},
      {"caption longer than the block", edited(4, 200), "need"},
      {"info text longer than the block", longerInfo, "need"},
      {"total length too small", edited(good.size() - 2, static_cast<uint8_t>(good.size() - 1)), "total length"},
      {"total length too large", edited(good.size() - 1, 1), "total length"},
      {"bytes behind the block", trailing, "stray"},
      {"overwrite bits 3", edited(3, 0x18), "overwrite mode"},
  };
  for (const Case& c : cases) {
    TSFXConfig out;
    std::string problem;
    EXPECT_FALSE(DecodeSFXConfig(c.block.data(), c.block.size(), out, problem)) << c.what;
    EXPECT_NE(problem.find(c.says), std::string::npos) << c.what << ": " << problem;
  }
}

// ReadSFXConfig looks at what lies between the stub's end and the archive's first record.
TEST(SFXConfigTest, BlockBetweenStubAndArchiveIsFoundOrReportedDamaged) {
  TSFXConfig in;
  in.Caption = "between";
  const std::vector<uint8_t> block = EncodeSFXConfig(in);
  const std::vector<uint8_t> stub(100, 0x90);
  const std::vector<uint8_t> archive = {'P', 'K', 5, 6};
  auto file = [&](const std::vector<uint8_t>& middle) {
    std::vector<uint8_t> b = stub;
    b.insert(b.end(), middle.begin(), middle.end());
    b.insert(b.end(), archive.begin(), archive.end());
    return b;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> middle;
    SFXConfigPresence expected;
  };
  std::vector<uint8_t> cut(block.begin(), block.end() - 3);
  const Case cases[] = {
      {"nothing", {}, SFXConfigPresence::None},
      {"padding that is no block", std::vector<uint8_t>(16, 0), SFXConfigPresence::None},
      {"a block", block, SFXConfigPresence::Present},
      {"a cut block", cut, SFXConfigPresence::Damaged},
  };
  for (const Case& c : cases) {
    platform::TMemoryStream f(file(c.middle));
    TSFXConfig out;
    std::string problem;
    EXPECT_EQ(ReadSFXConfig(f, stub.size(), stub.size() + c.middle.size(), out, problem), c.expected) << c.what;
    if (c.expected == SFXConfigPresence::Present) {
      EXPECT_EQ(out.Caption, "between");
    }
    if (c.expected == SFXConfigPresence::Damaged) {
      EXPECT_FALSE(problem.empty());
    }
  }
  // An archive start beyond the file, or before the stub's end, is taken as it can be.
  platform::TMemoryStream f(file(block));
  TSFXConfig out;
  std::string problem;
  EXPECT_EQ(ReadSFXConfig(f, stub.size(), 1u << 30, out, problem), SFXConfigPresence::Damaged);
  EXPECT_EQ(ReadSFXConfig(f, stub.size(), 10, out, problem), SFXConfigPresence::None);
}

// A 64-bit little-endian ELF header with `phnum` program headers at 64 and `shnum` section
// headers at `shoff`; the tables' entries are filled by the caller.
std::vector<uint8_t> elfHeader(uint16_t phnum, uint64_t shoff, uint16_t shnum) {
  std::vector<uint8_t> b(64, 0);
  std::memcpy(b.data(),
              "\x7f"
              "ELF\x02\x01\x01",
              7);
  auto put = [&](size_t at, uint64_t v, int width) {
    for (int i = 0; i < width; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  put(0x20, phnum ? 64 : 0, 8);  // e_phoff
  put(0x28, shoff, 8);           // e_shoff
  put(0x34, 64, 2);              // e_ehsize
  put(0x36, 56, 2);              // e_phentsize
  put(0x38, phnum, 2);
  put(0x3A, 64, 2);  // e_shentsize
  put(0x3C, shnum, 2);
  return b;
}

void putLe(std::vector<uint8_t>& b, size_t at, uint64_t v, int width) {
  if (b.size() < at + width) b.resize(at + width);
  for (int i = 0; i < width; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

TEST(ExecutableImageTest, EndOfElfAndPeImagesFromTheirHeaders) {
  // ELF: one segment at 0x100 of 0x80 bytes, sections at 0x200 (one SHT_PROGBITS ending at 0x1F0,
  // one SHT_NOBITS claiming far more): the image ends behind the section table.
  std::vector<uint8_t> elf = elfHeader(1, 0x200, 2);
  putLe(elf, 64 + 8, 0x100, 8);      // p_offset
  putLe(elf, 64 + 0x20, 0x80, 8);    // p_filesz
  putLe(elf, 0x200 + 64 + 4, 1, 4);  // section 1: SHT_PROGBITS
  putLe(elf, 0x200 + 64 + 0x18, 0x1A0, 8);
  putLe(elf, 0x200 + 64 + 0x20, 0x50, 8);
  elf.resize(0x280);
  std::vector<uint8_t> appended = elf;
  appended.resize(0x280 + 5000, 'Z');

  // PE: the "MZ" header pointing to "PE\0\0" at 0x80, two sections, raw data up to 0x600.
  std::vector<uint8_t> pe(0x600, 0);
  pe[0] = 'M';
  pe[1] = 'Z';
  putLe(pe, 0x3C, 0x80, 4);
  putLe(pe, 0x80, 0x00004550, 4);
  putLe(pe, 0x86, 2, 2);      // NumberOfSections
  putLe(pe, 0x94, 0xF0, 2);   // SizeOfOptionalHeader
  putLe(pe, 0x98, 0x20B, 2);  // PE32+
  const size_t table = 0x98 + 0xF0;
  putLe(pe, table + 16, 0x200, 4);
  putLe(pe, table + 20, 0x200, 4);
  putLe(pe, table + 40 + 16, 0x200, 4);
  putLe(pe, table + 40 + 20, 0x400, 4);
  std::vector<uint8_t> peAppended = pe;
  peAppended.resize(0x600 + 300, 'Z');

  std::vector<uint8_t> lyingElf = elfHeader(1, 0, 0);
  putLe(lyingElf, 64 + 8, 0x100, 8);
  putLe(lyingElf, 64 + 0x20, uint64_t(1) << 62, 8);  // a segment far beyond the file
  lyingElf.resize(0x200);

  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    uint64_t end;
  };
  const Case cases[] = {
      {"elf", elf, 0x280},
      {"elf with data behind it", appended, 0x280},
      {"pe with data behind it", peAppended, 0x600},
      {"elf whose segment runs past the file", lyingElf, 0x200},
      {"elf cut inside its header", std::vector<uint8_t>(elf.begin(), elf.begin() + 40), 40},
      {"a zip archive", {'P', 'K', 3, 4, 20, 0, 0, 0}, 0},
      {"MZ without PE header", {'M', 'Z', 0, 0, 0, 0}, 0},
      {"empty", {}, 0},
  };
  for (const Case& c : cases) {
    platform::TMemoryStream f(c.bytes);
    EXPECT_EQ(executableImageEnd(f), c.end) << c.what;
  }
}

TEST(ExecutableImageTest, ThisTestProgramIsAllImage) {
  const Bytes self = readFileBytes("/proc/self/exe");
  platform::TMemoryStream f(self);
  EXPECT_EQ(executableImageEnd(f), self.size());
}

}  // namespace
}  // namespace lmzip::testing
