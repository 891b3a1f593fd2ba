// Payments and drawer: payment (0x30; payment1 marks the exchange rate with '+'), payment with
// the total paid amount (0x36), drawer deposit (0x2E) and the payment-type definitions (0xBB,
// 0xB8 with a name).
//
// The paid amount, the exchange rate and the total paid amount equal to zero are sent as the
// single digit 0; the description is cut or filled to ten characters. The overpay flag of a
// payment type goes out inverted (true as the digit 0); in the _int forms only 1 is true.
#include "api/command.h"
#include "kasolink.h"

namespace kasolink::commands {
namespace {

using namespace api;

// Turns each payment, drawer or payment-type call into one command built from shared field
// descriptors, each holding the log label and the wire form of a field. The helpers pay and
// deposit put the descriptors in frame order, so the double, integer and text forms of an export
// differ only in their log name and in the descriptors of their amounts. The exported functions
// hold no logic: they hand their arguments to send in descriptor order, so a field moved in a
// constant must be moved in the matching send call too. Nothing is kept between calls.
constexpr uint8_t kPaymentCode = 0x30, kPayment2Code = 0x36, kDepositCode = 0x2E, kPaymentTypeCode = 0xBB,
                  kPaymentType2Code = 0xB8;

constexpr auto kRow = integer(", row ");
constexpr auto kPaymentNumber = integer(", paymentNumber ");
// Keeps its two decimals at zero, unlike the paid amount below: a total of 0 gives 0.00 where a
// paid amount of 0 gives the digit 0.
constexpr auto kTotal = fixed2(", total ");
constexpr auto kPayed = zeroOrFixed(", payedAmount ", 2);
// The rate has four decimals, which is why the integer forms scale it by 10000 and the money
// amounts by 100.
constexpr auto kRate = zeroOrFixed(", exchangeRate ", 4);
constexpr auto kPlusRate = marked(kRate, '+');
constexpr auto kDescription = text10(", description ");
constexpr auto kTotalPayed = zeroOrFixed(", totalPayedAmount ", 2);

// The payment rows: row and payment number, three amounts (doubles, scaled integers or texts),
// the description, then the tail (the total paid amount of 0x36).
template <class Total, class Payed, class Rate, class... Tail>
constexpr auto pay(const char* name, uint8_t code, Total total, Payed payed, Rate rate, Tail... tail) {
  // The tail follows the description, so the total paid amount is the last field of the 0x36
  // frame. With an empty tail the frame ends with the description.
  return command(name, code, "device ", kRow, kPaymentNumber, total, payed, rate, kDescription, tail...);
}

constexpr auto kPayment = pay("payment ", kPaymentCode, kTotal, kPayed, kRate);
// Each scale wraps the descriptor of the double form, so the integer is divided first and then
// written by the same rules: total 1250 goes out as 12.50, rate 12345 as 1.2345, and a paid amount
// of 0 still as the digit 0.
constexpr auto kPaymentInt =
    pay("payment_int ", kPaymentCode, scaled(kTotal, 100), scaled(kPayed, 100), scaled(kRate, 10000));
// The three amounts go out as the caller wrote them, with no rounding, no fixed decimals and no
// shortening of zero: "0.00" stays "0.00". The description still follows the ten-character rule.
constexpr auto kPaymentStr =
    pay("payment_str ", kPaymentCode, rawText(", total "), rawText(", payedAmount "), rawText(", exchangeRate "));
constexpr auto kPayment1 = pay("payment1", kPaymentCode, kTotal, kPayed, kPlusRate);
constexpr auto kPayment1Int =
    pay("payment1_int", kPaymentCode, scaled(kTotal, 100), scaled(kPayed, 100), scaled(kPlusRate, 10000));
constexpr auto kPayment2 = pay("payment2 ", kPayment2Code, kTotal, kPayed, kRate, kTotalPayed);
// The total paid amount is money and takes the factor 100. Using 100 for the rate as well would
// send 10000 as 100.0000 instead of 1.0000.
constexpr auto kPayment2Int = pay("payment2_int", kPayment2Code, scaled(kTotal, 100), scaled(kPayed, 100),
                                  scaled(kRate, 10000), scaled(kTotalPayed, 100));

constexpr auto kDepositRow = integer(", row ");
// Plain text, so the ten-character rule of the payment description does not apply to deposits.
constexpr auto kDepositDescription = text(", description ");
constexpr auto kOperation = integer(", operationType ");
constexpr auto kDepositAmount = fixed2(", amount ");
constexpr auto kDepositPaymentNumber = integer(", paymentNumber ");

template <class Amount>
constexpr auto deposit(const char* name, Amount amount) {
  // "Device " is capitalised here and lower-case in the payment rows. It is log text, so making
  // the two alike would change the call-log line.
  return command(name, kDepositCode, "Device ", kDepositRow, kDepositDescription, kOperation, amount,
                 kDepositPaymentNumber);
}

constexpr auto kDeposit = deposit("depositeInDrawer", kDepositAmount);
constexpr auto kDepositInt = deposit("depositeInDrawer_int", scaled(kDepositAmount, 100));
// Only the amount is raw; the description beside it is still converted.
constexpr auto kDepositStr = deposit("depositeInDrawer_str", rawText(", amount "));

constexpr auto kTypeNumber = integer(", paymentTypeNumber ");
constexpr auto kMinCurrency = fixed2(", minCurrency ");
constexpr auto kOverPay = invertedFlag(", overPay ");

constexpr auto kPaymentType =
    command("setPaymentType", kPaymentTypeCode, "Device ", kTypeNumber, kMinCurrency, kOverPay);
// With a minCurrency of 5 the device gets 0.05. An overPay of 1 counts as true and goes out as the
// digit 0, while 0 and 2 both count as false and go out as 1.
constexpr auto kPaymentTypeInt = command("setPaymentType_int", kPaymentTypeCode, "Device ", kTypeNumber,
                                         scaled(kMinCurrency, 100), oneIsTrue(kOverPay));
constexpr auto kTypeName = text(", paymentTypeName ");
// The name comes before the type number, so this frame is not the 0xBB frame with a field added at
// the end.
constexpr auto kPaymentType2 =
    command("setPaymentType2", kPaymentType2Code, "Device ", kTypeName, kTypeNumber, kMinCurrency, kOverPay);
constexpr auto kPaymentType2Int = command("setPaymentType2_int", kPaymentType2Code, "Device ", kTypeName, kTypeNumber,
                                          scaled(kMinCurrency, 100), oneIsTrue(kOverPay));

}  // namespace
}  // namespace kasolink::commands

