// DeviceChannel: the one protocol object of an open link. It owns the exchange on the link's byte
// transport and ties it to the per-command routines: every routine holds `lock` for its whole
// exchange, so commands from many host threads reach the device one at a time. Created by the
// open exports, destroyed by closeFM.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "link/link_driver.h"
#include "protocol/answer_sink.h"
#include "protocol/link_exchange.h"
#include "protocol/text_converter.h"

namespace kasolink::protocol {

class DeviceChannel {
 public:
  // `driver` is not owned (the lifecycle exports own it) and must outlive the channel.
  explicit DeviceChannel(link::LinkDriver& driver) : linkExchange(driver) {}
  DeviceChannel(const DeviceChannel&) = delete;
  DeviceChannel& operator=(const DeviceChannel&) = delete;

  // Holds the channel for one command routine (recursive: a routine may call another).
  std::unique_lock<std::recursive_mutex> hold() { return std::unique_lock<std::recursive_mutex>(lock); }

  // A command without answer data; returns once the device acknowledged it.
  void sendCommand(const std::string& frame) { linkExchange.sendCommand(frame); }
  // Data after an upload's command frame, as a chain of blocks (LinkExchange::sendBlocks).
  void sendBlocks(const std::string& data, bool isLast) { linkExchange.sendBlocks(data, isLast); }

  // The answer of a reading command (the lenient reader), converted back when conversion is on,
  // held in memory under kMaxAnswerBytes (JoiningSink: no more than the answer and one piece at
  // any time).
  std::string exchange(const std::string& frame);
  // The same answer handed to `sink` block by block as it arrives. The conversion maps single
  // bytes, so converting block by block gives the same bytes.
  void exchange(const std::string& frame, AnswerSink& sink);
  // The answer of a command that goes to a file (the strict reader), converted as in exchange,
  // handed to `sink` block by block as it arrives.
  void exchangeToStream(const std::string& frame, AnswerSink& sink);

  // The code of a failure inside a command that is neither a device reply nor a link code.
  int unexpectedFailureCode() const { return linkExchange.unexpectedFailureCode(); }

  TextConverter converter;
  std::recursive_mutex lock;

 private:
  LinkExchange linkExchange;
};

}  // namespace kasolink::protocol
