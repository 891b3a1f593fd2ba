// A byte link of the simulator: a connected TCP socket or the master side of a pseudo-terminal.
// The only place that calls read/write/poll on a link.
#pragma once

#include <sys/types.h>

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
class FdPort : public Port {
 public:
  FdPort(int fd, bool isSocket) : fd(fd), isSocket(isSocket) {}
  ssize_t read(uint8_t* buffer, size_t size, int timeoutMs) override;
  bool write(const uint8_t* data, size_t size) override;

 private:
  int fd;
  bool isSocket;
};

}  // namespace kasolink::sim
