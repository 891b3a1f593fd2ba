// Fiscal settings: VAT rates (0xBE one letter, 0x90 all letters), numbered parameters (0xBD,
// 0xD6), header and footer texts (0xBC, 0xC1, 0xC2, 0xCE), pre- and post-line (0xC3, 0xC4),
// password (0xB7), printer type (0xB6), date and time (0xBF), euro exchange rate (0xB2), column
// width (0xD8), printer baud rate (0xB4), setDeltaSI (0xDA), setDispF (0xDB) and an escape
// sequence (0xC7). Each sends one frame with sendCommand; the device checks every value.
//
// VAT rates go out as whole numbers (the fraction dropped); the reverse constant of setVAT keeps
// six significant digits and is an empty field when negative, those of setAllVats* are truncated
// like the rates. Passwords are sent as converted text and logged as "*****".
#include <cstdint>
#include <string>

#include "api/command.h"
#include "kasolink.h"

namespace kasolink::commands {
namespace {

using namespace api;

// A double made a whole number by dropping its fraction (towards zero): 20.9 -> 20, -0.5 -> 0.
// A value without a 32-bit integer (NaN, infinities, beyond +-2^31) gives INT32_MIN, the
// "integer indefinite" that the processor's truncating conversion yields, instead of undefined
// behaviour.
int32_t truncateTowardZero(double v) {
  if (!(v > -2147483649.0 && v < 2147483648.0)) return INT32_MIN;
  return static_cast<int32_t>(v);
}

// A double sent truncated to a whole number (decimal), logged with the default formatting.
struct TruncatedDecimal {
  using Value = double;
  const char* label;
  void log(CallLogLine& line, double v) const { line.add(label, v); }
  void encode(protocol::FrameBuilder& f, double v) const { f.integer(truncateTowardZero(v)); }
};

// The reverse constant of setVAT: six significant digits (16.666666 -> 16.6667, 2000000 ->
// 2e+06) when it is 0 or greater, an empty field when it is negative.
struct GeneralOrEmpty {
  using Value = double;
  const char* label;
  void log(CallLogLine& line, double v) const { line.add(label, v); }
  void encode(protocol::FrameBuilder& f, double v) const { f.rawText(v < 0 ? std::string() : formatDouble(v)); }
};

constexpr TruncatedDecimal truncated(const char* label) { return {label}; }
constexpr GeneralOrEmpty generalOrEmpty(const char* label) { return {label}; }

constexpr auto kPassword = secret(", password ");

// ---- VAT rates ----

constexpr auto kVat = character(", vat ");
constexpr auto kVatValue = truncated(", vatValue ");
constexpr auto kReverseConstant = generalOrEmpty(", reverseConstant ");

constexpr auto kSetVat = command("setVAT", 0xBE, "device ", kPassword, kVat, kVatValue, kReverseConstant);
constexpr auto kSetVatStr =
    command("setVAT", 0xBE, "device ", kPassword, firstByteOf(kVat), kVatValue, kReverseConstant);
constexpr auto kSetVatInt = command("setVAT_int", 0xBE, "device ", kPassword, firstByteOf(kVat), scaled(kVatValue, 100),
                                    scaled(kReverseConstant, 100));

// setAllVats: the rate/constant pairs of the letters A to E; setAllVats2 and setAllVats3 add F to
// H and the validity date. The labels of A to E are the device library's own; F to H continue
// their pattern. `make` gives the descriptor of one number from its label.
template <class Make, class... More>
constexpr auto allVats(Make make, More... more) {
  return command("setAllVats", 0x90, "device ", kPassword, make(", vatValueA "), make(", reverseConstantA "),
                 make(", vatValueB "), make(", reverseConstantB "), make(", vatValueC "), make(", reverseConstantC "),
                 make(", vatValueD "), make(", reverseConstantD "), make(", vatValueE "), make(", reverseConstantE "),
                 more...);
}
template <class Make>
constexpr auto allVatsWithDate(Make make) {
  return allVats(make, make(", vatValueF "), make(", reverseConstantF "), make(", vatValueG "),
                 make(", reverseConstantG "), make(", vatValueH "), make(", reverseConstantH "), text(", date "));
}

constexpr auto kSetAllVats = allVats(truncated);
constexpr auto kSetAllVats2 = allVatsWithDate(truncated);
constexpr auto kSetAllVats3 = allVatsWithDate(integer);

// ---- Texts, parameters, printer ----

constexpr auto kSetParameter =
    command("setParameter", 0xBD, "device ", kPassword, integer(", paramNumber "), integer(", paramValue "));
constexpr auto kSetPParameter =
    command("setPParameter", 0xD6, "device ", kPassword, integer(", paramType "), integer(", value "));
constexpr auto kSetHeader = command("setHeader ", 0xBC, "device ", kPassword, integer(", rowNumber "), text(", text "));
constexpr auto kSetAdditionalHeader = command("setAdditionalHeader ", 0xC1, "device ", text(", text "));
constexpr auto kSetAdditionalFooter = command("setAdditionalFooter ", 0xC2, "device ", text(", text "));
constexpr auto kSetSuperFooter = command("setSuperFooter ", 0xCE, "device ", text(", text "));
// setPreline writes no call-log line (see setPreline below); the row gives only its frame.
constexpr auto kSetPreline = command("", 0xC3, nullptr, text(""));
constexpr auto kSetPostline = command("setPostline ", 0xC4, "device ", text(", description "));
constexpr auto kSetPassword =
    command("setPassword", 0xB7, "Device ", secret(", oldPassword "), secret(", newPassword "));
constexpr auto kSetPrinterType = command("setPrinterType", 0xB6, "Device ", secret(", servicePassword "),
                                         integer(", printerType "), integer(", printFormat "));
constexpr auto kSetDateTime = command("setDateTime", 0xBF, "device ", text(", date "));
constexpr auto kExchangeRate = fixed4(", exchangeRate ");
constexpr auto kSetEuroExchangeRate = command("setEuroExchangeRate ", 0xB2, "device ", kExchangeRate);
constexpr auto kSetEuroExchangeRateInt =
    command("setEuroExchangeRate_int ", 0xB2, "device ", scaled(fixed4(", exchangeRate_2 "), 10000));
constexpr auto kSetPrnColumns = command("setPRNcolumns", 0xD8, "device ", integer(", width "));
constexpr auto kSetPrnBd = command("setPRNBd", 0xB4, "device ", integer("baud "));
// Only the device number is logged; the password and the value are sent but not written.
constexpr auto kSetDeltaSi = command("setDeltaSI", 0xDA, "device ", unlogged(secret("")), unlogged(integer("")));
// The password is not logged; the other labels have no leading comma.
constexpr auto kSetDispF = command("setDispF", 0xDB, "device ", unlogged(secret("")), integer("dispF "),
                                   integer("dispT "), text("parameter "));
constexpr auto kSetEscapeSequence = command("setEscapeSequence", 0xC7, "Device ", text(", sequence "));

}  // namespace
}  // namespace kasolink::commands

