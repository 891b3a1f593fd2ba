// SerialPort: the library's own serial-port facility over POSIX termios. It is the only place that
// makes serial system calls; SerialDriver builds the device protocol on top of it.
//
// Contract:
// - One object drives at most one open port. It is not thread-safe: the caller serialises access
//   (the protocol layer holds the channel lock; rawRead/rawWrite are kept apart by the host).
// - Every operation reports a PortStatus; on Failed/NotFound the errno of the failing call is kept in
//   lastError(). No operation throws and none blocks longer than the wait it is given.
// - Reads and writes move one byte at a time; each is bounded by poll() with the caller's wait.
// - The operations are virtual: another backend (or a replaying port in the fuzz target) can take
//   the place of termios. Tests override only the modem-status read, so that a pseudo-terminal,
//   which has no modem lines, can still drive the driver's CTS/DSR behaviour.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kasolink::link {

enum class PortStatus {
  Ok,
  TimedOut,  // the wait passed without the byte (read) or without room for it (write)
  NotFound,  // the device node does not exist (ENOENT)
  Failed,    // any other system failure; see lastError()
};

// Stop-bit settings the port can apply. termios knows one or two stop bits only, so the device's
// "one and a half" is applied as two (see SerialDriver).
enum class StopBits { One, Two };

struct ModemStatus {
  bool cts = false;  // Clear To Send: the device is ready to receive a frame / not busy
  bool dsr = false;  // Data Set Ready: the device takes the next byte
};

class SerialPort {
 public:
  SerialPort() = default;
  virtual ~SerialPort();
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;

  // Opens `path` for reading and writing, exclusively (TIOCEXCL plus an advisory flock, so that a
  // second opener fails even with root rights), without becoming its controlling terminal, and sets
  // it up: raw mode, `baudRate` (57600 or 115200; any other rate fails with EINVAL), 8 data bits, no
  // parity, the given stop bits, RTS/CTS hardware handshake, receiver on, modem carrier ignored.
  // Then discards both queues and raises DTR (a port without modem lines may refuse DTR; that is not
  // an error). A path that is not a terminal fails (ENOTTY, EISDIR). On failure nothing stays open.
  virtual PortStatus open(const std::string& path, int baudRate, StopBits stopBits);

  // Closes the port if open. Returns Failed when the system close failed (the port is released
  // anyway).
  virtual PortStatus close();

  virtual bool isOpen() const { return fd >= 0; }

  // Reads one byte, waiting at most `waitMs` milliseconds (0: only what is already there).
  // A closed or hung-up port fails (EIO) instead of waiting. Bytes that arrived together are
  // read in one system call and handed out one by one.
  virtual PortStatus readByte(uint8_t& byte, int waitMs);

  // Writes one byte, waiting at most `waitMs` milliseconds for room in the output queue.
  virtual PortStatus writeByte(uint8_t byte, int waitMs);

  // Discards whatever waits in the receive and transmit queues.
  virtual PortStatus purge();

  // Reads the CTS and DSR lines. A port whose driver has no modem lines (pseudo-terminals, some
  // virtual ports: TIOCMGET fails with ENOTTY or EINVAL) is a three-wire link: CTS and DSR read as on.
  virtual PortStatus readModemStatus(ModemStatus& status);

  // errno of the last failed operation (0 before any failure).
  int lastError() const { return error; }

 protected:
  // Records `err` as the last error and returns the matching status.
  PortStatus fail(int err);

 private:
  // One read or write of up to `size` bytes in `direction` (POLLIN or POLLOUT), bounded by
  // `waitMs`; `done` is the number of bytes moved (at least 1 on success).
  PortStatus transfer(short direction, uint8_t* bytes, size_t size, size_t& done, int waitMs);

  int fd = -1;
  int error = 0;
  // Bytes received but not yet handed out by readByte.
  uint8_t rxBuffer[256] = {};
  size_t rxAvail = 0;
  size_t rxPos = 0;
};

}  // namespace kasolink::link
