// Command frame reader of the simulated device (layout in protocol/frame_format.h).
#include "sim/frame_parser.h"

#include <utility>

#include "protocol/frame_format.h"

namespace kasolink::sim {

namespace proto = kasolink::protocol;

// Assembles command frames from single bytes while keeping a running XOR for the check byte. The
// feed method skips noise, enforces the size cap and passes the byte to take, which moves the
// state machine on. A finished frame stays readable until the next start byte, idle() or reset(),
// so it has to be used before then.
FrameParser::FrameParser(FieldCountCheck check, size_t maxFrameBytes)
    : check(std::move(check)), maxFrameBytes(maxFrameBytes) {}

void FrameParser::reset() {
  state = State::Idle;
  current = Frame{};
  field.clear();
  xorSoFar = 0;
  size = 0;
}

FrameParser::Event FrameParser::finish(Event event) {
  // Everything but the current frame is cleared, since the caller reads it after the event.
  state = State::Idle;
  field.clear();
  xorSoFar = 0;
  size = 0;
  return event;
}

FrameParser::Event FrameParser::idle() {
  // Has to be noted before reset() clears the state.
  const bool discarding = state == State::Discard;
  reset();
  return discarding ? Event::TooLong : Event::None;
}

FrameParser::Event FrameParser::feed(uint8_t byte) {
  if (state == State::Discard) return Event::None;
  if (state == State::Idle) {
    if (byte != proto::kFrameStart) return Event::None;  // noise between frames
    current = Frame{};
  }
  if (++size > maxFrameBytes) {
    current = Frame{};
    field.clear();
    // Gives the field's memory back, as the discarded tail may go on for long.
    field.shrink_to_fit();
    state = State::Discard;
    return Event::None;
  }
  return take(byte);
}

FrameParser::Event FrameParser::take(uint8_t byte) {
  switch (state) {
    case State::Idle:
      xorSoFar = byte;
      state = State::Device;
      return Event::None;
    case State::Device:
      xorSoFar ^= byte;
      current.device = byte;
      state = State::Command;
      return Event::None;
    case State::Command:
      xorSoFar ^= byte;
      current.command = byte;
      state = State::FieldStart;
      return Event::None;
    case State::FieldStart:
      xorSoFar ^= byte;
      if (byte == proto::kEot) {
        state = State::Check;
      } else if (byte == proto::kFieldEnd) {
        current.fields.emplace_back();
      } else {
        field.assign(1, static_cast<char>(byte));
        state = State::InField;
      }
      return Event::None;
    case State::InField:
      xorSoFar ^= byte;
      if (byte == proto::kFieldEnd) {
        current.fields.push_back(std::move(field));
        // A moved-from string has no specified content, so it is emptied before reuse.
        field.clear();
        state = State::FieldStart;
      } else {
        field.push_back(static_cast<char>(byte));
      }
      return Event::None;
    case State::Check: {
      if (byte == xorSoFar) return finish(Event::Frame);
      // If the command accepts the fields read so far, the 04 did end the frame and the check byte
      // is wrong. Without a check function, a mismatch is reported the same way.
      if (!check || check(current.command, current.fields.size())) return finish(Event::BadCheck);
      // The 04 was the first byte of a field; this byte continues that field.
      field.assign(1, static_cast<char>(proto::kEot));
      state = State::InField;
      // Calls take, not feed, because this byte is already counted in size; the XOR already holds
      // the 04.
      return take(byte);
    }
    case State::Discard:
      return Event::None;
  }
  return Event::None;
}

}  // namespace kasolink::sim
