// Text conversion in the sales-document frames: with the channel's converter on (as on a serial
// link), exactly the text fields that are converted pass through the Windows-1250 -> code page 852
// map; numbers given as texts, voucher, invoice, seller and transaction numbers, dates, error
// codes, passwords and one-byte codes go out unchanged, and the call log keeps the caller's bytes.
//
// Windows-1250 bytes used and their code page 852 values: 8A -> E6, E1 -> A0, E8 -> 9F, FC -> 81.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/internal/converting_link.h"
#include "kasolink.h"

namespace kasolink::commands {
namespace {

// Supplies table rows that pair an export call with the exact frame and log line expected while
// the channel's converter is on. Fields carry bytes above 0x7F, so a converted field differs from
// an unconverted one. ConvertingLinkTest switches the converter on before each test, and
// expectConvertedRow then runs the row's call, compares the one unit the device received, check
// included, and compares the second of two log lines. A field that starts or stops being converted
// therefore shows up as a frame mismatch, while the log text must stay in the caller's encoding.
std::vector<SalesCase> conversionCases() {
  // In the first row the name 8A E1 6C leaves as E6 A0 6C, while its log line still shows 8A E1
  // 6C. Fitting applies as well: a unit of four E8 bytes is sent as three 9F, and a payment
  // description of twelve 8A as ten E6. Some log literals are split after an escape, as in the
  // voucher title, because a hex escape takes every hex digit that follows: written in one piece,
  // the "a" of "amount" would become part of \xE1. Keep such splits when editing a row.
  return {
      {"ItemNameUnitAndReceiptNumberAreConverted",
       [] { return itemVoid(1, 1, "\x8A\xE1l", 1.0, 'A', 1.0, 1.0, "\xE8\xE1s", "R\xFC"); },
       frame(0x25, {"1", "\xE6\xA0l", "1.00", "A", "1.000", "1.00", "\x9F\xA0s", "R\x81"}),
       "itemVoidDevice 1, row 1, commodityName \x8A\xE1l, total price 1, vat A, amount 1, unit price 1, "
       "unit \xE8\xE1s, receiptNumber R\xFC"},
      {"UnitIsCutBeforeConversion", [] { return itemSale(1, 1, "x", 1.0, 'A', 1.0, 1.0, "\xE8\xE8\xE8\xE8"); },
       frame(0x24, {"1", "x", "1.00", "A", "1.000", "1.00", "\x9F\x9F\x9F"}),
       "itemSale Device 1, row 1, commodityName x, total price 1, vat A, amount 1, unit price 1, "
       "unit \xE8\xE8\xE8\xE8"},
      {"VatByteAndNumberTextsAreNotConverted",
       [] { return itemSale_str(1, 1, "x", "1\x8A", "\x8A", "2\xE1", "3\xE8", "ks"); },
       frame(0x24, {"1", "x", "1\x8A", "\x8A", "2\xE1", "3\xE8", "ks "}),
       "itemSale_str Device 1, row 1, commodityName x, total price 1\x8A, vat \x8A, amount 2\xE1, "
       "unit price 3\xE8, unit ks"},
      {"DiscountDescriptionIsConverted", [] { return itemDiscount_str(1, 2, "\x8A", 1, "1\x8A", "\xE1"); },
       frame(0x26, {"2", "\xE6", "1", "1\x8A", "\xE1"}),
       "itemDiscountDevice 1, row 2, description \x8A, operationType 1, discountValue 1\x8A, vat \xE1"},
      {"SubTotalDescriptionIsConverted", [] { return subTotal(1, 2, "\xE1\xE8", 0); },
       frame(0x27, {"2", "\xA0\x9F", "0"}), "subTotalDevice 1, row 2, description \xE1\xE8, operationType 0"},
      {"PaymentDescriptionIsCutThenConverted",
       [] { return payment_str(1, 2, 3, "1\x8A", "", "", "\x8A\x8A\x8A\x8A\x8A\x8A\x8A\x8A\x8A\x8A\x8A\x8A"); },
       frame(0x30, {"2", "3", "1\x8A", "", "", std::string(10, '\xE6')}),
       "payment_str device 1, row 2, paymentNumber 3, total 1\x8A, payedAmount , exchangeRate , "
       "description \x8A\x8A\x8A\x8A\x8A\x8A\x8A\x8A\x8A\x8A\x8A\x8A"},
      {"DepositDescriptionIsConverted", [] { return depositeInDrawer_str(1, 0, "\xFC", 1, "5\xFC", 2); },
       frame(0x2E, {"0", "\x81", "1", "5\xFC", "2"}),
       "depositeInDrawer_strDevice 1, row 0, description \xFC, operationType 1, amount 5\xFC, paymentNumber 2"},
      {"PaymentTypeNameIsConverted", [] { return setPaymentType2(1, "Karta \x8A", 4, 1.0, true); },
       frame(0xB8, {"Karta \xE6", "4", "1.00", "0"}),
       "setPaymentType2Device 1, paymentTypeName Karta \x8A, paymentTypeNumber 4, minCurrency 1, overPay 1"},
      {"VoucherTitleConvertedNumberNot", [] { return redeemVoucher(1, "\xE1", 1.0, 'A', 1.0, "V\x8A"); },
       frame(0xC0, {"\xA0", "1.00", "A", "1.00", "V\x8A"}),
       "redeemVoucherdevice 1title \xE1"
       "amount 1vat Aprice 1voucherNumber V\x8A"},
      {"DownPaymentTitleIsConverted", [] { return deductDownPayment_str(1, "\xE8", "1\xE8", "\xE8", "2"); },
       frame(0xB3, {"\x9F", "1\xE8", "\xE8", "2"}),
       "deductDownPaymentdevice 1title \xE8"
       "amount 1\xE8vat \xE8price 2"},
      {"ClientNumberIsConverted", [] { return setClientID(1, "\x8A\xFC", 1); }, frame(0xCB, {"\xE6\x81", "1"}),
       "setClientIDdevice 1number \x8A\xFCtype 1"},
      {"SellerNumberIsNotConverted", [] { return setSellerID(1, "\x8A\xFC", '\xE1'); },
       frame(0x96, {"\x8A\xFC", "\xE1"}), "setSellerIDdevice 1number \x8A\xFCtype \xE1"},
      {"InvoiceNumberIsNotConverted", [] { return setInvoiceNumber(1, "F\x8A"); }, frame(0xC9, {"F\x8A"}),
       "setInvoiceNumberdevice 1invoiceNumber F\x8A"},
      {"TransactionIdIsNotConverted", [] { return setTransactionID(1, "T\xE1"); }, frame(0xAE, {"T\xE1"}),
       "setTransactionIDdevice 1internalCode T\xE1"},
      {"DateTimeIsNotConverted", [] { return printIssuedParagon(1, 1, "\xE8"); }, frame(0xCA, {"1", "\xE8"}),
       "printIssuedParagondevice 1orderNumber 1dateTime \xE8"},
      {"PasswordIsNotConverted", [] { return setV48(1, "\x8A\xE1", 1); }, frame(0xA4, {"\x8A\xE1", "1"}),
       "setV48device 1password *****v48 1"},
      {"ErrorCodeIsNotConverted", [] { return opravaDokladu(1, "\xFC"); }, frame(0x95, {"\xFC"}),
       "opravaDokladudevice 1errCode \xFC"},
  };
}

// A class of its own gives these rows their own suite name, so instantiating them does not touch
// other suites built on ConvertingLinkTest.
class SalesTextConversionTest : public ConvertingLinkTest {};

// ASCII bytes are the same in both encodings, so a new row proves something about a field only if
// that field holds a byte that the map changes, such as 8A, E1, E8 or FC.
TEST_P(SalesTextConversionTest, ConvertsOnlyTheTextFields) { expectConvertedRow(GetParam()); }

// Row names become test names, so they must be unique within the table and contain no blanks or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Sales, SalesTextConversionTest, ::testing::ValuesIn(conversionCases()),
                         [](const ::testing::TestParamInfo<SalesCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kasolink::commands
