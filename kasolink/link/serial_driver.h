// SerialDriver: the byte transport to a device on a serial port (RS-232, USB adapter, virtual
// port).
//
// The device paces the library with two modem lines: CTS off means "busy" (a frame is refused
// before it starts, and an answer may take as long as the device needs), DSR off holds the next
// byte back. Every wait is bounded except the busy answer wait, which lasts while the device says
// busy. Replies and block bytes are read with readByte(raw, 0): 15 s per byte while the device
// says ready (code 64 after that), without limit while it says busy.
//
// Ownership: the driver owns its SerialPort. Not thread-safe: callers hold the channel lock
// (commands) or keep raw reads and writes apart from commands (host's duty).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "link/link_driver.h"
#include "link/serial_port.h"

namespace kasolink::link {

// The waits of the serial link. Tests shorten them to reach the time-out paths quickly; the
// library always uses the defaults.
struct SerialWaits {
  int answerMs = 15000;   // silence allowed while the device says ready (CTS on) before code 64
  int writeMs = 15000;    // per byte: wait for DSR, then for room in the output queue
  int queryPauseMs = 50;  // pause before each query attempt
};

class SerialDriver : public LinkDriver {
 public:
  // `stopBitsMode`: 0 one stop bit, 1 one and a half, 2 two. A name beginning with "COM" is stored
  // with the device-path prefix "\\.\" in front, as the host knows it from Windows.
  SerialDriver(const std::string& portName, int baudRate, int stopBitsMode, LinkTrace& trace);
  // For tests: a port whose modem-status read is scripted, and shorter waits.
  SerialDriver(const std::string& portName, int baudRate, int stopBitsMode, std::unique_ptr<SerialPort> port,
               SerialWaits waits, LinkTrace& trace);
  ~SerialDriver() override;

  void open() override;
  void close() override;
  // Refused with KASOLINK_ERR_NOT_READY when CTS is off or the modem status cannot be read; then
  // byte by byte, each after DSR came on. Bytes already sent are in the raw log.
  size_t write(const std::string& bytes) override;
  // One byte within `timeoutMs`, or with timeoutMs 0 the answer wait of the exchanges (above);
  // `raw` does not matter: this link has no in-band flow control.
  uint8_t readByte(bool raw, uint32_t timeoutMs) override;
  int readBytes(uint8_t* buffer, int count, uint32_t timeoutMs) override;
  void sendByte(uint8_t byte) override;
  // Purges both queues of the port.
  void discardInput() override;
  LinkKind kind() const override { return LinkKind::Serial; }
  int queryPauseMs() const override { return waits.queryPauseMs; }

  int32_t stopBitsMode;
  int32_t baudRate;

 private:
  void requireOpen() const;
  void waitForDsr();
  void writeOne(uint8_t byte);
  // The reply reader of the exchanges: 15 s per byte while the device says ready (then code 64),
  // without limit while it says busy (CTS off).
  uint8_t readAnswerByte();

  std::unique_ptr<SerialPort> port;
  SerialWaits waits;
};

}  // namespace kasolink::link
