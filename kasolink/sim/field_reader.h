// Typed access to the fields of a command frame, as the device reads them. Every accessor
// refuses a malformed value with DeviceError::BadValue (thrown as DeviceRefusal).
//
// Numbers on the wire are decimal texts: integers ("12", "-1"), fixed-point amounts with a point
// ("10.50", "2.5", "10", "+1.0000"). Amounts are kept as scaled 64-bit integers: 2 decimals for
// money, 3 for quantities, 4 for rates. A value with more decimals than its scale is rounded half
// away from zero; a scaled value beyond kMaxAmount is refused, so sums and products of amounts
// stay far inside 64 bits (products go through mulDiv).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kasolink::sim {

inline constexpr int64_t kMaxAmount = 1'000'000'000'000;  // in units of the field's scale

// Parses "[+-]digits[.digits]" into an integer scaled by 10^decimals; false when malformed.
bool parseScaled(const std::string& text, int decimals, int64_t& value);
// a * b / divisor rounded half away from zero, computed in 128 bits; refuses a result beyond
// kMaxAmount with DeviceError::AmountOutOfRange.
int64_t mulDiv(int64_t a, int64_t b, int64_t divisor);
// Formats a scaled integer with exactly `decimals` decimals ("-0.10").
std::string formatScaled(int64_t value, int decimals);

class FieldReader {
 public:
  explicit FieldReader(const std::vector<std::string>& fields) : fields(fields) {}

  size_t count() const { return fields.size(); }
  const std::string& text(size_t i) const;
  // Text of at most maxLength bytes (DeviceError::TextTooLong above it).
  const std::string& text(size_t i, size_t maxLength) const;
  int64_t integer(size_t i) const;
  int64_t integer(size_t i, int64_t min, int64_t max) const;
  int64_t scaled(size_t i, int decimals) const;
  // Like scaled(), but an empty field gives `fallback`.
  int64_t scaledOr(size_t i, int decimals, int64_t fallback) const;
  // A field of exactly one byte.
  uint8_t character(size_t i) const;

 private:
  const std::vector<std::string>& fields;
};

}  // namespace kasolink::sim
