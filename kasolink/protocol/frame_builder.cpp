// FrameBuilder: the field encodings of command frames (docs/kasolink.md, "Wire protocol").
#include "protocol/frame_builder.h"

#include <charconv>
#include <cstdio>

#include "protocol/frame_format.h"

namespace kasolink::protocol {

// Builds a frame in one string: the constructor writes the three header bytes, each encoder
// appends its bytes through field, which adds the end marker, and finish closes the frame. Fields
// land in call order, so callers must add them in the order the command expects. finish moves the
// string out without writing a new header, so each frame needs its own builder.
FrameBuilder::FrameBuilder(const TextConverter& converter, int device, uint8_t command) : converter(converter) {
  frame.reserve(64);
  frame.push_back(static_cast<char>(kFrameStart));
  frame.push_back(static_cast<char>(device & 0xFF));
  frame.push_back(static_cast<char>(command));
}

FrameBuilder& FrameBuilder::field(std::string_view bytes) {
  frame.append(bytes);
  frame.push_back(static_cast<char>(kFieldEnd));
  return *this;
}

FrameBuilder& FrameBuilder::integer(int32_t value) {
  char digits[16];
  auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  return field(std::string_view(digits, end - digits));
}

FrameBuilder& FrameBuilder::digits4(int32_t value) {
  char digits[24];
  // The width includes the sign: -7 gives -007, while 12345 keeps all its digits.
  int n = std::snprintf(digits, sizeof digits, "%04d", static_cast<int>(value));
  return field(std::string_view(digits, n));
}

FrameBuilder& FrameBuilder::shortInteger(int16_t value) { return integer(value); }

std::string formatFixed(double value, int decimals) {
  // %.*f is the C library's correctly rounded fixed notation: the same text as a stream in fixed
  // notation with that precision.
  char text[512];
  int n = std::snprintf(text, sizeof text, "%.*f", decimals, value);
  if (n < 0) return std::string();
  // snprintf returns the full length even when the text was cut, so a result of 512 or more needs
  // the larger buffer.
  if (static_cast<size_t>(n) < sizeof text) return std::string(text, n);
  // The extra byte holds the terminating null, which resize then drops: 1.0 with 600 decimals
  // needs 602 characters and a buffer of 603.
  std::string big(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(big.data(), big.size(), "%.*f", decimals, value);
  big.resize(n);
  return big;
}

FrameBuilder& FrameBuilder::fixed(double value, int decimals) { return field(formatFixed(value, decimals)); }

std::string formatZeroOrFixed(double value, int decimals) {
  // Only an exact zero is shortened; 0.001 with 2 decimals still gives 0.00.
  return value == 0.0 ? std::string("0") : formatFixed(value, decimals);
}

FrameBuilder& FrameBuilder::zeroOrFixed(double value, int decimals) {
  return field(formatZeroOrFixed(value, decimals));
}

FrameBuilder& FrameBuilder::character(char value) { return field(std::string_view(&value, 1)); }

FrameBuilder& FrameBuilder::byteOrEmpty(char value) {
  // The end marker is still written, so later fields keep their positions.
  if (value == ' ') return field({});
  return character(value);
}

FrameBuilder& FrameBuilder::convertedText(std::string_view text) { return field(converter.forDevice(text)); }

FrameBuilder& FrameBuilder::rawText(std::string_view text) { return field(text); }

FrameBuilder& FrameBuilder::fixedWidthText(std::string_view text, size_t width) {
  // Cutting and padding count bytes before conversion: kg at width 3 gains one blank.
  std::string fitted(text.substr(0, width));
  fitted.resize(width, ' ');
  return convertedText(fitted);
}

std::string FrameBuilder::finish() {
  frame.push_back(static_cast<char>(kEot));
  return std::move(frame);
}

}  // namespace kasolink::protocol
