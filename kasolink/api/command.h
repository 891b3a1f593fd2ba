// Command rows: the building blocks from which command exports are written.
//
// A command export is one row: its name literal, its command byte, the label of its device
// argument and one descriptor per further argument. A descriptor knows how its argument is
// written into the call-log line (label + value) and into the frame (field encoding):
//
//   constexpr auto kParagonEnd = command("paragonEnd ", 0x22, "Device ",
//                                        integer(", row "), integer(", graphics header "));
//   KASOLINK_API int paragonEnd(int device, int row, int graphicsHeader) {
//     return kParagonEnd.send(device, row, graphicsHeader);
//   }
//
// The _int variants wrap the base descriptors in scaled(...) (one division, before logging and
// encoding, so they log and send exactly what the base export does); the _str variants of numbers
// use rawText(...), the _str variants of one-character codes firstByteOf(...) (logged as the
// character sent) or firstByteOfLoggedAsPassed(...) (logged as the caller's whole text).
#pragma once

#include <cstdint>
#include <string>
#include <tuple>
#include <utility>

#include "api/call_log.h"
#include "api/export_frame.h"
#include "api/result_object.h"
#include "protocol/frame_builder.h"

namespace kasolink::api {

namespace arg {

using protocol::FrameBuilder;

// Signed decimal int.
struct Integer {
  using Value = int;
  const char* label;
  void log(CallLogLine& line, int v) const { line.add(label, v); }
  void encode(FrameBuilder& f, int v) const { f.integer(v); }
};

// Int zero-padded to at least four characters in the frame; logged as a plain int.
struct Digits4 {
  using Value = int;
  const char* label;
  void log(CallLogLine& line, int v) const { line.add(label, v); }
  void encode(FrameBuilder& f, int v) const { f.digits4(v); }
};

// 16-bit int.
struct ShortInteger {
  using Value = short;
  const char* label;
  void log(CallLogLine& line, short v) const { line.add(label, static_cast<int>(v)); }
  void encode(FrameBuilder& f, short v) const { f.shortInteger(v); }
};

// Double in fixed notation with `decimals` digits; with `zeroAsDigit` a zero is sent as "0".
struct Fixed {
  using Value = double;
  const char* label;
  int decimals;
  bool zeroAsDigit;
  void log(CallLogLine& line, double v) const { line.add(label, v); }
  void encode(FrameBuilder& f, double v) const { zeroAsDigit ? f.zeroOrFixed(v, decimals) : f.fixed(v, decimals); }
};

// One character, logged as itself.
struct Character {
  using Value = char;
  const char* label;
  bool blankIsEmpty;  // byte-or-empty: a blank gives an empty field
  void log(CallLogLine& line, char v) const { line.addChar(label, v); }
  void encode(FrameBuilder& f, char v) const { blankIsEmpty ? f.byteOrEmpty(v) : f.character(v); }
};

// How the call log shows a one-character code passed as a text: as the character sent, the way
// the export's char form shows its char, or as the whole text the caller passed (some exports'
// lines show "DX" although only D is sent).
enum class CodeLog { SentCharacter, PassedText };

// A one-character code passed as a text (a VAT letter or a type code in the _int and _str forms):
// its first byte is sent, the terminating NUL for an empty text; the log shows what `logged`
// says. An empty text logs nothing after the label, so no NUL byte reaches the log.
struct FirstByteOf {
  using Value = const char*;
  Character inner;
  CodeLog logged;
  void log(CallLogLine& line, const char* v) const {
    if (!v || v[0] == '\0') {
      line.literal(inner.label);
    } else if (logged == CodeLog::PassedText) {
      line.add(inner.label, v);
    } else {
      inner.log(line, v[0]);
    }
  }
  void encode(FrameBuilder& f, const char* v) const { inner.encode(f, v ? v[0] : '\0'); }
};

// A small number sent and logged as the character of its digit: '0' + value, kept to 8 bits
// (5 -> '5', 10 -> ':').
struct DigitOf {
  using Value = char;
  Character inner;
  static char digit(char v) { return static_cast<char>(static_cast<uint8_t>('0' + static_cast<uint8_t>(v))); }
  void log(CallLogLine& line, char v) const { inner.log(line, digit(v)); }
  void encode(FrameBuilder& f, char v) const { inner.encode(f, digit(v)); }
};

// A flag sent inverted, as the digit 0 for true and 1 for false; logged as 1 for true, 0 for
// false.
struct InvertedFlag {
  using Value = bool;
  const char* label;
  void log(CallLogLine& line, bool v) const { line.add(label, v ? 1 : 0); }
  void encode(FrameBuilder& f, bool v) const { f.character(v ? '0' : '1'); }
};

// A flag sent as the digit 1 for true and 0 for false, and logged the same way.
struct Flag {
  using Value = bool;
  const char* label;
  void log(CallLogLine& line, bool v) const { line.add(label, v ? 1 : 0); }
  void encode(FrameBuilder& f, bool v) const { f.character(v ? '1' : '0'); }
};

// An _int flag: only the value 1 is true; `Inner` (a bool-valued descriptor) logs and encodes it.
template <class Inner>
struct OneIsTrue {
  using Value = int;
  Inner inner;
  void log(CallLogLine& line, int v) const { inner.log(line, v == 1); }
  void encode(FrameBuilder& f, int v) const { inner.encode(f, v == 1); }
};

// A number field behind a one-byte mark, in the same field ('+' and the rate: "+1.0000", "+0").
struct Marked {
  using Value = double;
  Fixed inner;
  char mark;
  void log(CallLogLine& line, double v) const { inner.log(line, v); }
  void encode(FrameBuilder& f, double v) const {
    f.rawText(mark + (inner.zeroAsDigit ? protocol::formatZeroOrFixed(v, inner.decimals)
                                        : protocol::formatFixed(v, inner.decimals)));
  }
};

enum class TextForm { Converted, Raw, Width };

// A text: converted, raw, or cut/filled to `width` and converted.
struct Text {
  using Value = const char*;
  const char* label;
  TextForm form;
  size_t width;
  bool secret;  // logged as "*****"
  // A null text pointer is taken as the empty text rather than crashing the host.
  void log(CallLogLine& line, const char* v) const { secret ? line.addSecret(label) : line.add(label, v ? v : ""); }
  void encode(FrameBuilder& f, const char* v) const {
    if (!v) v = "";
    switch (form) {
      case TextForm::Converted:
        f.convertedText(v);
        break;
      case TextForm::Raw:
        f.rawText(v);
        break;
      case TextForm::Width:
        f.fixedWidthText(v, width);
        break;
    }
  }
};

// An _int argument: the scaled integer becomes a double by one division, then `Inner` (a
// double-valued descriptor) logs and encodes it.
template <class Inner>
struct Scaled {
  using Value = int;
  Inner inner;
  double divisor;
  void log(CallLogLine& line, int v) const { inner.log(line, v / divisor); }
  void encode(FrameBuilder& f, int v) const { inner.encode(f, v / divisor); }
};

// An argument that is sent but not logged.
template <class Inner>
struct Unlogged {
  using Value = typename Inner::Value;
  Inner inner;
  void log(CallLogLine&, Value) const {}
  void encode(FrameBuilder& f, Value v) const { inner.encode(f, v); }
};

// An argument that is logged but not sent.
template <class Inner>
struct Unsent {
  using Value = typename Inner::Value;
  Inner inner;
  void log(CallLogLine& line, Value v) const { inner.log(line, v); }
  void encode(FrameBuilder&, Value) const {}
};

}  // namespace arg

// Descriptor factories: the field encodings by their names.
constexpr arg::Integer integer(const char* label) { return {label}; }
constexpr arg::Digits4 digits4(const char* label) { return {label}; }
constexpr arg::ShortInteger shortInteger(const char* label) { return {label}; }
constexpr arg::Fixed fixed(const char* label, int decimals) { return {label, decimals, false}; }
constexpr arg::Fixed fixed2(const char* label) { return fixed(label, 2); }
constexpr arg::Fixed fixed3(const char* label) { return fixed(label, 3); }
constexpr arg::Fixed fixed4(const char* label) { return fixed(label, 4); }
constexpr arg::Fixed zeroOrFixed(const char* label, int decimals) { return {label, decimals, true}; }
constexpr arg::Character character(const char* label) { return {label, false}; }
constexpr arg::Character byteOrEmpty(const char* label) { return {label, true}; }
constexpr arg::FirstByteOf firstByteOf(arg::Character inner) { return {inner, arg::CodeLog::SentCharacter}; }
constexpr arg::FirstByteOf firstByteOfLoggedAsPassed(arg::Character inner) { return {inner, arg::CodeLog::PassedText}; }
constexpr arg::Text text(const char* label) { return {label, arg::TextForm::Converted, 0, false}; }
constexpr arg::Text rawText(const char* label) { return {label, arg::TextForm::Raw, 0, false}; }
constexpr arg::Text fixedWidthText(const char* label, size_t width) {
  return {label, arg::TextForm::Width, width, false};
}
constexpr arg::Text text10(const char* label) { return fixedWidthText(label, 10); }
constexpr arg::Text unit3(const char* label) { return fixedWidthText(label, 3); }
// A password, PIN or access code: sent as converted text, logged as "*****".
constexpr arg::Text secret(const char* label) { return {label, arg::TextForm::Converted, 0, true}; }
constexpr arg::DigitOf digitOf(arg::Character inner) { return {inner}; }
constexpr arg::InvertedFlag invertedFlag(const char* label) { return {label}; }
constexpr arg::Flag flag(const char* label) { return {label}; }
template <class Inner>
constexpr arg::OneIsTrue<Inner> oneIsTrue(Inner inner) {
  return {inner};
}
constexpr arg::Marked marked(arg::Fixed inner, char mark) { return {inner, mark}; }
// A password sent unchanged (never converted), logged as "*****".
constexpr arg::Text rawSecret(const char* label) { return {label, arg::TextForm::Raw, 0, true}; }
template <class Inner>
constexpr arg::Scaled<Inner> scaled(Inner inner, double divisor) {
  return {inner, divisor};
}
template <class Inner>
constexpr arg::Unlogged<Inner> unlogged(Inner inner) {
  return {inner};
}
template <class Inner>
constexpr arg::Unsent<Inner> unsent(Inner inner) {
  return {inner};
}

// One command row. `deviceLabel` null: the device number is not logged.
template <class... Args>
class Command {
 public:
  constexpr Command(const char* name, uint8_t code, const char* deviceLabel, Args... args)
      : name(name), code(code), deviceLabel(deviceLabel), args(args...) {}

