// The library's one exception type. Every failure inside the library travels as a
// Torvo06FMException carrying the integer code that the export returns (the codes are the
// KASOLINK_ERR_* constants of the public header, or a device refusal code 1..255). Only the
// export frame catches it. It lives with the links, the lowest layer that raises it.
#pragma once

#include <exception>
#include <string>

#include "kasolink.h"

namespace kasolink::link {

class Torvo06FMException : public std::exception {
 public:
  explicit Torvo06FMException(int code) : message("Torvo error " + std::to_string(code)), code(code) {}

  const char* what() const noexcept override { return message.c_str(); }

  std::string message;  // "Torvo error <code>"
  int code;
};

// True when the failure is a wait that expired, the only failure the exchanges retry on TCP.
inline bool isTimeout(const Torvo06FMException& e) { return e.code == KASOLINK_ERR_TIMEOUT; }

}  // namespace kasolink::link
