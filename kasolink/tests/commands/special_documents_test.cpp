// Special sales documents: vouchers, down payments, invoice number, issued-receipt printing,
// client, transaction and seller identification, V48, Popis0DPH and opravaDokladu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/sales_cases.h"
#include "commands/sales_rig.h"
#include "kasolink.h"

namespace kasolink::commands {
namespace {

// These tests run sales-document exports against the test device and compare three things: the
// frame sent, the return code and the call-log line. A table supplies the rows; each holds a call
// wrapped in a lambda, the expected frame and the expected log text, so nothing is sent while the
// table is built. Three parameterized tests take every row through success, refusal by the device
// and a missing link. A second suite feeds shared rounding values into the two exports that take
// an amount and a price as numbers. The constants are the command bytes that frame() puts after
// the device number.
constexpr uint8_t kRedeemVoucher = 0xC0, kDownPayment = 0xB3, kInvoiceNumber = 0xC9, kPrintIssued = 0xCA,
                  kClientId = 0xCB, kTransactionId = 0xAE, kV48 = 0xA4, kPopis0Dph = 0x9E, kSellerId = 0x96,
                  kOprava = 0x95;

// The labels of these exports carry no leading comma, so a line runs together.
std::vector<SalesCase> specialDocumentCases() {
  // The first row spells out the layout: 1C, device 01, command B3, each field followed by 00,
  // then 04. Numeric arguments are sent with two decimals but logged short, so 4.5 gives "4.50"
  // and "4.5", while _str exports send number texts unchanged. kNulByte is a field holding one 00
  // character, unlike the empty field "". V48 adds the value to '0' in eight bits: 10 gives ':'
  // (3A), and D0 + 30 = 100 leaves 00. The password mask has five stars even for an empty
  // password. Device 0x1FF sends FF but logs 511.
  return {
      {"DownPaymentExample", [] { return deductDownPayment(1, "Z", 100.0, 'A', 100.0); },
       hex("1C 01 B3 5A 00 31 30 30 2E 30 30 00 41 00 31 30 30 2E 30 30 00 04"),
       "deductDownPaymentdevice 1title Zamount 100vat Aprice 100"},
      {"DownPaymentStrLogsUnderTheBaseName", [] { return deductDownPayment_str(1, "Z", "100.000", "A", "99,9"); },
       frame(kDownPayment, {"Z", "100.000", "A", "99,9"}),
       "deductDownPaymentdevice 1title Zamount 100.000vat Aprice 99,9"},
      {"DownPaymentStrEmptyVatSendsItsNul", [] { return deductDownPayment_str(1, "Z", "1", "", "1"); },
       frame(kDownPayment, {"Z", "1", kNulByte, "1"}), "deductDownPaymentdevice 1title Zamount 1vat price 1"},
      {"DownPaymentStrSendsTheFirstByteAndLogsTheVatText", [] { return deductDownPayment_str(1, "Z", "1", "AB", "1"); },
       frame(kDownPayment, {"Z", "1", "A", "1"}), "deductDownPaymentdevice 1title Zamount 1vat ABprice 1"},
      {"RedeemVoucher", [] { return redeemVoucher(1, "Poukaz", 5.0, 'A', 4.5, "V-001"); },
       frame(kRedeemVoucher, {"Poukaz", "5.00", "A", "4.50", "V-001"}),
       "redeemVoucherdevice 1title Poukazamount 5vat Aprice 4.5voucherNumber V-001"},
      {"RedeemVoucherStrKeepsThreeDecimals",
       [] { return redeemVoucher_str(1, "Poukaz", "5.125", "A", "4.500", "V-001"); },
       frame(kRedeemVoucher, {"Poukaz", "5.125", "A", "4.500", "V-001"}),
       "redeemVoucherdevice 1title Poukazamount 5.125vat Aprice 4.500voucherNumber V-001"},
      {"RedeemVoucherStrSendsTheFirstByteAndLogsTheVatText",
       [] { return redeemVoucher_str(1, "Poukaz", "5", "B20", "4", "V-1"); },
       frame(kRedeemVoucher, {"Poukaz", "5", "B", "4", "V-1"}),
       "redeemVoucherdevice 1title Poukazamount 5vat B20price 4voucherNumber V-1"},
      {"RedeemVoucherStrEmptyVatSendsItsNul", [] { return redeemVoucher_str(1, "Poukaz", "5", "", "4", "V-1"); },
       frame(kRedeemVoucher, {"Poukaz", "5", kNulByte, "4", "V-1"}),
       "redeemVoucherdevice 1title Poukazamount 5vat price 4voucherNumber V-1"},
      {"RedeemVoucherEmptyVoucherNumber", [] { return redeemVoucher(1, "", -5.0, 'B', 0.0, ""); },
       frame(kRedeemVoucher, {"", "-5.00", "B", "0.00", ""}),
       "redeemVoucherdevice 1title amount -5vat Bprice 0voucherNumber "},
      {"InvoiceNumber", [] { return setInvoiceNumber(1, "FA-2026/17"); }, frame(kInvoiceNumber, {"FA-2026/17"}),
       "setInvoiceNumberdevice 1invoiceNumber FA-2026/17"},
      {"PrintIssuedParagon", [] { return printIssuedParagon(1, 42, "15.12.2026 12:00"); },
       frame(kPrintIssued, {"42", "15.12.2026 12:00"}),
       "printIssuedParagondevice 1orderNumber 42dateTime 15.12.2026 12:00"},
      {"PrintIssuedParagonNegativeOrder", [] { return printIssuedParagon(1, -7, ""); }, frame(kPrintIssued, {"-7", ""}),
       "printIssuedParagondevice 1orderNumber -7dateTime "},
      {"ClientId", [] { return setClientID(1, "SK2020123456", 2); }, frame(kClientId, {"SK2020123456", "2"}),
       "setClientIDdevice 1number SK2020123456type 2"},
      {"TransactionId", [] { return setTransactionID(1, "T-99"); }, frame(kTransactionId, {"T-99"}),
       "setTransactionIDdevice 1internalCode T-99"},
      // The V48 value is sent as its digit; the password is never logged.
      {"V48DigitOne", [] { return setV48(1, "tajne", 1); }, frame(kV48, {"tajne", "1"}),
       "setV48device 1password *****v48 1"},
      {"V48DigitFive", [] { return setV48(1, "tajne", 5); }, frame(kV48, {"tajne", "5"}),
       "setV48device 1password *****v48 5"},
      {"V48ZeroIsTheDigitZero", [] { return setV48(1, "", 0); }, frame(kV48, {"", "0"}),
       "setV48device 1password *****v48 0"},
      {"V48AboveNineIsTheNextCharacter", [] { return setV48(1, "p", 10); }, frame(kV48, {"p", ":"}),
       "setV48device 1password *****v48 :"},
      {"V48StaysWithinEightBits", [] { return setV48(1, "p", char(0xD0)); }, frame(kV48, {"p", kNulByte}),
       "setV48device 1password *****v48 " + kNulByte},
      {"V48StrSendsTheSameDigit", [] { return setV48_str(1, "tajne", "1"); }, frame(kV48, {"tajne", "1"}),
       "setV48device 1password *****v48 1"},
      {"V48StrSendsOnlyTheFirstByte", [] { return setV48_str(1, "x", "25"); }, frame(kV48, {"x", "2"}),
       "setV48device 1password *****v48 2"},
      {"V48StrEmptySendsItsNulAndLogsNothing", [] { return setV48_str(1, "x", ""); }, frame(kV48, {"x", kNulByte}),
       "setV48device 1password *****v48 "},
      {"V48LongPasswordIsStillMasked", [] { return setV48(1, "a much longer secret", 3); },
       frame(kV48, {"a much longer secret", "3"}), "setV48device 1password *****v48 3"},
      {"Popis0Dph", [] { return Popis0DPH(1, 'Z'); }, frame(kPopis0Dph, {"Z"}), "Popis0DPHdevice 1type Z"},
      {"Popis0DphStrSendsTheFirstByteAndLogsTheText", [] { return Popis0DPH_str(1, "ZX"); }, frame(kPopis0Dph, {"Z"}),
       "Popis0DPHdevice 1type ZX"},
      {"Popis0DphStrEmptySendsItsNul", [] { return Popis0DPH_str(1, ""); }, frame(kPopis0Dph, {kNulByte}),
       "Popis0DPHdevice 1type "},
      {"SellerId", [] { return setSellerID(1, "S-7", 'P'); }, frame(kSellerId, {"S-7", "P"}),
       "setSellerIDdevice 1number S-7type P"},
      {"SellerIdStr", [] { return setSellerID_str(1, "S-7", "P"); }, frame(kSellerId, {"S-7", "P"}),
       "setSellerIDdevice 1number S-7type P"},
      {"SellerIdStrSendsTheFirstByteAndLogsTheText", [] { return setSellerID_str(1, "S-7", "PQ"); },
       frame(kSellerId, {"S-7", "P"}), "setSellerIDdevice 1number S-7type PQ"},
      {"SellerIdStrEmptySendsItsNul", [] { return setSellerID_str(1, "S-7", ""); }, frame(kSellerId, {"S-7", kNulByte}),
       "setSellerIDdevice 1number S-7type "},
      {"OpravaDokladu", [] { return opravaDokladu(1, "E12"); }, frame(kOprava, {"E12"}),
       "opravaDokladudevice 1errCode E12"},
      {"DeviceNumberSendsOnlyItsLowByte", [] { return opravaDokladu(0x1FF, ""); }, frame(kOprava, {""}, 0xFF),
       "opravaDokladudevice 511errCode "},
  };
}

// A separate, empty subclass gives this file its own suite name, so the tests below run with these
// rows only and not with those of another user of SalesExportTest.
class SpecialDocumentsTest : public SalesExportTest {};

TEST_P(SpecialDocumentsTest, SendsFrameAndLogsLine) { expectRow(GetParam()); }
// The row's frame and log text serve here too; only the device's answer and the expected return
// code differ from the success test.
TEST_P(SpecialDocumentsTest, ReturnsTheDeviceRefusalCode) { expectRefusal(GetParam()); }
// The log line is expected even though nothing can be sent, so these exports must log
// independently of the outcome.
TEST_P(SpecialDocumentsTest, WithoutLinkLogsAndReturnsNotReady) { expectNotReady(GetParam()); }
// caseName turns the row into the last part of the test name, so GoogleTest needs row names that
// are unique in the table and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(SpecialDocuments, SpecialDocumentsTest, ::testing::ValuesIn(specialDocumentCases()), caseName);

// Its parameter is a RoundingCase, not a SalesCase, which is why it cannot share the suite above.
class SpecialDocumentRoundingTest : public SalesRoundingTest {};

// The same number goes in as both amount and price, so a difference in how the two arguments are
// formatted shows up as a mismatch in one field.
TEST_P(SpecialDocumentRoundingTest, AmountAndPriceRoundAlike) {
  const RoundingCase& r = GetParam();
  // The log shows the number in its own form, not the two-decimal text of the frame, so the
  // expected line is built from logged and the frame from fixed2.
  const std::string v = r.logged;
  // Capturing by reference is fine here because the parameter outlives the test body, and the
  // lambda is used only within this call.
  expectRow({r.name, [&] { return redeemVoucher(1, "t", r.value, 'A', r.value, "n"); },
             frame(kRedeemVoucher, {"t", r.fixed2, "A", r.fixed2, "n"}),
             "redeemVoucherdevice 1title tamount " + v + "vat Aprice " + v + "voucherNumber n"});
  // The down payment has no voucher number, so both its frame and its log line end with the price.
  expectRow({r.name, [&] { return deductDownPayment(1, "t", r.value, 'A', r.value); },
             frame(kDownPayment, {"t", r.fixed2, "A", r.fixed2}),
             "deductDownPaymentdevice 1title tamount " + v + "vat Aprice " + v});
}
// The prefix may repeat the one used above because it only has to be unique within one suite.
INSTANTIATE_TEST_SUITE_P(SpecialDocuments, SpecialDocumentRoundingTest, ::testing::ValuesIn(roundingCases()),
                         roundingName);

}  // namespace
}  // namespace kasolink::commands