  // The call-log line of a call.
  CallLogLine logLine(int device, typename Args::Value... values) const {
    CallLogLine line(name);
    if (deviceLabel) line.add(deviceLabel, device);
    forEach([&](const auto& a, auto v) { a.log(line, v); }, values...);
    return line;
  }

  // The frame of a call on `channel` (text fields converted as the channel says).
  std::string frame(const protocol::DeviceChannel& channel, int device, typename Args::Value... values) const {
    protocol::FrameBuilder f(channel.converter, device, code);
    forEach([&](const auto& a, auto v) { a.encode(f, v); }, values...);
    return f.finish();
  }

  // Writes the log line when the call log is on.
  void log(int device, typename Args::Value... values) const {
    if (callLogEnabled()) writeCallLog(logLine(device, values...));
  }

  // Log line, then the frame with sendCommand under the channel lock.
  int send(int device, typename Args::Value... values) const {
    log(device, values...);
    return runOnChannel([&](protocol::DeviceChannel& channel) {
      auto hold = channel.hold();
      channel.sendCommand(frame(channel, device, values...));
    });
  }

  // Log line, then the frame with DeviceChannel::exchange under the lock; `deliver(answer)` runs
  // inside the lock and may throw Torvo06FMException.
  template <class Deliver>
  int query(Deliver&& deliver, int device, typename Args::Value... values) const {
    log(device, values...);
    return runOnChannel([&](protocol::DeviceChannel& channel) {
      auto hold = channel.hold();
      deliver(channel.exchange(frame(channel, device, values...)));
    });
  }

