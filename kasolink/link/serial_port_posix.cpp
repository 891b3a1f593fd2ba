// SerialPort over POSIX termios: exclusive open, raw 8-bit settings with RTS/CTS handshake, DTR,
// modem status, purge, and reads and writes bounded by poll().
//
// The descriptor stays in non-blocking mode for its whole life: every wait is a poll() with the
// caller's time, so a silent device, a full output queue or a line held by flow control can never
// block the host's thread beyond the wait it asked for.
#include "link/serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>

namespace kasolink::link {

namespace {

using Clock = std::chrono::steady_clock;

bool baudConstant(int baudRate, speed_t& speed) {
  switch (baudRate) {
    case 57600:
      speed = B57600;
      return true;
    case 115200:
      speed = B115200;
      return true;
    default:
      return false;
  }
}

// Milliseconds left until `deadline`, rounded up (a poll never ends before the deadline), never
// negative.
int remainingMs(Clock::time_point deadline) {
  auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// Waits until `fd` is ready for `events` or the deadline passes. Returns Ok when ready, TimedOut,
// or Failed with `err` set; a hang-up or error condition without readiness counts as EIO.
PortStatus waitReady(int fd, short events, Clock::time_point deadline, int& err) {
  for (;;) {
    pollfd p{fd, events, 0};
    int n = ::poll(&p, 1, remainingMs(deadline));
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      return PortStatus::Failed;
    }
    if (n == 0) {
      // A wait reported as over is over only at the deadline: callers measure their own silence
      // against the same clock and must never see a wait shorter than they asked for.
      if (Clock::now() < deadline) continue;
      return PortStatus::TimedOut;
    }
    if (p.revents & events) return PortStatus::Ok;
    if (p.revents & POLLNVAL) {
      err = EBADF;
      return PortStatus::Failed;
    }
    err = EIO;  // POLLHUP / POLLERR: the other end is gone
    return PortStatus::Failed;
  }
}

// One read or write of up to `size` bytes in `direction` (POLLIN or POLLOUT), bounded by `waitMs`;
// `done` is the number of bytes moved (at least 1 on success). Failures set `err`.
PortStatus transfer(int fd, short direction, uint8_t* bytes, size_t size, size_t& done, int waitMs, int& err) {
  auto deadline = Clock::now() + std::chrono::milliseconds(waitMs > 0 ? waitMs : 0);
  for (;;) {
    PortStatus ready = waitReady(fd, direction, deadline, err);
    if (ready != PortStatus::Ok) return ready;
    ssize_t n = direction == POLLIN ? ::read(fd, bytes, size) : ::write(fd, bytes, size);
    if (n > 0) {
      done = static_cast<size_t>(n);
      return PortStatus::Ok;
    }
    if (n == 0) {  // end of file on a terminal: the line hung up
      err = EIO;
      return PortStatus::Failed;
    }
    if (errno != EAGAIN && errno != EINTR) {
      err = errno;
      return err == ENOENT ? PortStatus::NotFound : PortStatus::Failed;
    }
    // Readiness was reported but nothing moved: wait again with what is left.
    if (remainingMs(deadline) == 0) return PortStatus::TimedOut;
  }
}

}  // namespace

struct SerialPort::System {
  int fd;
};

std::string systemPortName(const std::string& storedName) {
  const int number = comPortNumber(storedName);
  if (number < 0) return storedName;  // a device path already
  return number == 0 ? std::string() : "/dev/ttyS" + std::to_string(number - 1);
}

const int SerialPort::kNotOpenError = EBADF;
const int SerialPort::kNotFoundError = ENOENT;

PortStatus SerialPort::open(const std::string& path, int baudRate, StopBits stopBits) {
  if (isOpen()) return fail(EBUSY);
  speed_t speed;
  if (!baudConstant(baudRate, speed)) return fail(EINVAL);

  int handle = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (handle < 0) return fail(errno);

  auto abandon = [&](int err) {
    ::close(handle);
    return fail(err);
  };
  if (!::isatty(handle)) return abandon(errno == EINVAL ? ENOTTY : errno);
  // TIOCEXCL refuses further opens of the terminal to everyone but root; the advisory lock also
  // keeps a second user of this library (root included) off the port.
  if (::ioctl(handle, TIOCEXCL) != 0) return abandon(errno);
  if (::flock(handle, LOCK_EX | LOCK_NB) != 0) return abandon(errno == EWOULDBLOCK ? EBUSY : errno);

  termios tio{};
  if (::tcgetattr(handle, &tio) != 0) return abandon(errno);
  ::cfmakeraw(&tio);
  tio.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK);
  tio.c_cflag &= ~(CSIZE | PARENB | CSTOPB);
  tio.c_cflag |= CS8 | CREAD | CLOCAL | CRTSCTS;
  if (stopBits != StopBits::One) tio.c_cflag |= CSTOPB;  // one and a half is two here
  tio.c_cc[VMIN] = 1;
  tio.c_cc[VTIME] = 0;
  if (::cfsetispeed(&tio, speed) != 0 || ::cfsetospeed(&tio, speed) != 0) return abandon(errno);
  if (::tcsetattr(handle, TCSANOW, &tio) != 0) return abandon(errno);

  if (::tcflush(handle, TCIOFLUSH) != 0) return abandon(errno);
  // DTR tells the device that the host is there. Ports without modem lines refuse the request,
  // so its result is not checked: such a port still works as a three-wire link.
  int dtr = TIOCM_DTR;
  (void)::ioctl(handle, TIOCMBIS, &dtr);

  system = new System{handle};
  return PortStatus::Ok;
}

PortStatus SerialPort::close() {
  if (!isOpen()) return PortStatus::Ok;
  int handle = system->fd;
  delete system;
  system = nullptr;
  rxAvail = rxPos = 0;
  // The advisory lock goes with the descriptor. EINTR still releases the descriptor on Linux.
  if (::close(handle) != 0 && errno != EINTR) return fail(errno);
  return PortStatus::Ok;
}

PortStatus SerialPort::receive(uint8_t* bytes, size_t size, size_t& done, int waitMs) {
  return transfer(system->fd, POLLIN, bytes, size, done, waitMs, error);
}

PortStatus SerialPort::writeByte(uint8_t byte, int waitMs) {
  if (!isOpen()) return fail(EBADF);
  size_t done = 0;
  return transfer(system->fd, POLLOUT, &byte, 1, done, waitMs, error);
}

PortStatus SerialPort::purge() {
  if (!isOpen()) return fail(EBADF);
  rxAvail = rxPos = 0;
  if (::tcflush(system->fd, TCIOFLUSH) != 0) return fail(errno);
  return PortStatus::Ok;
}

PortStatus SerialPort::readModemStatus(ModemStatus& status) {
  if (!isOpen()) return fail(EBADF);
  int lines = 0;
  if (::ioctl(system->fd, TIOCMGET, &lines) != 0) {
    if (errno == ENOTTY || errno == EINVAL) {
      status = ModemStatus{true, true};
      return PortStatus::Ok;
    }
    return fail(errno);
  }
  status.cts = (lines & TIOCM_CTS) != 0;
  status.dsr = (lines & TIOCM_DSR) != 0;
  return PortStatus::Ok;
}

}  // namespace kasolink::link
