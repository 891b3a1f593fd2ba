// SerialPort: the library's own serial-port facility, over POSIX termios (serial_port_posix.cpp) or
// the Win32 communications API (serial_port_windows.cpp). It is the only place that makes serial
// system calls; SerialDriver builds the device protocol on top of it.
//
// Contract:
// - One object drives at most one open port. It is not thread-safe: the caller serialises access
//   (the protocol layer holds the channel lock; rawRead/rawWrite are kept apart by the host).
// - Every operation reports a PortStatus; on Failed/NotFound the system error of the failing call
//   (errno, or the Windows error code) is kept in lastError(). No operation throws and none blocks
//   longer than the wait it is given.
// - Reads and writes move one byte at a time; each is bounded by the caller's wait (poll() on
//   POSIX, an overlapped operation waited for on Windows).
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
  NotFound,  // the device does not exist (ENOENT, Windows error 2)
  Failed,    // any other system failure; see lastError()
};

// Stop-bit settings of the line. termios knows one or two stop bits only: there "one and a half" is
// applied as two.
enum class StopBits { One, OneAndHalf, Two };

// The name the system opens for a stored port name: "\\.\COMn" is /dev/ttyS<n-1> on POSIX and
// itself on Windows; a "\\.\COM" name without a port number from 1 to 999 yields "" (the open
// then fails as not found). On POSIX any other name is a device path already ("/dev/ttyUSB0").
std::string systemPortName(const std::string& storedName);

// The port number of a stored "\\.\COMn" name: 1..999, 0 when the name has no valid number,
// -1 when it is not such a name at all.
int comPortNumber(const std::string& storedName);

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

  // Opens `path` for reading and writing, exclusively, and sets it up: `baudRate` (57600 or 115200;
  // any other rate fails with EINVAL / ERROR_INVALID_PARAMETER), 8 data bits, no parity, the given
  // stop bits, RTS/CTS hardware handshake, no software flow control. Then discards both queues and
  // raises DTR (a port without modem lines may refuse DTR; that is not an error). On failure
  // nothing stays open. POSIX: exclusive by TIOCEXCL plus an advisory flock (so that a second
  // opener fails even with root rights), raw mode, receiver on, modem carrier ignored, never the
  // controlling terminal; a path that is not a terminal fails (ENOTTY, EISDIR). Windows: driver
  // queues of baudRate / 2 bytes, read time-outs off (every read is bounded by its own wait), the
  // event and end-of-file characters 0x0A and 0x04, the event mask of the line's events.
  virtual PortStatus open(const std::string& path, int baudRate, StopBits stopBits);

  // Closes the port if open. Returns Failed when the system close failed (the port is released
  // anyway).
  virtual PortStatus close();

  virtual bool isOpen() const { return system != nullptr; }

  // Reads one byte, waiting at most `waitMs` milliseconds (0: only what is already there).
  // A closed or hung-up port fails (EIO) instead of waiting. Bytes that arrived together are
  // read in one system call and handed out one by one.
  virtual PortStatus readByte(uint8_t& byte, int waitMs);

  // Writes one byte, waiting at most `waitMs` milliseconds for room in the output queue.
  virtual PortStatus writeByte(uint8_t byte, int waitMs);

  // Discards whatever waits in the receive and transmit queues.
  virtual PortStatus purge();

  // Reads the CTS and DSR lines. A port whose driver has no modem lines (pseudo-terminals, some
  // virtual ports: the status request is refused as not supported) is a three-wire link: CTS and
  // DSR read as on.
  virtual PortStatus readModemStatus(ModemStatus& status);

  // System error of the last failed operation (0 before any failure).
  int lastError() const { return error; }

 protected:
  // Records `err` as the last error and returns the matching status.
  PortStatus fail(int err);

  // The error of an operation on a port that is not open (EBADF, ERROR_INVALID_HANDLE).
  static const int kNotOpenError;
  // The error of a device that does not exist (ENOENT, ERROR_FILE_NOT_FOUND).
  static const int kNotFoundError;

 private:
  // One read of up to `size` bytes, bounded by `waitMs`; `done` is the number of bytes read (at
  // least 1 on success).
  PortStatus receive(uint8_t* bytes, size_t size, size_t& done, int waitMs);

  // The open port's system objects (descriptor or handles), defined by each system's file.
  struct System;
  System* system = nullptr;
  int error = 0;
  // Bytes received but not yet handed out by readByte.
  uint8_t rxBuffer[256] = {};
  size_t rxAvail = 0;
  size_t rxPos = 0;
};

}  // namespace kasolink::link