  // For the reading exports that fill a result object and log the answer: no line before the
  // exchange; the frame with DeviceChannel::exchange under the lock; after a success, outside the
  // lock, the answer replaces the content of `result` and the line (the row's pieces, then
  // `addAnswer(line, answer)`) is written. A failure writes no line and leaves `result` alone.
  template <class AddAnswer>
  int fillLogged(ResultObject* result, AddAnswer&& addAnswer, int device, typename Args::Value... values) const {
    std::string answer;
    const int rc = runOnChannel([&](protocol::DeviceChannel& channel) {
      auto hold = channel.hold();
      answer = channel.exchange(frame(channel, device, values...));
    });
    if (rc != KASOLINK_OK) return rc;
    if (!callLogEnabled()) {
      // No line to build: an answer of megabytes is not copied for nothing.
      if (result) fillResultObject(result, std::move(answer));
      return rc;
    }
    CallLogLine line = logLine(device, values...);
    addAnswer(line, answer);
    deliverLogged(result, std::move(answer), line);
    return rc;
  }

  const char* name;
  uint8_t code;
  const char* deviceLabel;
  std::tuple<Args...> args;

 private:
  template <class F, class... Values>
  void forEach(F&& f, Values... values) const {
    [&]<size_t... I>(std::index_sequence<I...>) { (f(std::get<I>(args), values), ...); }
    (std::index_sequence_for<Args...>{});
  }
};

template <class... Args>
constexpr Command<Args...> command(const char* name, uint8_t code, const char* deviceLabel, Args... args) {
  return Command<Args...>(name, code, deviceLabel, args...);
}

}  // namespace kasolink::api
