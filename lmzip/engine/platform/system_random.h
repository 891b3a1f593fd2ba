// Unpredictable bytes from the operating system's generator (getrandom), for the random part of
// the encryption header of new entries.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lmzip::engine::platform {

// Fills `buffer` with `size` bytes; throws std::system_error when the system cannot deliver them.
void systemRandomBytes(uint8_t* buffer, size_t size);

}  // namespace lmzip::engine::platform
