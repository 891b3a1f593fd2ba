// Decimal field parsing of the simulated device.
#include "sim/field_reader.h"

#include "sim/device_error.h"

namespace kasolink::sim {

// Converts between decimal text and scaled integers, and gives command handlers checked access to
// frame fields. The number accessors of FieldReader go through parseScaled and turn its false into
// a BadValue refusal. The output value is written only on success, and the limit applies to the
// scaled result, not to the number as typed.
bool parseScaled(const std::string& text, int decimals, int64_t& value) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int64_t whole = 0;
  size_t digits = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
    whole = whole * 10 + (text[i] - '0');
    // Testing after each digit stops a long digit string before it can overflow 64 bits.
    if (whole > kMaxAmount) return false;
  }
  int64_t fraction = 0;
  int fractionDigits = 0;
  bool roundUp = false;
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
      if (fractionDigits < decimals) {
        fraction = fraction * 10 + (text[i] - '0');
        ++fractionDigits;
      } else if (fractionDigits == decimals) {
        // With 2 decimals, "2.345" keeps fraction 34 and rounds up to 235.
        roundUp = text[i] >= '5';
        ++fractionDigits;  // later digits cannot change a half-away-from-zero rounding
      }
    }
  }
  // Digits on either side of the point count, so "5." and ".5" pass while "", "-" and "." fail.
  if (i != text.size() || digits == 0) return false;
  int64_t scale = 1;
  for (int d = 0; d < decimals; ++d) scale *= 10;
  // Pads missing decimals: "2.5" with 3 decimals turns fraction 5 into 500, giving 2500.
  for (int d = fractionDigits; d < decimals; ++d) fraction *= 10;
  int64_t result = whole * scale + fraction + (roundUp ? 1 : 0);
  if (result > kMaxAmount) return false;
  value = negative ? -result : result;
  return true;
}

int64_t mulDiv(int64_t a, int64_t b, int64_t divisor) {
  const __int128 product = static_cast<__int128>(a) * b;
  const __int128 half = divisor / 2;
  // Division truncates toward zero, so a negative product is rounded by its magnitude: -5 * 1 / 2
  // gives -3. The divisor must be positive.
  const __int128 q = product >= 0 ? (product + half) / divisor : -((-product + half) / divisor);
  if (q > kMaxAmount || q < -kMaxAmount) refuse(DeviceError::AmountOutOfRange);
  return static_cast<int64_t>(q);
}

std::string formatScaled(int64_t value, int decimals) {
  const bool negative = value < 0;
  // Negating in unsigned arithmetic also covers the smallest int64_t, whose negation would
  // overflow.
  uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  std::string digits = std::to_string(magnitude);
  if (decimals > 0) {
    if (digits.size() <= static_cast<size_t>(decimals)) {
      // Value 5 with 2 decimals becomes "005", then "0.05".
      digits.insert(0, static_cast<size_t>(decimals) + 1 - digits.size(), '0');
    }
    digits.insert(digits.size() - static_cast<size_t>(decimals), 1, '.');
  }
  return negative ? "-" + digits : digits;
}

const std::string& FieldReader::text(size_t i) const { return fields.at(i); }

const std::string& FieldReader::text(size_t i, size_t maxLength) const {
  if (fields.at(i).size() > maxLength) refuse(DeviceError::TextTooLong);
  return fields[i];
}

int64_t FieldReader::integer(size_t i) const {
  const std::string& t = fields.at(i);
  int64_t value = 0;
  // Without the search for a point, parseScaled would round "12.7" to 13.
  if (t.find('.') != std::string::npos || !parseScaled(t, 0, value)) refuse(DeviceError::BadValue);
  return value;
}

int64_t FieldReader::integer(size_t i, int64_t min, int64_t max) const {
  const int64_t value = integer(i);
  if (value < min || value > max) refuse(DeviceError::BadValue);
  return value;
}

int64_t FieldReader::scaled(size_t i, int decimals) const {
  int64_t value = 0;
  if (!parseScaled(fields.at(i), decimals, value)) refuse(DeviceError::BadValue);
  return value;
}

int64_t FieldReader::scaledOr(size_t i, int decimals, int64_t fallback) const {
  return fields.at(i).empty() ? fallback : scaled(i, decimals);
}

uint8_t FieldReader::character(size_t i) const {
  if (fields.at(i).size() != 1) refuse(DeviceError::BadValue);
  return static_cast<uint8_t>(fields[i][0]);
}

}  // namespace kasolink::sim
