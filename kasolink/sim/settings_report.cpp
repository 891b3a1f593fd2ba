// The settings section of the printed reports (settings_report.h).
#include "sim/settings_report.h"

#include <cstdio>

#include "sim/device.h"
#include "sim/field_reader.h"

namespace kasolink::sim {

namespace {

// Prints the device's settings as a report section and adds a journal row for each defined VAT
// rate; the other settings go to paper only. printSettings appends to the paper and rows of its
// caller, and the helpers above it turn collections and raw bytes into one-line text. A map is
// listed in key order, so 1 with 5 and 3 with 0 give "1=5 3=0", and an empty map gives an empty
// text.
std::string joined(const std::map<int64_t, int64_t>& values) {
  std::string out;
  for (const auto& [key, value] : values)
    out += (out.empty() ? "" : " ") + std::to_string(key) + "=" + std::to_string(value);
  return out;
}

template <size_t N>
std::string joined(const std::array<int64_t, N>& values) {
  // Values are known by position here, so zeros are kept: 2, 0, 5 gives "2/0/5".
  std::string out;
  for (int64_t v : values) out += (out.empty() ? "" : "/") + std::to_string(v);
  return out;
}

// Control bytes cannot be printed: the escape sequence is shown in hexadecimal.
std::string hexBytes(const std::string& bytes) {
  std::string out;
  char digits[4];
  for (char c : bytes) {
    // Without the cast a byte such as 9B could be sign-extended where char is signed and no longer
    // print as two digits.
    std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned char>(c));
    out += (out.empty() ? "" : " ") + std::string(digits);
  }
  return out;
}

}  // namespace

void printSettings(const DeviceState& state, Paper& paper, std::string& rows) {
  const Settings& s = state.settings;
  paper.rule().center("SETTINGS");
  paper.line(s.vatValidFrom.empty() ? "VAT rates" : "VAT rates from " + s.vatValidFrom);
  for (int i = 0; i < kVatLetterCount; ++i) {
    const VatRate& v = s.vat[static_cast<size_t>(i)];
    // The test is on defined, not on the rate, so a defined rate of 0% is still listed.
    if (!v.defined) continue;
    const std::string letter(1, static_cast<char>('A' + i));
    paper.pair("  " + letter + " " + std::to_string(v.rate) + "%",
               v.reverseConstant.empty() ? "" : "reverse " + v.reverseConstant);
    rows += record({"RATE", letter, std::to_string(v.rate), v.reverseConstant});
  }
  // The rate is stored in ten-thousandths: 10000 prints as 1.0000.
  paper.pair("EUR rate", formatScaled(s.euroRate, 4));
  paper.pair("Printer type/format", std::to_string(s.printerType) + "/" + std::to_string(s.printFormat));
  paper.pair("Columns, baud", std::to_string(s.columns) + ", " + std::to_string(s.baud));
  if (!s.parameters.empty()) paper.line("Parameters " + joined(s.parameters));
  if (!s.pParameters.empty()) paper.line("Printer parameters " + joined(s.pParameters));
  paper.pair("DeltaSI", std::to_string(s.deltaSI));
  paper.pair("DispF/DispT", std::to_string(s.dispF) + "/" + std::to_string(s.dispT) +
                                (s.dispParameter.empty() ? "" : " " + s.dispParameter));
  paper.pair("Barcode", joined(s.barcodeParams));
  paper.pair("QR code", joined(s.qrParams));
  if (!s.escapeSequence.empty()) paper.pair("Escape sequence", hexBytes(s.escapeSequence));
}

}  // namespace kasolink::sim
