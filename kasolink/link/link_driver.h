// LinkDriver: the byte transport to the device. TcpDriver and SerialDriver implement it and are
// the only code that makes link system calls; the exchanges of the device protocol
// (protocol/link_exchange.h) and the raw exports are written against this interface alone.
//
// Threading: a driver has no lock. The protocol layer calls it only under DeviceChannel::lock;
// rawRead/rawWrite call it without a lock (the host keeps them apart from commands).
//
// Errors: every operation fails with Torvo06FMException carrying a KASOLINK_ERR_* code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "link/link_trace.h"

namespace kasolink::link {

// The kinds of link, which run the exchanges by different rules (protocol/exchange_rules.h).
enum class LinkKind { Tcp, Serial };

class LinkDriver {
 public:
  // Every byte the link moves and every line it prints goes to `trace`, which must outlive it.
  LinkDriver(std::string portName, LinkTrace& trace) : portName(std::move(portName)), trace(trace) {}
  virtual ~LinkDriver() = default;
  LinkDriver(const LinkDriver&) = delete;
  LinkDriver& operator=(const LinkDriver&) = delete;

  // Connects; on success isOpen becomes true. A failed open leaves the driver closed.
  virtual void open() = 0;
  // Disconnects when open; never fails.
  virtual void close() = 0;

  // Sends the bytes as they are; returns their number.
  virtual size_t write(const std::string& bytes) = 0;
  // Reads one byte. timeoutMs 0 means the link's own wait for a device reply (TCP: 3 s, a poke, 3 s
  // more; serial: as long as the device says busy, 15 s while it says ready). On TCP, `raw` false
  // filters the flow-control bytes XON/XOFF (see TcpDriver); the exchanges read block contents raw.
  virtual uint8_t readByte(bool raw, uint32_t timeoutMs) = 0;
  // Reads up to `count` bytes, each with readByte(false, timeoutMs); a time-out ends the loop and
  // the bytes read so far are counted. timeoutMs 0 returns 0 without reading.
  virtual int readBytes(uint8_t* buffer, int count, uint32_t timeoutMs);
  // Sends one byte (check bytes, block replies).
  virtual void sendByte(uint8_t byte) = 0;
  // Discards input that is still pending from earlier exchanges.
  virtual void discardInput() = 0;

  // The facts of the link that the exchanges go by.
  virtual LinkKind kind() const = 0;
  // The pause before each attempt of a lenient query, in milliseconds.
  virtual int queryPauseMs() const { return 0; }

  std::string portName;  // as given to the open export
  bool isOpen = false;
  int32_t timeoutMs = 5000;
  LinkTrace& trace;
};

}  // namespace kasolink::link
