// DOS date-time (PKWARE APPNOTE 4.4.6, the FAT file system's packing) to and from local time.
#include "lmzip/engine/platform/dos_time.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace lmzip::engine::platform {

// time word = hours << 11 | minutes << 5 | seconds / 2;
// date word = (year - 1980) << 9 | month << 5 | day.

uint32_t NormalizeDosDateTime(uint32_t v) {
  unsigned sec2 = v & 0x1F, min = (v >> 5) & 0x3F, hour = (v >> 11) & 0x1F;
  unsigned day = (v >> 16) & 0x1F, month = (v >> 21) & 0x0F, year = (v >> 25) & 0x7F;
  if (sec2 < 30 && min < 60 && hour <= 23 && day != 0 && month >= 1 && month <= 12 && year < 120) return v;
  sec2 = std::min(sec2, 29u);
  min = std::min(min, 59u);
  hour = std::min(hour, 23u);
  if (day == 0) day = 1;
  if (month == 0) month = 1;
  month = std::min(month, 12u);
  year = std::min(year, 119u);
  return sec2 | (min << 5) | (hour << 11) | (day << 16) | (month << 21) | (year << 25);
}

bool dosToTime(uint32_t v, std::time_t& out) {
  std::tm tm{};
  tm.tm_sec = static_cast<int>((v & 0x1F) * 2);
  tm.tm_min = static_cast<int>((v >> 5) & 0x3F);
  tm.tm_hour = static_cast<int>((v >> 11) & 0x1F);
  tm.tm_mday = static_cast<int>((v >> 16) & 0x1F);
  tm.tm_mon = static_cast<int>(((v >> 21) & 0x0F)) - 1;
  tm.tm_year = static_cast<int>(((v >> 25) & 0x7F)) + 80;
  if (tm.tm_mday == 0 || tm.tm_mon < 0 || tm.tm_mon > 11 || tm.tm_hour > 23 || tm.tm_min > 59 || tm.tm_sec > 59) {
    return false;
  }
  // mktime reads the time zone afresh on every call (a stat of /etc/localtime, a system call per
  // extracted file); the entries of an archive mostly share a few dates, so the last conversion
  // is kept, with the TZ setting it was made under.
  struct Last {
    uint32_t dos = 0;
    std::time_t time = 0;
    std::string zone;
    bool valid = false;
  };
  thread_local Last last;
  const char* zone = std::getenv("TZ");
  if (last.valid && last.dos == v && last.zone == (zone ? zone : "")) {
    out = last.time;
    return true;
  }
  tm.tm_isdst = -1;
  out = std::mktime(&tm);
  if (out == static_cast<std::time_t>(-1)) return false;
  last = {v, out, zone ? zone : "", true};
  return true;
}

uint32_t timeToDos(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  int year = tm.tm_year + 1900;
  if (year < 1980) return (1u << 21) | (1u << 16);  // 1980-01-01 00:00:00, the earliest DOS date
  const uint32_t v = (static_cast<uint32_t>(tm.tm_sec) / 2) | (static_cast<uint32_t>(tm.tm_min) << 5) |
                     (static_cast<uint32_t>(tm.tm_hour) << 11) | (static_cast<uint32_t>(tm.tm_mday) << 16) |
                     (static_cast<uint32_t>(tm.tm_mon + 1) << 21) | (static_cast<uint32_t>(year - 1980) << 25);
  return NormalizeDosDateTime(v);
}

}  // namespace lmzip::engine::platform