using namespace kasolink::commands;

extern "C" {

KASOLINK_API int payment(int device, int row, int paymentNumber, double total, double payedAmount, double exchangeRate,
                         const char* description) {
  return kPayment.send(device, row, paymentNumber, total, payedAmount, exchangeRate, description);
}

// Callers give the money amounts in hundredths and the rate in ten-thousandths: 12.50 paid with
// 20.00 at rate 1 is 1250, 2000, 10000.
KASOLINK_API int payment_int(int device, int row, int paymentNumber, int total, int payedAmount, int exchangeRate,
                             const char* description) {
  return kPaymentInt.send(device, row, paymentNumber, total, payedAmount, exchangeRate, description);
}

KASOLINK_API int payment_str(int device, int row, int paymentNumber, const char* total, const char* payedAmount,
                             const char* exchangeRate, const char* description) {
  return kPaymentStr.send(device, row, paymentNumber, total, payedAmount, exchangeRate, description);
}

KASOLINK_API int payment1(int device, int row, int paymentNumber, double total, double payedAmount, double exchangeRate,
                          const char* description) {
  return kPayment1.send(device, row, paymentNumber, total, payedAmount, exchangeRate, description);
}

KASOLINK_API int payment1_int(int device, int row, int paymentNumber, int total, int payedAmount, int exchangeRate,
                              const char* description) {
  return kPayment1Int.send(device, row, paymentNumber, total, payedAmount, exchangeRate, description);
}

KASOLINK_API int payment2(int device, int row, int paymentNumber, double total, double payedAmount, double exchangeRate,
                          const char* description, double totalPayedAmount) {
  return kPayment2.send(device, row, paymentNumber, total, payedAmount, exchangeRate, description, totalPayedAmount);
}

KASOLINK_API int payment2_int(int device, int row, int paymentNumber, int total, int payedAmount, int exchangeRate,
                              const char* description, int totalPayedAmount) {
  return kPayment2Int.send(device, row, paymentNumber, total, payedAmount, exchangeRate, description, totalPayedAmount);
}

// The payment number comes last here but right after the row in the payment exports.
KASOLINK_API int depositeInDrawer(int device, int row, const char* description, int operationType, double amount,
                                  int paymentNumber) {
  return kDeposit.send(device, row, description, operationType, amount, paymentNumber);
}

KASOLINK_API int depositeInDrawer_int(int device, int row, const char* description, int operationType, int amount,
                                      int paymentNumber) {
  return kDepositInt.send(device, row, description, operationType, amount, paymentNumber);
}

KASOLINK_API int depositeInDrawer_str(int device, int row, const char* description, int operationType,
                                      const char* amount, int paymentNumber) {
  return kDepositStr.send(device, row, description, operationType, amount, paymentNumber);
}

KASOLINK_API int setPaymentType(int device, int paymentTypeNumber, double minCurrency, bool overPay) {
  return kPaymentType.send(device, paymentTypeNumber, minCurrency, overPay);
}

KASOLINK_API int setPaymentType_int(int device, int paymentTypeNumber, int minCurrency, int overPay) {
  return kPaymentTypeInt.send(device, paymentTypeNumber, minCurrency, overPay);
}

KASOLINK_API int setPaymentType2(int device, const char* paymentTypeName, int paymentTypeNumber, double minCurrency,
                                 bool overPay) {
  return kPaymentType2.send(device, paymentTypeName, paymentTypeNumber, minCurrency, overPay);
}

// overPay is an int here and a bool in setPaymentType2, where a non-zero argument converts to
// true. Passing 2 therefore means true there and false here.
KASOLINK_API int setPaymentType2_int(int device, const char* paymentTypeName, int paymentTypeNumber, int minCurrency,
                                     int overPay) {
  return kPaymentType2Int.send(device, paymentTypeName, paymentTypeNumber, minCurrency, overPay);
}

}  // extern "C"
