// The host clock on Windows: the C run time's conversions under their own names and argument
// orders (host_clock.h).
#include "sim/host_clock.h"

namespace kasolink::sim {

int64_t hostLocalTime() {
  const time_t t = time(nullptr);
  struct tm local {};
  localtime_s(&local, &t);
  // The local time read as if it were UTC is the UTC time plus the offset.
  return static_cast<int64_t>(_mkgmtime(&local));
}

struct tm utcParts(int64_t seconds) {
  const auto t = static_cast<time_t>(seconds);
  struct tm parts {};
  gmtime_s(&parts, &t);
  return parts;
}

int64_t utcSeconds(struct tm& parts) { return static_cast<int64_t>(_mkgmtime(&parts)); }

}  // namespace kasolink::sim
