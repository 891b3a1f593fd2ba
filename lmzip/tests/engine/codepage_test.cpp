#include "lmzip/engine/platform/codepage.h"
#include "lmzip/engine/platform/legacy_charsets.h"

#include <gtest/gtest.h>
#include <stdlib.h>

namespace lmzip::engine::platform {
namespace {

TEST(CodePageTest, OemBytesConvertPerPage) {
  struct Case {
    int page;
    std::string oem;
    std::string utf8;
  };
  const Case cases[] = {
      {437, "\x84\x94\x81", "\xC3\xA4\xC3\xB6\xC3\xBC"},              // äöü
      {437, "\xE1", "\xC3\x9F"},                                      // ß
      {850, "\x9B", "\xC3\xB8"},                                      // ø (437 has ¢ there)
      {852, "\x9F\xA7", "\xC4\x8D\xC5\xBE"},                          // čž
      {866, "\xE2\xA5\xE1\xE2", "\xD1\x82\xD0\xB5\xD1\x81\xD1\x82"},  // тест
      {437, "plain ASCII/dir", "plain ASCII/dir"},
      {999, "\x84", "\xC3\xA4"},  // unknown page acts as 437
      // The code pages read through iconv.
      {1251, "\xF2\xE5\xF1\xF2", "\xD1\x82\xD0\xB5\xD1\x81\xD1\x82"},  // тест
      {932, "\x95\x5C/a", "\xE8\xA1\xA8/a"},  // 表: its second byte is "\\" in ASCII, not a separator
      {54936, "\xB1\xA8\xB8\xE6", "\xE6\x8A\xA5\xE5\x91\x8A"},  // 报告
      {932, "\x82", "\xC3\xA9"},  // cut short in Shift_JIS: read as 437 rather than refused
  };
  for (const auto& c : cases) EXPECT_EQ(oemToUtf8(c.oem, c.page), c.utf8) << c.page;
}

TEST(CodePageTest, NamesOfCodePages) {
  struct Case {
    const char* name;
    int page;
  };
  const Case cases[] = {
      {"437", 437}, {"cp866", 866},     {"IBM866", 866}, {"windows-1251", 1251}, {"Shift_JIS", 932}, {"sjis", 932},
      {"GBK", 936}, {"gb18030", 54936}, {"BIG5", 950},   {"euc-kr", 949},        {"1234", 0},        {"EBCDIC", 0},
      {"", 0}};
  for (const auto& c : cases) EXPECT_EQ(codePageByName(c.name), c.page) << c.name;
  EXPECT_EQ(codePageLabel(932), "Shift_JIS");
  EXPECT_TRUE(isSupportedCodePage(1250));
  EXPECT_FALSE(isSupportedCodePage(1234));
}

TEST(CodePageTest, WesternNamesTellOemFromWindows) {
  // The detector does not know the OEM Western code pages: where the accented letters lie decides.
  EXPECT_EQ(detectCodePage({"M\x81ller.txt",
                            "\x9A"
                            "bersicht/Gr\x94\xE1"
                            "e.xls",
                            "caf\x82.doc"},
                           850),
            850);
  EXPECT_EQ(detectCodePage({"M\xFCller.txt",
                            "\xDC"
                            "bersicht/Gr\xF6\xDF"
                            "e.xls",
                            "caf\xE9.doc"},
                           437),
            1252);
  EXPECT_EQ(detectCodePage({}, 866), 866);
}

TEST(CodePageTest, Utf8Validation) {
  struct Case {
    std::string text;
    bool valid;
  };
  const Case cases[] = {
      {"", true},
      {"abc", true},
      {"\xC3\xA4", true},
      {"\xE2\x82\xAC", true},
      {"\xF0\x9F\x98\x80", true},
      {"\xC3", false},
      {"\x84", false},
      {"\xC0\x80", false},          // overlong
      {"\xED\xA0\x80", false},      // surrogate
      {"\xF4\x90\x80\x80", false},  // beyond U+10FFFF
  };
  for (const auto& c : cases) EXPECT_EQ(isValidUtf8(c.text), c.valid) << c.text.size();
}

TEST(CodePageTest, DefaultPageFollowsLocale) {
  struct Case {
    const char* lang;
    int page;
  };
  const Case cases[] = {{"cs_CZ.UTF-8", 852}, {"pl_PL.UTF-8", 852}, {"ru_RU.UTF-8", 866},
                        {"uk_UA", 866},       {"de_DE.UTF-8", 437}, {"C", 437}};
  const char* savedAll = getenv("LC_ALL");
  const std::string saved = savedAll ? savedAll : "";
  for (const auto& c : cases) {
    setenv("LC_ALL", c.lang, 1);
    EXPECT_EQ(defaultOemCodePage(), c.page) << c.lang;
  }
  if (savedAll)
    setenv("LC_ALL", saved.c_str(), 1);
  else
    unsetenv("LC_ALL");
}

}  // namespace
}  // namespace lmzip::engine::platform
