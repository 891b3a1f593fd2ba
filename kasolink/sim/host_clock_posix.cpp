// The host clock on POSIX (host_clock.h).
#include "sim/host_clock.h"

namespace kasolink::sim {

// Adds the zone's current offset, daylight saving included, to the UTC seconds, so that utcParts
// gives local calendar fields when applied to the result.
int64_t hostLocalTime() {
  const time_t t = time(nullptr);
  struct tm local {};
  localtime_r(&t, &local);
  return static_cast<int64_t>(t) + local.tm_gmtoff;
}

struct tm utcParts(int64_t seconds) {
  const auto t = static_cast<time_t>(seconds);
  struct tm parts {};
  gmtime_r(&t, &parts);
  return parts;
}

int64_t utcSeconds(struct tm& parts) { return static_cast<int64_t>(timegm(&parts)); }

}  // namespace kasolink::sim
