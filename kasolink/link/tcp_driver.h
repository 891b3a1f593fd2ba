// TcpDriver: the byte transport to a network-attached device (or a serial-to-network converter).
//
// Port names are "host", "host:port" or "host:" (port 64000 when none is given). Replies are read
// from a 4 KiB receive buffer (a data block of up to 260 bytes arrives with one receive call, not
// two); while nothing arrives the driver waits 3 seconds, then pokes the
// device once with XON and waits 3 seconds more (filtered mode, see readByte). Sends never raise
// SIGPIPE. A device that closes the connection ends any wait with KASOLINK_ERR_LINK.
#pragma once

#include <cstdint>
#include <string>

#include "link/link_driver.h"
#include "link/tcp_socket.h"

namespace kasolink::link {

class TcpDriver : public LinkDriver {
 public:
  TcpDriver(std::string portName, LinkTrace& trace);
  ~TcpDriver() override;

  void open() override;
  void close() override;
  size_t write(const std::string& bytes) override;
  // Waits for a byte. With timeoutMs 0 the wait is 3 s, then one XON poke, then 3 s more. In
  // filtered mode (raw false, timeoutMs 0) XON/XOFF are flow control and never returned: a stray
  // one is dropped, XON answering the poke means "nothing to send" (KASOLINK_ERR_TIMEOUT), XOFF
  // answering it means "busy" and allows another poke.
  uint8_t readByte(bool raw, uint32_t timeoutMs) override;
  void sendByte(uint8_t byte) override;
  // Empties rxBuffer and takes, without waiting, what already waits in the socket (raw-logged as
  // received), at most kMaxDiscardBytes.
  void discardInput() override;
  LinkKind kind() const override { return LinkKind::Tcp; }

  // Host and service of a port name (service "64000" when none is given).
  static void splitAddress(const std::string& portName, std::string& host, std::string& service);

  // The silent wait before the poke and after it, in milliseconds.
  static constexpr int kPollMs = 3000;
  // The most input one discardInput takes from the socket.
  static constexpr size_t kMaxDiscardBytes = size_t{1} << 20;

  TcpSocket connection;
  uint8_t rxBuffer[4096] = {};  // room for a whole block and its neighbours
  int32_t rxAvail = 0;
  int32_t rxPos = 0;

 private:
  void sendAll(const uint8_t* bytes, size_t count);
  // Waits up to `waitMs` for readable data and fills rxBuffer; false when the wait expired.
  bool fill(int waitMs);

  bool lastFillFull = false;  // the previous receive filled rxBuffer
};

}  // namespace kasolink::link
