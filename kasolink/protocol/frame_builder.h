// FrameBuilder: builds one command frame, 1C <device> <command> { <field> 00 }* 04, with the field
// encodings every command family uses. The check byte is not part of the frame: the link driver
// appends it on the wire. Field bytes are written as they are (no escaping).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "protocol/text_converter.h"

namespace kasolink::protocol {

class FrameBuilder {
 public:
  // `converter` decides the converted-text fields; it must outlive the builder.
  FrameBuilder(const TextConverter& converter, int device, uint8_t command);

  // Signed decimal digits, no padding.
  FrameBuilder& integer(int32_t value);
  // Signed decimal digits zero-padded on the left to at least 4 characters (7 -> 0007).
  FrameBuilder& digits4(int32_t value);
  // Signed decimal digits of a 16-bit integer.
  FrameBuilder& shortInteger(int16_t value);
  // Fixed notation with exactly `decimals` digits after '.', correctly rounded (2.5, 2 -> 2.50).
  FrameBuilder& fixed(double value, int decimals);
  // As fixed(), but a value equal to 0 is written as the single digit 0.
  FrameBuilder& zeroOrFixed(double value, int decimals);
  // One byte, unchanged.
  FrameBuilder& character(char value);
  // One byte, except that a blank gives an empty field.
  FrameBuilder& byteOrEmpty(char value);
  // The text after the channel's outgoing conversion (unchanged when conversion is off).
  FrameBuilder& convertedText(std::string_view text);
  // The text byte for byte, never converted (also the texts of _str number arguments).
  FrameBuilder& rawText(std::string_view text);
  // The text cut after, or filled with blanks to, exactly `width` bytes, then converted.
  FrameBuilder& fixedWidthText(std::string_view text, size_t width);
  FrameBuilder& text10(std::string_view text) { return fixedWidthText(text, 10); }
  FrameBuilder& unit3(std::string_view text) { return fixedWidthText(text, 3); }

  // Appends the closing EOT and hands the frame over; the builder is empty afterwards.
  std::string finish();

 private:
  FrameBuilder& field(std::string_view bytes);

  const TextConverter& converter;
  std::string frame;
};

// The fixed-notation text of `value` with `decimals` digits after the point.
std::string formatFixed(double value, int decimals);
// As formatFixed, but a value equal to 0 (also -0.0) is the single digit 0.
std::string formatZeroOrFixed(double value, int decimals);

}  // namespace kasolink::protocol
