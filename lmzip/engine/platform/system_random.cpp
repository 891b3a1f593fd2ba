// getrandom(2): the kernel's cryptographic generator; it blocks only until it has been seeded once
// after boot.
#include "lmzip/engine/platform/system_random.h"

#include <sys/random.h>

#include <cerrno>
#include <system_error>

namespace lmzip::engine::platform {

void systemRandomBytes(uint8_t* buffer, size_t size) {
  while (size > 0) {
    const ssize_t n = getrandom(buffer, size, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw std::system_error(n < 0 ? errno : EIO, std::generic_category(), "getrandom");
    buffer += n;
    size -= static_cast<size_t>(n);
  }
}

}  // namespace lmzip::engine::platform
