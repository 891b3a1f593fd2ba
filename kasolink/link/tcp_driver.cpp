// TcpDriver: the byte transport over a TcpSocket. docs/kasolink.md ("Links") describes the waits.
#include "link/tcp_driver.h"

#include <algorithm>
#include <cstdint>

#include "link/link_format.h"
#include "link/torvo06fm_exception.h"

namespace kasolink::link {

TcpDriver::TcpDriver(std::string portName, LinkTrace& linkTrace) : LinkDriver(std::move(portName), linkTrace) {
  timeoutMs = 15000;
}

TcpDriver::~TcpDriver() { close(); }

void TcpDriver::splitAddress(const std::string& portName, std::string& host, std::string& service) {
  size_t colon = portName.find(':');
  host = portName.substr(0, colon);
  service = colon == std::string::npos ? std::string() : portName.substr(colon + 1);
  if (service.empty()) service = kDefaultTcpPort;
}

void TcpDriver::open() {
  std::string host, service;
  splitAddress(portName, host, service);
  trace.diagnostic("host: " + host + " port: " + service);

  if (!connection.connect(host, service)) throw Torvo06FMException(KASOLINK_ERR_LINK);
  rxAvail = rxPos = 0;
  lastFillFull = false;
  isOpen = true;
}

void TcpDriver::close() {
  if (!isOpen) return;
  connection.close();
  isOpen = false;
}

void TcpDriver::sendAll(const uint8_t* bytes, size_t count) {
  // A short send is continued rather than taken for a failure: a frame leaves whole or not at all.
  if (!connection.sendAll(bytes, count)) throw Torvo06FMException(KASOLINK_ERR_LINK);
}

size_t TcpDriver::write(const std::string& bytes) {
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  trace.sent(data, bytes.size());
  sendAll(data, bytes.size());
  return bytes.size();
}

void TcpDriver::sendByte(uint8_t byte) {
  trace.sent(&byte, 1);
  sendAll(&byte, 1);
}

void TcpDriver::discardInput() {
  rxAvail = rxPos = 0;
  lastFillFull = false;
  if (!connection.isOpen()) return;
  // Bytes that arrived after the last exchange had what it needed (a reply the device repeated on
  // a noisy line, a late XON or XOFF) wait in the socket, not in rxBuffer: take what is there
  // without waiting, log it where it arrived and drop it, so that the next reply read answers this
  // attempt's frame. A closed connection or a receive error is left for that read to report. The
  // bound keeps a device that floods the line from holding the host here; what it sends beyond
  // the bound reaches the exchange and is refused there.
  uint8_t scratch[4096];
  size_t discarded = 0;
  while (discarded < kMaxDiscardBytes) {
    const long n = connection.receive(scratch, sizeof scratch, 0);
    if (n <= 0) break;  // nothing more waiting (-1), or closed/failed (0)
    trace.received(scratch, static_cast<size_t>(n));
    discarded += static_cast<size_t>(n);
  }
}

bool TcpDriver::fill(int waitMs) {
  // After a receive that filled the whole buffer more bytes are usually waiting (a block is 260
  // bytes): take them without a readability wait, which would double the system calls per block.
  long n = lastFillFull ? connection.receive(rxBuffer, sizeof rxBuffer, 0) : -1;
  if (n < 0) {
    // A zero wait would take only what is there: wait at least a millisecond.
    n = connection.receive(rxBuffer, sizeof rxBuffer, std::max(waitMs, 1));
    if (n < 0) return false;
  }
  // A closed connection or a receive error ends the wait: waiting again would spin or hang.
  if (n == 0) throw Torvo06FMException(KASOLINK_ERR_LINK);
  trace.received(rxBuffer, static_cast<size_t>(n));
  rxPos = 0;
  rxAvail = static_cast<int32_t>(n);
  lastFillFull = n == static_cast<long>(sizeof rxBuffer);
  return true;
}

uint8_t TcpDriver::readByte(bool raw, uint32_t timeoutMs) {
  if (!isOpen) throw Torvo06FMException(KASOLINK_ERR_LINK);
  // The bytes of a block, read unfiltered, are almost always waiting in the buffer already.
  if (raw && rxAvail > 0) {
    --rxAvail;
    return rxBuffer[rxPos++];
  }
  bool pokeSent = false;
  for (;;) {
    while (rxAvail == 0) {
      int waitMs = timeoutMs != 0 ? static_cast<int>(std::min<uint32_t>(timeoutMs, INT32_MAX)) : kPollMs;
      if (fill(waitMs)) continue;
      if (timeoutMs != 0 || pokeSent) throw Torvo06FMException(KASOLINK_ERR_TIMEOUT);
      sendByte(kXon);
      pokeSent = true;
    }
    --rxAvail;
    uint8_t byte = rxBuffer[rxPos++];
    if (raw || timeoutMs != 0) return byte;
    if (byte != kXon && byte != kXoff) return byte;
    if (pokeSent && byte == kXon) throw Torvo06FMException(KASOLINK_ERR_TIMEOUT);
    // A stray flow-control byte, or XOFF ("busy") after the poke: drop it and allow a new poke.
    pokeSent = false;
  }
}

}  // namespace kasolink::link
