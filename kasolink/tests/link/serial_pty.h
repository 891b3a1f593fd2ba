// PtyDevice: the device end of a real pseudo-terminal for the serial tests. The test holds the
// master side and plays the device there; the library opens the slave path ("/dev/pts/N") as its
// serial port. Reads on the master are bounded by poll, so a test never hangs on a silent library.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace kasolink::testing {

using Bytes = std::vector<uint8_t>;

class PtyDevice {
 public:
  PtyDevice() {
    master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
      throw std::runtime_error("cannot create a pseudo-terminal");
    char name[128];
    if (::ptsname_r(master, name, sizeof name) != 0) throw std::runtime_error("ptsname_r failed");
    slave = name;
  }
  ~PtyDevice() { hangUp(); }
  PtyDevice(const PtyDevice&) = delete;
  PtyDevice& operator=(const PtyDevice&) = delete;

  // The path the library opens.
  const std::string& path() const { return slave; }
  int masterFd() const { return master; }

  // Sends bytes to the library. Returns false when the library's end is gone; never throws, so
  // device threads can call it freely.
  bool send(const Bytes& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
      ssize_t n = ::write(master, bytes.data() + done, bytes.size() - done);
      if (n <= 0) return false;
      done += static_cast<size_t>(n);
    }
    return true;
  }

  // Collects up to `count` bytes from the library, waiting at most `waitMs` in all. Returns what
  // arrived (fewer bytes when the wait ran out or the library closed its end).
  Bytes receive(size_t count, int waitMs = 5000) {
    Bytes out;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (out.size() < count) {
      auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
      if (left <= 0) break;
      pollfd p{master, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left)) <= 0) break;
      uint8_t buf[256];
      size_t want = std::min(sizeof buf, count - out.size());
      ssize_t n = ::read(master, buf, want);
      if (n <= 0) break;
      out.insert(out.end(), buf, buf + n);
    }
    return out;
  }

  // Pulls the plug: closes the master side, so the library's end sees a hang-up.
  void hangUp() {
    if (master >= 0) ::close(master);
    master = -1;
  }

 private:
  int master = -1;
  std::string slave;
};

// Runs the device's part of a test on its own thread; joined when the scope ends, so the thread
// never outlives the objects it uses. Device code must not throw (PtyDevice does not).
class DeviceThread {
 public:
  template <typename Fn>
  explicit DeviceThread(Fn&& fn) : thread(std::forward<Fn>(fn)) {}
  ~DeviceThread() { join(); }
  void join() {
    if (thread.joinable()) thread.join();
  }

 private:
  std::thread thread;
};

}  // namespace kasolink::testing
