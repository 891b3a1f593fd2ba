// The legacy code pages that names in old archives are written in, beyond the OEM tables of
// codepage_tables.h: Windows ANSI and East Asian multi-byte code pages, converted with iconv, and
// the detection of an archive's code page from all its names together (uchardet). Code pages are
// named by their Windows numbers (866, 1251, 932 Shift_JIS, 936 GBK, 54936 GB18030, 950 Big5,
// 949 EUC-KR/UHC), so that one int carries any of them.
#pragma once

#include <string>
#include <vector>

#include "lmzip/engine/platform/codepage.h"  // codePageByName, codePageLabel

namespace lmzip::engine::platform {

// Converts `raw` from a code page that has no OEM table with iconv; false when the code page is
// unknown to iconv or `raw` is not valid in it.
bool legacyToUtf8(const std::string& raw, int codePage, std::string& utf8);

// The code page of `names` (raw bytes of names that are not UTF-8) as detected over all of them at
// once; `fallback` (the OEM code page of the locale) when the detector finds nothing it can
// trust. Western European answers are told apart by the bytes themselves: accented letters lie
// at 0x80-0xA5 in the OEM code pages and at 0xC0-0xFF in Windows-1252.
int detectCodePage(const std::vector<std::string>& names, int fallback);

}  // namespace lmzip::engine::platform
