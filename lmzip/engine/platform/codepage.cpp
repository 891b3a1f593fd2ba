// OEM code page conversion with the generated tables of codepage_tables.h.
#include "lmzip/engine/platform/codepage.h"

#include <cstdlib>
#include <cstring>

#include "lmzip/engine/platform/codepage_tables.h"
#include "lmzip/engine/platform/legacy_charsets.h"

namespace lmzip::engine::platform {
namespace {

const OemCodePageTable& tableFor(int codePage) {
  for (const auto& t : kOemCodePages) {
    if (t.codePage == codePage) return t;
  }
  return kOemCodePages[0];
}

void appendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

int defaultOemCodePage() {
  const char* names[] = {"LC_ALL", "LC_CTYPE", "LANG"};
  for (const char* name : names) {
    const char* v = std::getenv(name);
    if (!v || !*v) continue;
    const std::string lang(v, strnlen(v, 2));
    for (const char* ce : {"cs", "sk", "pl", "hu", "sl", "hr", "ro"}) {
      if (lang == ce) return 852;
    }
    for (const char* cy : {"ru", "uk", "be", "bg"}) {
      if (lang == cy) return 866;
    }
    return 437;
  }
  return 437;
}

bool isSupportedCodePage(int codePage) { return codePageByName(std::to_string(codePage)) != 0; }

std::string oemToUtf8(const std::string& oem, int codePage) {
  bool tabled = false;
  for (const auto& t : kOemCodePages) tabled = tabled || t.codePage == codePage;
  std::string converted;
  // A name that is not valid in its code page is read as CP437, which takes every byte: a name is
  // never refused.
  if (!tabled && legacyToUtf8(oem, codePage, converted)) return converted;
  const OemCodePageTable& table = tableFor(tabled ? codePage : 437);
  std::string out;
  out.reserve(oem.size() * 2);
  for (unsigned char c : oem) {
    if (c < 0x80)
      out += static_cast<char>(c);
    else
      appendUtf8(out, table.upper[c - 0x80]);
  }
  return out;
}

bool isAscii(const std::string& text) {
  for (unsigned char c : text) {
    if (c >= 0x80) return false;
  }
  return true;
}

bool isValidUtf8(const std::string& text) {
  size_t i = 0;
  while (i < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    size_t n;
    uint32_t cp;
    if (c < 0x80) {
      ++i;
      continue;
    }
    if ((c & 0xE0) == 0xC0) {
      n = 1;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      n = 2;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      n = 3;
      cp = c & 0x07;
    } else
      return false;
    if (i + n >= text.size()) return false;
    for (size_t k = 1; k <= n; ++k) {
      const unsigned char d = static_cast<unsigned char>(text[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    if ((n == 1 && cp < 0x80) || (n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
      return false;
    }
    i += n + 1;
  }
  return true;
}

}  // namespace lmzip::engine::platform
