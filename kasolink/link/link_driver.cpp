// LinkDriver: the transport operation shared by all links.
#include "link/link_driver.h"

#include "link/torvo06fm_exception.h"

namespace kasolink::link {

int LinkDriver::readBytes(uint8_t* buffer, int count, uint32_t timeoutMs) {
  if (timeoutMs == 0) return 0;
  int done = 0;
  try {
    while (done < count) {
      buffer[done] = readByte(false, timeoutMs);
      ++done;
    }
  } catch (const Torvo06FMException& e) {
    if (!isTimeout(e)) throw;
  }
  return done;
}

}  // namespace kasolink::link
