// Helpers shared by the serial driver tests: a real port with scripted modem lines, and small
// conversions between the tests' byte vectors and the driver's byte strings.
#pragma once

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <functional>

#include "link/serial_driver.h"
#include "link/torvo06fm_exception.h"
#include "serial_pty.h"

namespace kasolink::testing {

using Clock = std::chrono::steady_clock;
using link::ModemStatus;
using link::PortStatus;
using link::SerialPort;

inline long long msSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

inline std::string toDriver(const Bytes& b) { return std::string(b.begin(), b.end()); }
inline Bytes fromDriver(const std::string& b) { return Bytes(b.begin(), b.end()); }
inline Bytes concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The code of the library failure `fn` ends with; 0 when it succeeds.
inline int codeOf(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const link::Torvo06FMException& e) {
    return e.code;
  }
  return 0;
}

// A real serial port whose modem lines are scripted by the test; every byte still crosses the
// real terminal. `dsrOffFromRead` turns DSR off from the given status read on (counting from 1),
// `unreadableFromRead` makes the reads fail from there.
class ScriptedModemPort : public SerialPort {
 public:
  std::atomic<bool> cts{true};
  std::atomic<bool> dsr{true};
  std::atomic<int> dsrOffFromRead{INT_MAX};
  std::atomic<int> unreadableFromRead{INT_MAX};
  std::atomic<int> reads{0};

  PortStatus readModemStatus(ModemStatus& status) override {
    int n = ++reads;
    if (n >= unreadableFromRead) return fail(EIO);
    status.cts = cts;
    status.dsr = dsr && n < dsrOffFromRead;
    return PortStatus::Ok;
  }
};

}  // namespace kasolink::testing
