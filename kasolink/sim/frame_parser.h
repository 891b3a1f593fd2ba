// Reads command frames from the link, byte by byte, as an explicit state machine.
//
// Frame on the wire (protocol/frame_format.h): 1C <device> <command> { <field> 00 }* 04 <check>.
// Fields are not escaped, so a field may hold 0x04 and 0x1C. Only a field that *begins* with 0x04
// is ambiguous with the end of the frame; the parser settles it with the check byte and the
// command's field counts: when the byte after 04 is the right check byte, or the fields read so far
// are a complete field list of the command, the 04 ends the frame; otherwise it starts a field.
//
// Size cap: a frame longer than kMaxFrameBytes is not kept. The parser drops its bytes until the
// link falls silent (idle()), and then reports TooLong once, so memory stays bounded whatever the
// peer sends. Not thread-safe; one parser per link.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kasolink::sim {

inline constexpr size_t kMaxFrameBytes = 64 * 1024;

struct Frame {
  uint8_t device = 0;
  uint8_t command = 0;
  std::vector<std::string> fields;
};

class FrameParser {
 public:
  // True when `command` takes `fieldCount` fields (used only to settle a field beginning with 04).
  using FieldCountCheck = std::function<bool(uint8_t command, size_t fieldCount)>;

  enum class Event {
    None,      // need more bytes
    Frame,     // a complete frame with a good check byte: frame()
    BadCheck,  // a complete frame whose check byte is wrong: frame() holds what was read
    TooLong,   // (from idle() only) an over-long frame ended
  };

  explicit FrameParser(FieldCountCheck check, size_t maxFrameBytes = kMaxFrameBytes);

  Event feed(uint8_t byte);
  // The link was silent for the inter-byte time-out: a partial frame is dropped.
  Event idle();
  // True between a frame start byte and the end of that frame (or its discarded tail).
  bool inFrame() const { return state != State::Idle; }
  // True while the tail of an over-long frame is being dropped.
  bool discarding() const { return state == State::Discard; }
  const Frame& frame() const { return current; }
  void reset();

 private:
  enum class State { Idle, Device, Command, FieldStart, InField, Check, Discard };

  Event take(uint8_t byte);
  Event finish(Event event);

  FieldCountCheck check;
  size_t maxFrameBytes;
  State state = State::Idle;
  Frame current;
  std::string field;
  uint8_t xorSoFar = 0;
  size_t size = 0;
};

}  // namespace kasolink::sim
