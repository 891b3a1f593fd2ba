// A byte link of the simulator: a connected TCP socket or the master side of a pseudo-terminal.
// The only place that calls read/write/poll on a link.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace kasolink::sim {

class Port {
 public:
  virtual ~Port() = default;
  // Waits up to timeoutMs for bytes: the number read (> 0), 0 on time-out, -1 when the link is
  // closed or failed.
  virtual ssize_t read(uint8_t* buffer, size_t size, int timeoutMs) = 0;
  // Writes all bytes; false when the link is closed or failed.
  virtual bool write(const uint8_t* data, size_t size) = 0;
};

// A port over a file descriptor. Sockets are written with MSG_NOSIGNAL so that a host that
// hangs up never kills the simulator with SIGPIPE.
// A connected socket, or (POSIX) the master side of a pseudo-terminal.
class FdPort : public Port {
 public:
  FdPort(intptr_t fd, bool isSocket) : fd(fd), isSocket(isSocket) {}
  ssize_t read(uint8_t* buffer, size_t size, int timeoutMs) override;
  bool write(const uint8_t* data, size_t size) override;

 private:
  intptr_t fd;
  bool isSocket;
};

// A port that takes as long as a serial line of `baud` baud (10 bits a byte: start, 8 data, stop)
// would: what is written leaves when its last byte would have arrived on the line (the line being
// free from the end of the previous write), and bytes read are handed on once the line would have
// carried them. A pseudo-terminal has no baud rate of its own; this gives it one, so that a host's
// throughput can be measured against the line's.
class PacedPort : public Port {
 public:
  PacedPort(Port& inner, uint32_t baud);
  ssize_t read(uint8_t* buffer, size_t size, int timeoutMs) override;
  bool write(const uint8_t* data, size_t size) override;

 private:
  using Clock = std::chrono::steady_clock;
  Port& inner;
  Clock::duration byteTime;
  Clock::time_point sendFree, receiveFree;  // when each direction of the line is idle again
};

}  // namespace kasolink::sim
