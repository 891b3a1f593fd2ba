// The host's clock and calendar as the simulated device reads them: host_clock_posix.cpp and
// host_clock_windows.cpp (the C run times name the same conversions differently).
#pragma once

#include <cstdint>
#include <ctime>

namespace kasolink::sim {

// The host's local time now, in seconds since 1970 as if the local time were UTC.
int64_t hostLocalTime();
// The calendar parts of `seconds` since 1970, read as UTC.
struct tm utcParts(int64_t seconds);
// The seconds since 1970 of calendar parts read as UTC (the fields are normalised).
int64_t utcSeconds(struct tm& parts);

}  // namespace kasolink::sim
