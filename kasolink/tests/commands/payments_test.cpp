// Payments and drawer: payment, payment1, payment2, depositeInDrawer, setPaymentType and
// setPaymentType2 with their scaled-integer and text forms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/sales_cases.h"
#include "commands/sales_rig.h"
#include "kasolink.h"

namespace kasolink::commands {
namespace {

// Checks export calls against the exact frame the device should receive and the exact call-log
// line, using the shared sales rig. A table of rows feeds three parameterised tests, which take
// each row through a normal call, a device refusal and a call without a link. The payment rows
// share one helper for their log text, while the drawer and payment type rows spell theirs out.
// The rounding test builds its rows on the spot instead, sending a single value through several
// exports. The constants here are the command bytes, the third byte in the rows written as hex.
constexpr uint8_t kPayment = 0x30, kPayment2 = 0x36, kDeposit = 0x2E, kPaymentType = 0xBB, kPaymentType2 = 0xB8;

// Log line of the payment exports after the name literal, for device 1, row 2, payment 3.
std::string paymentLog(const std::string& name, const std::string& numbers, const std::string& description) {
  // The name is joined without a separator because the literals differ in their trailing blank:
  // "payment " gives "payment device 1" while "payment1" gives "payment1device 1". A blank added
  // here would break the rows of the second kind.
  return name + "device 1, row 2, paymentNumber 3, " + numbers + ", description " + description;
}

// A row holds a test name, the call, the expected frame and the expected log line. The hex rows
// show the layout: 1C, the device, the command byte, the fields each closed by 00, then 04.
// Amounts go out with two decimals and rates with four, so the scaled forms count hundredths and
// ten-thousandths: 1999 becomes 19.99 and 253456 becomes 25.3456. The log shows numeric arguments
// unrounded and without padding, 20.00 as 20 and 0.00001 as 1e-05.
std::vector<SalesCase> paymentCases() {
  // In a payment frame the description takes exactly ten characters, filled with blanks or cut,
  // hence the six blanks after "cash". The log keeps the caller's text, so Hotovost1234 is sent as
  // Hotovost12 but logged whole. Deposit descriptions and payment type names have no such width.
  const std::string cash = "cash      ";
  // Three rules decide the less obvious rows. A paid amount or rate equal to zero goes out as 0,
  // whereas a total, deposit or minimum stays 0.00; 0.001 is not zero, so as a paid amount it
  // becomes 0.00. The _str forms send and log their number texts as given, even empty ones or
  // 100,5. In the _int forms of the payment types only 1 means true, so 2, 7 and -1 log overPay 0
  // and send the digit 1.
  return {
      {"PaymentExample", [] { return payment(1, 2, 3, 10.5, 20.0, 1.0, "cash"); },
       hex("1C 01 30 32 00 33 00 31 30 2E 35 30 00 32 30 2E 30 30 00 31 2E 30 30 30 30 00"
           " 63 61 73 68 20 20 20 20 20 20 00 04"),
       paymentLog("payment ", "total 10.5, payedAmount 20, exchangeRate 1", "cash")},
      {"PaymentIntSendsTheBaseFrame", [] { return payment_int(1, 2, 3, 1050, 2000, 10000, "cash"); },
       frame(kPayment, {"2", "3", "10.50", "20.00", "1.0000", cash}),
       paymentLog("payment_int ", "total 10.5, payedAmount 20, exchangeRate 1", "cash")},
      {"PaymentIntRateInTenThousandths", [] { return payment_int(1, 2, 3, 1999, 2001, 253456, "EUR"); },
       frame(kPayment, {"2", "3", "19.99", "20.01", "25.3456", "EUR       "}),
       paymentLog("payment_int ", "total 19.99, payedAmount 20.01, exchangeRate 25.3456", "EUR")},
      {"PaymentStrSendsTextsUnchanged", [] { return payment_str(1, 2, 3, "10.50", "20", "1", "cash"); },
       frame(kPayment, {"2", "3", "10.50", "20", "1", cash}),
       paymentLog("payment_str ", "total 10.50, payedAmount 20, exchangeRate 1", "cash")},
      {"PaymentStrEmptyTextsStayEmpty", [] { return payment_str(1, 2, 3, "", "", "", "cash"); },
       frame(kPayment, {"2", "3", "", "", "", cash}),
       paymentLog("payment_str ", "total , payedAmount , exchangeRate ", "cash")},
      {"PaymentZeroPaidAndRateAreSingleDigits", [] { return payment(1, 2, 3, 10.5, 0.0, 0.0, "cash"); },
       frame(kPayment, {"2", "3", "10.50", "0", "0", cash}),
       paymentLog("payment ", "total 10.5, payedAmount 0, exchangeRate 0", "cash")},
      {"PaymentZeroTotalIsNotShortened", [] { return payment(1, 2, 3, 0.0, 0.0, 1.0, "cash"); },
       frame(kPayment, {"2", "3", "0.00", "0", "1.0000", cash}),
       paymentLog("payment ", "total 0, payedAmount 0, exchangeRate 1", "cash")},
      {"PaymentOnlyExactZeroIsShortened", [] { return payment(1, 2, 3, 10.5, 0.001, 0.00001, "cash"); },
       frame(kPayment, {"2", "3", "10.50", "0.00", "0.0000", cash}),
       paymentLog("payment ", "total 10.5, payedAmount 0.001, exchangeRate 1e-05", "cash")},
      {"PaymentDescriptionIsCutToTen", [] { return payment(1, 2, 3, 1.0, 1.0, 1.0, "Hotovost1234"); },
       frame(kPayment, {"2", "3", "1.00", "1.00", "1.0000", "Hotovost12"}),
       paymentLog("payment ", "total 1, payedAmount 1, exchangeRate 1", "Hotovost1234")},
      {"PaymentEmptyDescriptionIsTenBlanks", [] { return payment(1, 2, 3, 1.0, 1.0, 1.0, ""); },
       frame(kPayment, {"2", "3", "1.00", "1.00", "1.0000", "          "}),
       paymentLog("payment ", "total 1, payedAmount 1, exchangeRate 1", "")},
      {"Payment1MarksTheRate", [] { return payment1(1, 2, 3, 10.5, 20.0, 1.0, "cash"); },
       frame(kPayment, {"2", "3", "10.50", "20.00", "+1.0000", cash}),
       paymentLog("payment1", "total 10.5, payedAmount 20, exchangeRate 1", "cash")},
      {"Payment1ZeroRateIsPlusZero", [] { return payment1(1, 2, 3, 10.5, 20.0, 0.0, "cash"); },
       frame(kPayment, {"2", "3", "10.50", "20.00", "+0", cash}),
       paymentLog("payment1", "total 10.5, payedAmount 20, exchangeRate 0", "cash")},
      {"Payment1Int", [] { return payment1_int(1, 2, 3, 1050, 0, 12500, "cash"); },
       frame(kPayment, {"2", "3", "10.50", "0", "+1.2500", cash}),
       paymentLog("payment1_int", "total 10.5, payedAmount 0, exchangeRate 1.25", "cash")},
      {"Payment2AddsTotalPaid", [] { return payment2(1, 2, 3, 10.5, 20.0, 1.0, "cash", 30.0); },
       frame(kPayment2, {"2", "3", "10.50", "20.00", "1.0000", cash, "30.00"}),
       paymentLog("payment2 ", "total 10.5, payedAmount 20, exchangeRate 1", "cash") + ", totalPayedAmount 30"},
      {"Payment2ZeroTotalPaidIsSingleDigit", [] { return payment2(1, 2, 3, 10.5, 20.0, 1.0, "cash", 0.0); },
       frame(kPayment2, {"2", "3", "10.50", "20.00", "1.0000", cash, "0"}),
       paymentLog("payment2 ", "total 10.5, payedAmount 20, exchangeRate 1", "cash") + ", totalPayedAmount 0"},
      {"Payment2Int", [] { return payment2_int(1, 2, 3, 1050, 2000, 10000, "cash", 3075); },
       frame(kPayment2, {"2", "3", "10.50", "20.00", "1.0000", cash, "30.75"}),
       paymentLog("payment2_int", "total 10.5, payedAmount 20, exchangeRate 1", "cash") + ", totalPayedAmount 30.75"},
      {"DepositInDrawer", [] { return depositeInDrawer(1, 0, "Vklad", 1, 100.0, 2); },
       frame(kDeposit, {"0", "Vklad", "1", "100.00", "2"}),
       "depositeInDrawerDevice 1, row 0, description Vklad, operationType 1, amount 100, "
       "paymentNumber 2"},
      {"DepositZeroAmountIsNotShortened", [] { return depositeInDrawer(1, 0, "", 2, 0.0, 1); },
       frame(kDeposit, {"0", "", "2", "0.00", "1"}),
       "depositeInDrawerDevice 1, row 0, description , operationType 2, amount 0, "
       "paymentNumber 1"},
      {"DepositInt", [] { return depositeInDrawer_int(1, 0, "Vyber", 2, 12345, 1); },
       frame(kDeposit, {"0", "Vyber", "2", "123.45", "1"}),
       "depositeInDrawer_intDevice 1, row 0, description Vyber, operationType 2, amount 123.45, "
       "paymentNumber 1"},
      {"DepositStrKeepsTheComma", [] { return depositeInDrawer_str(1, 0, "Vklad", 1, "100,5", 2); },
       frame(kDeposit, {"0", "Vklad", "1", "100,5", "2"}),
       "depositeInDrawer_strDevice 1, row 0, description Vklad, operationType 1, amount 100,5, "
       "paymentNumber 2"},
      // The overpay flag goes out inverted: true is the digit 0.
      {"PaymentTypeOverpayTrueSendsZero", [] { return setPaymentType(1, 2, 0.05, true); },
       hex("1C 01 BB 32 00 30 2E 30 35 00 30 00 04"),
       "setPaymentTypeDevice 1, paymentTypeNumber 2, minCurrency 0.05, overPay 1"},
      {"PaymentTypeOverpayFalseSendsOne", [] { return setPaymentType(1, 2, 0.05, false); },
       hex("1C 01 BB 32 00 30 2E 30 35 00 31 00 04"),
       "setPaymentTypeDevice 1, paymentTypeNumber 2, minCurrency 0.05, overPay 0"},
      {"PaymentTypeZeroMinimumIsNotShortened", [] { return setPaymentType(1, 2, 0.0, true); },
       frame(kPaymentType, {"2", "0.00", "0"}),
       "setPaymentTypeDevice 1, paymentTypeNumber 2, minCurrency 0, overPay 1"},
      {"PaymentTypeIntOneIsTrue", [] { return setPaymentType_int(1, 2, 5, 1); },
       frame(kPaymentType, {"2", "0.05", "0"}),
       "setPaymentType_intDevice 1, paymentTypeNumber 2, minCurrency 0.05, overPay 1"},
      {"PaymentTypeIntTwoIsFalse", [] { return setPaymentType_int(1, 2, 5, 2); },
       frame(kPaymentType, {"2", "0.05", "1"}),
       "setPaymentType_intDevice 1, paymentTypeNumber 2, minCurrency 0.05, overPay 0"},
      {"PaymentTypeIntZeroIsFalse", [] { return setPaymentType_int(1, 2, 5, 0); },
       frame(kPaymentType, {"2", "0.05", "1"}),
       "setPaymentType_intDevice 1, paymentTypeNumber 2, minCurrency 0.05, overPay 0"},
      {"PaymentTypeIntMinusOneIsFalse", [] { return setPaymentType_int(1, 2, 5, -1); },
       frame(kPaymentType, {"2", "0.05", "1"}),
       "setPaymentType_intDevice 1, paymentTypeNumber 2, minCurrency 0.05, overPay 0"},
      {"PaymentType2NamesTheType", [] { return setPaymentType2(1, "Karta", 4, 0.5, true); },
       frame(kPaymentType2, {"Karta", "4", "0.50", "0"}),
       "setPaymentType2Device 1, paymentTypeName Karta, paymentTypeNumber 4, minCurrency 0.5, "
       "overPay 1"},
      {"PaymentType2NameIsNotPadded", [] { return setPaymentType2(1, "Stravovacie listky", 5, 1.0, false); },
       frame(kPaymentType2, {"Stravovacie listky", "5", "1.00", "1"}),
       "setPaymentType2Device 1, paymentTypeName Stravovacie listky, paymentTypeNumber 5, "
       "minCurrency 1, overPay 0"},
      {"PaymentType2IntOneIsTrue", [] { return setPaymentType2_int(1, "Karta", 4, 50, 1); },
       frame(kPaymentType2, {"Karta", "4", "0.50", "0"}),
       "setPaymentType2_intDevice 1, paymentTypeName Karta, paymentTypeNumber 4, "
       "minCurrency 0.5, overPay 1"},
      {"PaymentType2IntOtherIsFalse", [] { return setPaymentType2_int(1, "Karta", 4, 50, 7); },
       frame(kPaymentType2, {"Karta", "4", "0.50", "1"}),
       "setPaymentType2_intDevice 1, paymentTypeName Karta, paymentTypeNumber 4, "
       "minCurrency 0.5, overPay 0"},
  };
}

// Adds nothing to its base, but GoogleTest ties TEST_P bodies and tables together by fixture
// class, so a class of its own keeps this table apart from other tables built on SalesExportTest.
class PaymentsTest : public SalesExportTest {};

TEST_P(PaymentsTest, SendsFrameAndLogsLine) { expectRow(GetParam()); }
// The same rows serve the failure tests, so a new row must also hold when the device refuses its
// command.
TEST_P(PaymentsTest, ReturnsTheDeviceRefusalCode) { expectRefusal(GetParam()); }
TEST_P(PaymentsTest, WithoutLinkLogsAndReturnsNotReady) { expectNotReady(GetParam()); }
// One row added to the table yields three tests. GoogleTest needs the generated names to be unique
// and limited to letters, digits and underscores, which restricts what a row can be called.
INSTANTIATE_TEST_SUITE_P(Payments, PaymentsTest, ::testing::ValuesIn(paymentCases()), caseName);

// Fixed, zero-or-fixed and marked fields all round the same way; only a value equal to zero
// (so also -0.0) is shortened to the single digit.
class PaymentRoundingTest : public SalesRoundingTest {};

// Puts one value into every amount field of four exports and compares each with the same prepared
// texts, so a field that rounded differently from the others would show up here.
TEST_P(PaymentRoundingTest, AllAmountFieldsRoundAlike) {
  const RoundingCase& r = GetParam();
  // Compares the raw value, not its rounded text: 0.001 rounds to 0.00 but is not zero, so it must
  // keep its decimals.
  const bool zero = r.value == 0;
  // Two texts are needed because paid amounts have two decimals and the rate four; both shrink to
  // 0 for a zero value. Fields that are never shortened use r.fixed2 directly.
  const std::string orZero2 = zero ? "0" : r.fixed2, orZero4 = zero ? "0" : r.fixed4;
  // The log takes the value before rounding, so a single text fits the amounts and the rate alike,
  // whatever their decimals in the frame.
  const std::string v = r.logged;
  // This call mixes the field kinds: the total is always fixed, the paid amount and the total paid
  // may shrink to 0, and so may the four-decimal rate. The description "d" is filled up with nine
  // blanks, and the total paid follows it as the last field.
  expectRow({r.name, [&] { return payment2(1, 2, 3, r.value, r.value, r.value, "d", r.value); },
             frame(kPayment2, {"2", "3", r.fixed2, orZero2, orZero4, "d         ", orZero2}),
             paymentLog("payment2 ", "total " + v + ", payedAmount " + v + ", exchangeRate " + v, "d") +
                 ", totalPayedAmount " + v});
  // The plus sign is put before the text already shortened, so a zero rate is expected as +0, not
  // as 0 or +0.0000.
  expectRow({r.name, [&] { return payment1(1, 2, 3, r.value, r.value, r.value, "d"); },
             frame(kPayment, {"2", "3", r.fixed2, orZero2, "+" + orZero4, "d         "}),
             paymentLog("payment1", "total " + v + ", payedAmount " + v + ", exchangeRate " + v, "d")});
  // A deposit keeps its two decimals even for zero, and its description "d" goes out without
  // padding.
  expectRow({r.name, [&] { return depositeInDrawer(1, 0, "d", 1, r.value, 2); },
             frame(kDeposit, {"0", "d", "1", r.fixed2, "2"}),
             "depositeInDrawerDevice 1, row 0, description d, operationType 1, amount " + v + ", paymentNumber 2"});
  // The minimum is also never shortened. The closing "0" is the inverted flag for true, not an
  // amount.
  expectRow({r.name, [&] { return setPaymentType(1, 2, r.value, true); }, frame(kPaymentType, {"2", r.fixed2, "0"}),
             "setPaymentTypeDevice 1, paymentTypeNumber 2, minCurrency " + v + ", overPay 1"});
}
// The prefix Payments can be used twice because the full test name also contains the fixture
// class.
INSTANTIATE_TEST_SUITE_P(Payments, PaymentRoundingTest, ::testing::ValuesIn(roundingCases()), roundingName);

}  // namespace
}  // namespace kasolink::commands
