// Names inside archives: OEM code pages (437, 850, 852, 866, from tables) and the other legacy
// code pages of legacy_charsets.h (through iconv) to the program's own text, which is UTF-8 on
// this platform.
#pragma once

#include <string>

namespace lmzip::engine::platform {

// The OEM code page for legacy names: 437 unless the user's locale (LC_ALL, LC_CTYPE, LANG) names
// a Central European language (852) or ru, uk, be, bg (866).
int defaultOemCodePage();

// The code page a user names: a number ("866", "1251", "932") or a name in any case ("CP866",
// "IBM866", "Windows-1251", "Shift_JIS", "SJIS", "GBK", "GB18030", "Big5", "EUC-KR"); 0 when it
// is none of those names are read in (legacy_charsets.cpp).
int codePageByName(const std::string& name);

// The usual name of a code page ("CP866", "Windows-1251", "Shift_JIS"), or its number.
std::string codePageLabel(int codePage);

// True when names can be read in the code page.
bool isSupportedCodePage(int codePage);

// Converts OEM or other legacy bytes to UTF-8. Bytes below 0x80 are taken as ASCII in the OEM
// code pages. An unknown code page, or bytes that are not valid in a multi-byte code page, are
// read as 437.
std::string oemToUtf8(const std::string& oem, int codePage);

bool isValidUtf8(const std::string& text);
bool isAscii(const std::string& text);

}  // namespace lmzip::engine::platform
