// Names inside archives: OEM code pages (437, 850, 852, 866) to and from the program's own text,
// which is UTF-8 on this platform.
#pragma once

#include <string>

namespace lmzip::engine::platform {

// The OEM code page for legacy names: 437 unless the user's locale (LC_ALL, LC_CTYPE, LANG) names
// a Central European language (852) or ru, uk, be, bg (866).
int defaultOemCodePage();

// True when the code page is one of the tables we carry.
bool isSupportedCodePage(int codePage);

// Converts OEM bytes to UTF-8. Bytes below 0x80 are taken as ASCII. An unknown code page acts as 437.
std::string oemToUtf8(const std::string& oem, int codePage);

bool isValidUtf8(const std::string& text);
bool isAscii(const std::string& text);

}  // namespace lmzip::engine::platform
