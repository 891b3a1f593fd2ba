// LinkDriver: the abstract byte link to the device. The protocol layer and the raw exports use
// only this interface; TcpDriver and SerialDriver implement it, and they are the only code that
// makes system calls.
//
// Threading: a driver has no lock. The protocol layer calls it only under DeviceChannel::lock;
// rawRead/rawWrite call it without a lock (the host keeps them apart from commands).
//
// Errors: every operation fails with link::Torvo06FMException carrying a KASOLINK_ERR_* code.
#pragma once

#include <cstdint>
#include <string>

namespace kasolink::protocol {
class AnswerSink;
}

namespace kasolink::link {

class LinkDriver {
 public:
  explicit LinkDriver(std::string portName) : portName(std::move(portName)) {}
  virtual ~LinkDriver() = default;
  LinkDriver(const LinkDriver&) = delete;
  LinkDriver& operator=(const LinkDriver&) = delete;

  // Connects; on success isOpen becomes true. A failed open leaves the driver closed.
  virtual void open() = 0;
  // Disconnects when open; never fails.
  virtual void close() = 0;

  // The four exchange operations. Each appends the check byte to what it sends.
  // sendCommand: sends the frame, returns once the device acknowledged it.
  virtual void sendCommand(const std::string& frame) = 0;
  // sendBlocks: uploads `data` as a chain of blocks of at most 256 bytes; the last block ends in
  // ETX when `isLast`, otherwise every block ends in ETB.
  virtual void sendBlocks(const std::string& data, bool isLast) = 0;
  // query: sends the frame and returns the answer data (empty for EOT); lenient block reader.
  virtual std::string query(const std::string& frame) = 0;
  // queryStrict: as query, without discarding pending input first; strict block reader.
  virtual std::string queryStrict(const std::string& frame) = 0;
  // As query and queryStrict, but each accepted block goes to `sink` as it arrives, so that an
  // answer need not be held in memory (the sink's cap applies, not the in-memory one). The
  // defaults join the answer first, for links that cannot stream; TCP and serial stream.
  virtual void queryInto(const std::string& frame, protocol::AnswerSink& sink);
  virtual void queryStrictInto(const std::string& frame, protocol::AnswerSink& sink);

  // Sends the bytes as they are; returns their number.
  virtual size_t write(const std::string& bytes) = 0;
  // Reads one byte. timeoutMs 0 means the link's default wait. On TCP, `raw` false filters the
  // flow-control bytes XON/XOFF (see TcpDriver).
  virtual uint8_t readByte(bool raw, uint32_t timeoutMs) = 0;
  // Reads up to `count` bytes, each with readByte(false, timeoutMs); a time-out ends the loop and
  // the bytes read so far are counted. timeoutMs 0 returns 0 without reading.
  virtual int readBytes(uint8_t* buffer, int count, uint32_t timeoutMs);

  // Sends one byte (check bytes, block replies).
  virtual void sendByte(uint8_t byte) = 0;
  // Discards input that is still pending from earlier exchanges.
  virtual void discardInput() = 0;
  // The code an exchange reports for a failure that is neither a device reply nor a link code.
  virtual int unexpectedFailureCode() const = 0;

  std::string portName;  // as given to the open export
  bool isOpen = false;
  int32_t timeoutMs = 5000;
};

}  // namespace kasolink::link
