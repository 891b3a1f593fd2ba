// Table rows for the sales-document exports (item lines, discounts, payments, special documents).
//
// A row is one export call together with the exact command frame the device must receive (without
// the check byte, which the link adds) and the exact call-log line the call writes (without the line
// break). The family tests run every row against a scripted device on a loopback socket.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "testkit/scripted_device.h"

namespace kasolink::commands {

using testkit::hex;

struct SalesCase {
  const char* name;           // what the row guards; shown when it fails
  std::function<int()> call;  // the export call, through the public C interface
  std::string frame;          // expected frame bytes
  std::string log;            // expected call-log line
};

inline void PrintTo(const SalesCase& c, std::ostream* os) { *os << c.name; }

// Frame 1C <device> <command> { field 00 }* 04 written out from its fields, so that a row reads
// like the command table it checks.
inline std::string frame(uint8_t command, std::initializer_list<std::string> fields, uint8_t device = 1) {
  std::string f{'\x1C', static_cast<char>(device), static_cast<char>(command)};
  for (const std::string& field : fields) {
    f += field;
    f += '\0';
  }
  f += '\x04';
  return f;
}

// A field holding the single byte 0x00 (the terminating NUL of an empty one-character text).
inline const std::string kNulByte(1, '\0');

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double kInf = std::numeric_limits<double>::infinity();

// Values that are awkward for fixed-point text: binary fractions just below or above a decimal
// half, an exact binary tie, a carry into the next digit, values that round to a signed zero,
// and the non-finite values. Each row holds what the standard stream writes for it in fixed
// notation with 2, 3 and 4 decimals and with its default formatting (the call log).
struct RoundingCase {
  const char* name;
  double value;
  const char* fixed2;
  const char* fixed3;
  const char* fixed4;
  const char* logged;
};

inline const std::vector<RoundingCase>& roundingCases() {
  static const std::vector<RoundingCase> cases = {
      {"ExactTieRoundsToEven", 0.125, "0.12", "0.125", "0.1250", "0.125"},
      {"OtherExactTieRoundsToEven", 0.375, "0.38", "0.375", "0.3750", "0.375"},
      {"JustBelowHalf", 2.675, "2.67", "2.675", "2.6750", "2.675"},
      {"JustAboveHalf", 0.005, "0.01", "0.005", "0.0050", "0.005"},
      {"HalfCarriesIntoUnits", 99.995, "100.00", "99.995", "99.9950", "99.995"},
      {"LargeValueBelowHalf", 1e9 + 0.005, "1000000000.00", "1000000000.005", "1000000000.0050", "1e+09"},
      {"ThirdDecimalRoundsUp", 0.0005, "0.00", "0.001", "0.0005", "0.0005"},
      {"TinyNegativeKeepsSign", -0.004, "-0.00", "-0.004", "-0.0040", "-0.004"},
      {"NegativeTinierThanAllPrecisions", -1e-7, "-0.00", "-0.000", "-0.0000", "-1e-07"},
      {"NegativeZero", -0.0, "-0.00", "-0.000", "-0.0000", "-0"},
      {"Negative", -2.5, "-2.50", "-2.500", "-2.5000", "-2.5"},
      {"MillionsLogInExponentForm", 1234567.0, "1234567.00", "1234567.000", "1234567.0000", "1.23457e+06"},
      {"NotANumber", kNaN, "nan", "nan", "nan", "nan"},
      {"Infinity", kInf, "inf", "inf", "inf", "inf"},
      {"NegativeInfinity", -kInf, "-inf", "-inf", "-inf", "-inf"},
  };
  return cases;
}

}  // namespace kasolink::commands
