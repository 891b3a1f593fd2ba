// The raw byte log: every byte a link driver sends ("C: ") or receives ("S: "), as lower-case hex
// pairs each followed by a blank. Consecutive writes in one direction continue the same line; a
// change of direction starts a new line with the other tag. Written under a lock of its own, and
// the file is opened and closed for every write, so it is complete whenever an export returns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kasolink::api {

inline constexpr const char* kTagSent = "C: ";
inline constexpr const char* kTagReceived = "S: ";

// Appends `count` bytes under `tag` (kTagSent or kTagReceived). Does nothing when the raw log is
// off or has no file name. Never fails: a file that cannot be opened loses the bytes.
void rawLog(const uint8_t* bytes, size_t count, const char* tag);

// setRawLogginOn: a non-empty name becomes the file (created empty); the log is on when a name is
// known.
void rawLogOn(const std::string& fileName);
void rawLogOff();

}  // namespace kasolink::api
