// Links of the simulator: sockets, and (POSIX) the pseudo-terminal's master side.
#include "sim/port.h"

#include <algorithm>
#include <cerrno>
#include <thread>

#include "sim/sockets.h"

namespace kasolink::sim {

ssize_t FdPort::read(uint8_t* buffer, size_t size, int timeoutMs) {
  sockets::PollEntry p = sockets::entry(fd, POLLIN);
  const int ready = sockets::poll(&p, 1, timeoutMs);
  if (ready < 0) return sockets::interrupted() ? 0 : -1;
  if (ready == 0) return 0;
  const long n = sockets::receiveFrom(fd, isSocket, buffer, size);
  if (n > 0) return n;
  if (n < 0 && (sockets::interrupted() || sockets::wouldBlock())) return 0;
  return -1;
}

bool FdPort::write(const uint8_t* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    const long n = sockets::sendTo(fd, isSocket, data + done, size - done);
    if (n < 0) {
      if (sockets::interrupted()) continue;
      if (sockets::wouldBlock()) {
        sockets::PollEntry p = sockets::entry(fd, POLLOUT);
        if (sockets::poll(&p, 1, 1000) <= 0) return false;
        continue;
      }
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

PacedPort::PacedPort(Port& inner, uint32_t baud)
    : inner(inner),
      byteTime(std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(10'000'000'000LL / baud))),
      sendFree(Clock::now()),
      receiveFree(sendFree) {}

ssize_t PacedPort::read(uint8_t* buffer, size_t size, int timeoutMs) {
  const ssize_t n = inner.read(buffer, size, timeoutMs);
  if (n > 0) {
    // The bytes arrived at once on the pseudo-terminal; on the line they take their time.
    receiveFree = std::max(receiveFree, Clock::now()) + n * byteTime;
    std::this_thread::sleep_until(receiveFree);
  }
  return n;
}

bool PacedPort::write(const uint8_t* data, size_t size) {
  // The bytes leave together when the last of them would have arrived on the line: the host can
  // act on a block or a reply only once it is complete, so it sees the line's timing, and one wait
  // per write keeps the timer's jitter out of the rate.
  sendFree = std::max(sendFree, Clock::now()) + size * byteTime;
  std::this_thread::sleep_until(sendFree);
  return inner.write(data, size);
}

}  // namespace kasolink::sim
