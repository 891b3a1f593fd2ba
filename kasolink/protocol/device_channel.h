// DeviceChannel: the one protocol object of an open link. It ties the link driver to the
// per-command routines: every routine holds `lock` for its whole exchange, so commands from many
// host threads reach the device one at a time. Created by the open exports, destroyed by closeFM.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "protocol/answer_sink.h"
#include "protocol/text_converter.h"

namespace kasolink::link {
class LinkDriver;
}

namespace kasolink::protocol {

class DeviceChannel {
 public:
  // `driver` is not owned: the lifecycle exports own it.
  explicit DeviceChannel(link::LinkDriver* driver) : driver(driver) {}
  DeviceChannel(const DeviceChannel&) = delete;
  DeviceChannel& operator=(const DeviceChannel&) = delete;

  // Holds the channel for one command routine (recursive: a routine may call another).
  std::unique_lock<std::recursive_mutex> hold() { return std::unique_lock<std::recursive_mutex>(lock); }

  // The answer of a reading command (driver queryInto, the lenient reader), converted back when
  // conversion is on, held in memory under kMaxAnswerBytes (JoiningSink: no more than the answer
  // and one piece at any time).
  std::string exchange(const std::string& frame);
  // The same answer handed to `sink` block by block as it arrives (driver queryInto). The
  // conversion maps single bytes, so converting block by block gives the same bytes.
  void exchange(const std::string& frame, AnswerSink& sink);
  // The answer of a command that goes to a file (driver queryStrictInto), converted as in
  // exchange, handed to `sink` block by block as it arrives.
  void exchangeToStream(const std::string& frame, AnswerSink& sink);

  // Prepared images of the graphics commands, by image index.
  std::map<int32_t, std::string> imagesMMC, imagesMMC1, imagesNV, imagesNV2;
  link::LinkDriver* driver;
  TextConverter converter;
  // The last bitmap read by the graphics commands (pixels owned here).
  struct Bitmap {
    int32_t width = 0;
    int32_t height = 0;
    std::string pixels;
  } bitmap;
  std::recursive_mutex lock;
  // Set by setAutoTwoLineItem without the lock, read by the item routines under it.
  std::atomic<uint8_t> autoTwoLineItem{0};
};

}  // namespace kasolink::protocol
