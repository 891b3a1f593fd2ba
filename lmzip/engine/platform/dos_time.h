// The packed DOS date-time of zip records (and of the FAT file system): repair of invalid values
// and conversion to and from the file system's time in local time.
#pragma once

#include <cstdint>
#include <ctime>

namespace lmzip::engine::platform {

// Repairs an invalid packed DOS date-time field by field (seconds/2 <= 29, minutes <= 59,
// hours <= 23, day and month at least 1, month <= 12, year offset <= 119); valid values pass.
uint32_t NormalizeDosDateTime(uint32_t dosDateTime);
// Local-time conversions between packed DOS date-time and time_t. dosToTime returns false for a
// value that names no date. timeToDos gives 1980-01-01 00:00:00 for earlier times.
bool dosToTime(uint32_t dosDateTime, std::time_t& out);
uint32_t timeToDos(std::time_t t);

}  // namespace lmzip::engine::platform