using namespace kasolink::commands;

extern "C" {

KASOLINK_API int setVAT(int device, const char* password, char vat, double vatValue, double reverseConstant) {
  return kSetVat.send(device, password, vat, vatValue, reverseConstant);
}

KASOLINK_API int setVAT_str(int device, const char* password, const char* vat, double vatValue,
                            double reverseConstant) {
  return kSetVatStr.send(device, password, vat, vatValue, reverseConstant);
}

KASOLINK_API int setVAT_int(int device, const char* password, const char* vat, int vatValue, int reverseConstant) {
  return kSetVatInt.send(device, password, vat, vatValue, reverseConstant);
}

KASOLINK_API int setAllVats(int device, const char* password, double vatValueA, double reverseConstantA,
                            double vatValueB, double reverseConstantB, double vatValueC, double reverseConstantC,
                            double vatValueD, double reverseConstantD, double vatValueE, double reverseConstantE) {
  return kSetAllVats.send(device, password, vatValueA, reverseConstantA, vatValueB, reverseConstantB, vatValueC,
                          reverseConstantC, vatValueD, reverseConstantD, vatValueE, reverseConstantE);
}

KASOLINK_API int setAllVats2(int device, const char* password, double vatValueA, double reverseConstantA,
                             double vatValueB, double reverseConstantB, double vatValueC, double reverseConstantC,
                             double vatValueD, double reverseConstantD, double vatValueE, double reverseConstantE,
                             double vatValueF, double reverseConstantF, double vatValueG, double reverseConstantG,
                             double vatValueH, double reverseConstantH, const char* date) {
  return kSetAllVats2.send(device, password, vatValueA, reverseConstantA, vatValueB, reverseConstantB, vatValueC,
                           reverseConstantC, vatValueD, reverseConstantD, vatValueE, reverseConstantE, vatValueF,
                           reverseConstantF, vatValueG, reverseConstantG, vatValueH, reverseConstantH, date);
}

KASOLINK_API int setAllVats3(int device, const char* password, int vatValueA, int reverseConstantA, int vatValueB,
                             int reverseConstantB, int vatValueC, int reverseConstantC, int vatValueD,
                             int reverseConstantD, int vatValueE, int reverseConstantE, int vatValueF,
                             int reverseConstantF, int vatValueG, int reverseConstantG, int vatValueH,
                             int reverseConstantH, const char* date) {
  return kSetAllVats3.send(device, password, vatValueA, reverseConstantA, vatValueB, reverseConstantB, vatValueC,
                           reverseConstantC, vatValueD, reverseConstantD, vatValueE, reverseConstantE, vatValueF,
                           reverseConstantF, vatValueG, reverseConstantG, vatValueH, reverseConstantH, date);
}

KASOLINK_API int setParameter(int device, const char* password, int paramNumber, int paramValue) {
  return kSetParameter.send(device, password, paramNumber, paramValue);
}

KASOLINK_API int setPParameter(int device, const char* password, int paramType, int value) {
  return kSetPParameter.send(device, password, paramType, value);
}

KASOLINK_API int setHeader(int device, const char* password, int rowNumber, const char* text) {
  return kSetHeader.send(device, password, rowNumber, text);
}

KASOLINK_API int setAdditionalHeader(int device, const char* text) { return kSetAdditionalHeader.send(device, text); }

KASOLINK_API int setAdditionalFooter(int device, const char* text) { return kSetAdditionalFooter.send(device, text); }

KASOLINK_API int setSuperFooter(int device, const char* text) { return kSetSuperFooter.send(device, text); }

// The one setter of this family that writes no call-log line.
KASOLINK_API int setPreline(int device, const char* text) {
  return kasolink::api::runOnChannel([&](kasolink::protocol::DeviceChannel& channel) {
    auto hold = channel.hold();
    channel.sendCommand(kSetPreline.frame(channel, device, text));
  });
}

KASOLINK_API int setPostline(int device, const char* description) { return kSetPostline.send(device, description); }

KASOLINK_API int setPassword(int device, const char* oldPassword, const char* newPassword) {
  return kSetPassword.send(device, oldPassword, newPassword);
}

KASOLINK_API int setPrinterType(int device, const char* servicePassword, int printerType, int printFormat) {
  return kSetPrinterType.send(device, servicePassword, printerType, printFormat);
}

KASOLINK_API int setDateTime(int device, const char* date) { return kSetDateTime.send(device, date); }

KASOLINK_API int setEuroExchangeRate(int device, double exchangeRate) {
  return kSetEuroExchangeRate.send(device, exchangeRate);
}

KASOLINK_API int setEuroExchangeRate_int(int device, int exchangeRate) {
  return kSetEuroExchangeRateInt.send(device, exchangeRate);
}

KASOLINK_API int setPRNcolumns(int device, int width) { return kSetPrnColumns.send(device, width); }

KASOLINK_API int setPRNBd(int device, int baud) { return kSetPrnBd.send(device, baud); }

KASOLINK_API int setDeltaSI(int device, const char* password, int value) {
  return kSetDeltaSi.send(device, password, value);
}

KASOLINK_API int setDispF(int device, const char* password, int dispF, int dispT, const char* parameter) {
  return kSetDispF.send(device, password, dispF, dispT, parameter);
}

KASOLINK_API int setEscapeSequence(int device, const char* sequence) {
  return kSetEscapeSequence.send(device, sequence);
}

}  // extern "C"
