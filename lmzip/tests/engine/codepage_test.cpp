#include "lmzip/engine/platform/codepage.h"

#include <gtest/gtest.h>
#include <stdlib.h>

namespace lmzip::engine::platform {
namespace {

TEST(CodePageTest, OemBytesConvertPerPage) {
  struct Case { int page; std::string oem; std::string utf8; };
  const Case cases[] = {
      {437, "\x84\x94\x81", "\xC3\xA4\xC3\xB6\xC3\xBC"},           // äöü
      {437, "\xE1", "\xC3\x9F"},                                     // ß
      {850, "\x9B", "\xC3\xB8"},                                     // ø (437 has ¢ there)
      {852, "\x9F\xA7", "\xC4\x8D\xC5\xBE"},                          // čž
      {866, "\xE2\xA5\xE1\xE2", "\xD1\x82\xD0\xB5\xD1\x81\xD1\x82"},  // тест
      {437, "plain ASCII/dir", "plain ASCII/dir"},
      {999, "\x84", "\xC3\xA4"},                                     // unknown page acts as 437
  };
  for (const auto& c : cases) EXPECT_EQ(oemToUtf8(c.oem, c.page), c.utf8) << c.page;
}

TEST(CodePageTest, Utf8Validation) {
  struct Case { std::string text; bool valid; };
  const Case cases[] = {
      {"", true},           {"abc", true},         {"\xC3\xA4", true},      {"\xE2\x82\xAC", true},
      {"\xF0\x9F\x98\x80", true},                  {"\xC3", false},         {"\x84", false},
      {"\xC0\x80", false},  // overlong
      {"\xED\xA0\x80", false},  // surrogate
      {"\xF4\x90\x80\x80", false},  // beyond U+10FFFF
  };
  for (const auto& c : cases) EXPECT_EQ(isValidUtf8(c.text), c.valid) << c.text.size();
}

TEST(CodePageTest, DefaultPageFollowsLocale) {
  struct Case { const char* lang; int page; };
  const Case cases[] = {{"cs_CZ.UTF-8", 852}, {"pl_PL.UTF-8", 852}, {"ru_RU.UTF-8", 866}, {"uk_UA", 866},
                        {"de_DE.UTF-8", 437}, {"C", 437}};
  const char* savedAll = getenv("LC_ALL");
  const std::string saved = savedAll ? savedAll : "";
  for (const auto& c : cases) {
    setenv("LC_ALL", c.lang, 1);
    EXPECT_EQ(defaultOemCodePage(), c.page) << c.lang;
  }
  if (savedAll) setenv("LC_ALL", saved.c_str(), 1);
  else unsetenv("LC_ALL");
}

}  // namespace
}  // namespace lmzip::engine::platform
