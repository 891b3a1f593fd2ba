// Legacy code pages through iconv, and their detection through uchardet (see legacy_charsets.h).
#include "lmzip/engine/platform/legacy_charsets.h"

#include <iconv.h>
#include <strings.h>
#include <uchardet/uchardet.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

namespace lmzip::engine::platform {
namespace {

struct CodePage {
  int number;
  const char* label;  // shown to the user
  const char* iconv;  // iconv's name (the Windows variants, supersets of the standards)
  const char* aliases[4];
};

const CodePage kCodePages[] = {
    {437, "CP437", "CP437", {"IBM437"}},
    {850, "CP850", "CP850", {"IBM850"}},
    {852, "CP852", "CP852", {"IBM852"}},
    {866, "CP866", "CP866", {"IBM866"}},
    {1250, "Windows-1250", "CP1250", {"CP1250"}},
    {1251, "Windows-1251", "CP1251", {"CP1251"}},
    {1252, "Windows-1252", "CP1252", {"CP1252"}},
    {932, "Shift_JIS", "CP932", {"SJIS", "CP932", "Shift-JIS"}},
    {936, "GBK", "CP936", {"CP936"}},
    {54936, "GB18030", "GB18030", {}},
    {950, "Big5", "CP950", {"CP950"}},
    {949, "EUC-KR", "CP949", {"CP949", "UHC"}},
};

// The detector's answers we take, by its charset name. Its Western European answers
// (ISO-8859-x, WINDOWS-1252) are left to the byte count of detectCodePage: OEM names are the
// common case in zip archives, and the detector does not know the OEM Western code pages.
const struct {
  const char* charset;
  int codePage;
} kDetected[] = {{"IBM866", 866},        {"IBM852", 852},    {"WINDOWS-1250", 1250},
                 {"WINDOWS-1251", 1251}, {"SHIFT_JIS", 932}, {"GB18030", 54936},
                 {"BIG5", 950},          {"EUC-KR", 949},    {"UHC", 949}};

const CodePage* find(int number) {
  for (const auto& c : kCodePages) {
    if (c.number == number) return &c;
  }
  return nullptr;
}

}  // namespace

int codePageByName(const std::string& name) {
  char* end = nullptr;
  const long number = std::strtol(name.c_str(), &end, 10);
  if (!name.empty() && *end == '\0') return find(static_cast<int>(number)) ? static_cast<int>(number) : 0;
  for (const auto& c : kCodePages) {
    if (strcasecmp(name.c_str(), c.label) == 0) return c.number;
    for (const char* alias : c.aliases) {
      if (alias && strcasecmp(name.c_str(), alias) == 0) return c.number;
    }
  }
  return 0;
}

std::string codePageLabel(int codePage) {
  const CodePage* c = find(codePage);
  return c ? c->label : std::to_string(codePage);
}

bool legacyToUtf8(const std::string& raw, int codePage, std::string& utf8) {
  const CodePage* c = find(codePage);
  if (!c) return false;
  iconv_t cd = iconv_open("UTF-8", c->iconv);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  std::unique_ptr<void, int (*)(iconv_t)> closer(cd, iconv_close);
  std::string out(raw.size() * 4 + 4, '\0');
  char* in = const_cast<char*>(raw.data());
  size_t inLeft = raw.size();
  char* at = out.data();
  size_t outLeft = out.size();
  if (iconv(cd, &in, &inLeft, &at, &outLeft) == static_cast<size_t>(-1) || inLeft != 0) return false;
  out.resize(out.size() - outLeft);
  utf8 = std::move(out);
  return true;
}

int detectCodePage(const std::vector<std::string>& names, int fallback) {
  if (names.empty()) return fallback;
  std::string text;
  size_t oemLetters = 0, ansiLetters = 0;
  for (const auto& name : names) {
    text += name;
    text += '\n';
    for (unsigned char b : name) {
      if (b >= 0x80 && b <= 0xA5)
        ++oemLetters;
      else if (b >= 0xC0)
        ++ansiLetters;
    }
  }
  uchardet_t detector = uchardet_new();
  uchardet_handle_data(detector, text.data(), text.size());
  uchardet_data_end(detector);
  const std::string charset = uchardet_get_charset(detector);
  uchardet_delete(detector);
  for (const auto& d : kDetected) {
    if (strcasecmp(charset.c_str(), d.charset) == 0) return d.codePage;
  }
  // A Western European answer, or none: the letters' place decides between the OEM code page
  // of the locale and Windows-1252.
  return ansiLetters > oemLetters ? 1252 : fallback;
}

}  // namespace lmzip::engine::platform
