// Discounts and subtotals: itemDiscount, itemDiscount2, subTotal, subTotalDiscount and
// subTotalDiscount2 with their scaled-integer and text forms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/sales_cases.h"
#include "commands/sales_rig.h"
#include "kasolink.h"

namespace kasolink::commands {
namespace {

// The two commands that carry a second amount order their last fields differently: 34 sends the
// VAT letter and then the total, 35 sends the total and then the VAT letter. Rows for one cannot
// be copied to the other without swapping these fields, and the log lines follow the same two
// orders.
constexpr uint8_t kItemDiscount = 0x26, kSubTotal = 0x27, kSubTotalDiscount = 0x2C, kItemDiscount2 = 0x34,
                  kSubTotalDiscount2 = 0x35;

// Builds the expected log line from the part the rows share. It fixes device 1 and row 3, so a
// case that calls an export with other numbers cannot use it. The name is passed separately
// because it is not always that of the export called: itemDiscount_str logs as itemDiscount, while
// itemDiscount_int logs under its full name.
std::string discountLog(const std::string& name, const std::string& rest) {
  // The rest begins with the description itself, so a row with an empty description passes a text
  // that starts with the comma.
  return name + "Device 1, row 3, description " + rest;
}

// The same discount is checked in three forms. A double is sent with two decimals but logged in
// short form: -0.5 goes out as "-0.50" and is logged as "-0.5". The _int forms take hundredths, so
// 1050 is sent as "10.50" and logged as 10.5. The _str forms pass their text through untouched in
// both places, even "10,000" with its comma. The _str forms log under the base name and the _int
// forms under their own, which is why otherwise equal rows differ in the name given to
// discountLog.
std::vector<SalesCase> discountCases() {
  // The VAT field has three special outcomes to keep apart. A blank in an item discount becomes an
  // empty field, just its closing 00. A blank in a subtotal discount is sent as 20 and then 00. An
  // empty text sends its own zero byte before the closing one, so two zeros follow each other. The
  // log tells a blank from an empty text: after the label "vat " comes either one more space or
  // nothing. subTotal has neither amount nor VAT letter and ends after the operation type.
  return {
      // The worked examples: a blank VAT letter is an empty field for item discounts but the
      // byte 20 for subtotal discounts.
      {"ItemDiscountBlankVatIsAnEmptyField", [] { return itemDiscount(1, 3, "", 1, 10.0, ' '); },
       hex("1C 01 26 33 00 00 31 00 31 30 2E 30 30 00 00 04"),
       discountLog("itemDiscount", ", operationType 1, discountValue 10, vat  ")},
      {"SubTotalDiscountBlankVatIsSent", [] { return subTotalDiscount(1, 3, "", 1, 10.0, ' '); },
       hex("1C 01 2C 33 00 00 31 00 31 30 2E 30 30 00 20 00 04"),
       discountLog("subTotalDiscount", ", operationType 1, discountValue 10, vat  ")},
      {"ItemDiscountVatLetter", [] { return itemDiscount(1, 3, "Zlava", 1, 10.0, 'A'); },
       frame(kItemDiscount, {"3", "Zlava", "1", "10.00", "A"}),
       discountLog("itemDiscount", "Zlava, operationType 1, discountValue 10, vat A")},
      {"ItemDiscountNegativeValueAndOperation", [] { return itemDiscount(1, 3, "Prirazka", -2, -0.5, 'B'); },
       frame(kItemDiscount, {"3", "Prirazka", "-2", "-0.50", "B"}),
       discountLog("itemDiscount", "Prirazka, operationType -2, discountValue -0.5, vat B")},
      {"ItemDiscountIntInHundredths", [] { return itemDiscount_int(1, 3, "Zlava", 1, 1000, "A"); },
       frame(kItemDiscount, {"3", "Zlava", "1", "10.00", "A"}),
       discountLog("itemDiscount_int", "Zlava, operationType 1, discountValue 10, vat A")},
      {"ItemDiscountIntBlankVatTextIsAnEmptyField", [] { return itemDiscount_int(1, 3, "Zlava", 1, 1050, " "); },
       frame(kItemDiscount, {"3", "Zlava", "1", "10.50", ""}),
       discountLog("itemDiscount_int", "Zlava, operationType 1, discountValue 10.5, vat  ")},
      {"ItemDiscountIntEmptyVatTextSendsItsNul", [] { return itemDiscount_int(1, 3, "Zlava", 1, 1000, ""); },
       frame(kItemDiscount, {"3", "Zlava", "1", "10.00", kNulByte}),
       discountLog("itemDiscount_int", "Zlava, operationType 1, discountValue 10, vat ")},
      {"ItemDiscountStrLogsUnderTheBaseName", [] { return itemDiscount_str(1, 3, "Zlava", 1, "10", "A"); },
       frame(kItemDiscount, {"3", "Zlava", "1", "10", "A"}),
       discountLog("itemDiscount", "Zlava, operationType 1, discountValue 10, vat A")},
      {"ItemDiscountStrKeepsTheText", [] { return itemDiscount_str(1, 3, "Zlava", 1, "10,000", " "); },
       frame(kItemDiscount, {"3", "Zlava", "1", "10,000", ""}),
       discountLog("itemDiscount", "Zlava, operationType 1, discountValue 10,000, vat  ")},
      {"ItemDiscount2SendsVatBeforeTotal", [] { return itemDiscount2(1, 3, "", 1, 10.0, 'A', 5.0); },
       frame(kItemDiscount2, {"3", "", "1", "10.00", "A", "5.00"}),
       discountLog("itemDiscount2",
                   ", operationType 1, discountValue 10, vat A, "
                   "discountTotalValue 5")},
      {"ItemDiscount2BlankVatIsAnEmptyField", [] { return itemDiscount2(1, 3, "", 1, 10.0, ' ', 5.0); },
       frame(kItemDiscount2, {"3", "", "1", "10.00", "", "5.00"}),
       discountLog("itemDiscount2",
                   ", operationType 1, discountValue 10, vat  , "
                   "discountTotalValue 5")},
      {"ItemDiscount2Int", [] { return itemDiscount2_int(1, 3, "Zlava", 1, 1000, "A", 550); },
       frame(kItemDiscount2, {"3", "Zlava", "1", "10.00", "A", "5.50"}),
       discountLog("itemDiscount2_int",
                   "Zlava, operationType 1, discountValue 10, vat A, "
                   "discountTotalValue 5.5")},
      {"ItemDiscount2Str", [] { return itemDiscount2_str(1, 3, "Zlava", 1, "10", "A", "5.5"); },
       frame(kItemDiscount2, {"3", "Zlava", "1", "10", "A", "5.5"}),
       discountLog("itemDiscount2",
                   "Zlava, operationType 1, discountValue 10, vat A, "
                   "discountTotalValue 5.5")},
      {"SubTotalSendsThreeFields", [] { return subTotal(1, 3, "Medzisucet", 0); },
       hex("1C 01 27 33 00 4D 65 64 7A 69 73 75 63 65 74 00 30 00 04"),
       discountLog("subTotal", "Medzisucet, operationType 0")},
      {"SubTotalDiscountVatLetter", [] { return subTotalDiscount(1, 3, "", 1, 10.0, 'A'); },
       frame(kSubTotalDiscount, {"3", "", "1", "10.00", "A"}),
       discountLog("subTotalDiscount", ", operationType 1, discountValue 10, vat A")},
      {"SubTotalDiscountIntTakesVatAsCharacter", [] { return subTotalDiscount_int(1, 3, "", 1, 1000, ' '); },
       frame(kSubTotalDiscount, {"3", "", "1", "10.00", " "}),
       discountLog("subTotalDiscount_int", ", operationType 1, discountValue 10, vat  ")},
      {"SubTotalDiscountStrLogsUnderTheBaseName", [] { return subTotalDiscount_str(1, 3, "", 1, "10", " "); },
       frame(kSubTotalDiscount, {"3", "", "1", "10", " "}),
       discountLog("subTotalDiscount", ", operationType 1, discountValue 10, vat  ")},
      {"SubTotalDiscount2SendsTotalBeforeVat", [] { return subTotalDiscount2(1, 3, "", 1, 10.0, 5.0, 'A'); },
       frame(kSubTotalDiscount2, {"3", "", "1", "10.00", "5.00", "A"}),
       discountLog("subTotalDiscount2",
                   ", operationType 1, discountValue 10, "
                   "discountTotalValue 5, vat A")},
      {"SubTotalDiscount2BlankVatIsSent", [] { return subTotalDiscount2(1, 3, "", 1, 10.0, 5.0, ' '); },
       frame(kSubTotalDiscount2, {"3", "", "1", "10.00", "5.00", " "}),
       discountLog("subTotalDiscount2",
                   ", operationType 1, discountValue 10, "
                   "discountTotalValue 5, vat  ")},
      {"SubTotalDiscount2Int", [] { return subTotalDiscount2_int(1, 3, "", 1, 1000, 500, 'A'); },
       frame(kSubTotalDiscount2, {"3", "", "1", "10.00", "5.00", "A"}),
       discountLog("subTotalDiscount2_int",
                   ", operationType 1, discountValue 10, "
                   "discountTotalValue 5, vat A")},
      {"SubTotalDiscount2Str", [] { return subTotalDiscount2_str(1, 3, "", 1, "10.0", "5", "A"); },
       frame(kSubTotalDiscount2, {"3", "", "1", "10.0", "5", "A"}),
       discountLog("subTotalDiscount2",
                   ", operationType 1, discountValue 10.0, "
                   "discountTotalValue 5, vat A")},
      // A VAT letter passed as a text: its first byte is sent and is what the log shows; an
      // empty text sends its NUL and logs nothing after the label.
      {"ItemDiscountIntLogsTheFirstByteOfTheVatText", [] { return itemDiscount_int(1, 3, "Zlava", 1, 1000, "AB"); },
       frame(kItemDiscount, {"3", "Zlava", "1", "10.00", "A"}),
       discountLog("itemDiscount_int", "Zlava, operationType 1, discountValue 10, vat A")},
      {"ItemDiscountStrLogsTheFirstByteOfTheVatText", [] { return itemDiscount_str(1, 3, "Zlava", 1, "10", "C20"); },
       frame(kItemDiscount, {"3", "Zlava", "1", "10", "C"}),
       discountLog("itemDiscount", "Zlava, operationType 1, discountValue 10, vat C")},
      {"ItemDiscountStrEmptyVatTextSendsItsNul", [] { return itemDiscount_str(1, 3, "Zlava", 1, "10", ""); },
       frame(kItemDiscount, {"3", "Zlava", "1", "10", kNulByte}),
       discountLog("itemDiscount", "Zlava, operationType 1, discountValue 10, vat ")},
      {"ItemDiscount2IntEmptyVatTextSendsItsNul", [] { return itemDiscount2_int(1, 3, "Zlava", 1, 1000, "", 550); },
       frame(kItemDiscount2, {"3", "Zlava", "1", "10.00", kNulByte, "5.50"}),
       discountLog("itemDiscount2_int",
                   "Zlava, operationType 1, discountValue 10, vat , "
                   "discountTotalValue 5.5")},
      {"ItemDiscount2StrLogsTheFirstByteOfTheVatText",
       [] { return itemDiscount2_str(1, 3, "Zlava", 1, "10", "BA", "5.5"); },
       frame(kItemDiscount2, {"3", "Zlava", "1", "10", "B", "5.5"}),
       discountLog("itemDiscount2",
                   "Zlava, operationType 1, discountValue 10, vat B, "
                   "discountTotalValue 5.5")},
      {"SubTotalDiscountStrLogsTheFirstByteOfTheVatText", [] { return subTotalDiscount_str(1, 3, "", 1, "10", "AA"); },
       frame(kSubTotalDiscount, {"3", "", "1", "10", "A"}),
       discountLog("subTotalDiscount", ", operationType 1, discountValue 10, vat A")},
      {"SubTotalDiscountStrEmptyVatTextSendsItsNul", [] { return subTotalDiscount_str(1, 3, "", 1, "10", ""); },
       frame(kSubTotalDiscount, {"3", "", "1", "10", kNulByte}),
       discountLog("subTotalDiscount", ", operationType 1, discountValue 10, vat ")},
      {"SubTotalDiscount2StrLogsTheFirstByteOfTheVatText",
       [] { return subTotalDiscount2_str(1, 3, "", 1, "10.0", "5", "D4"); },
       frame(kSubTotalDiscount2, {"3", "", "1", "10.0", "5", "D"}),
       discountLog("subTotalDiscount2",
                   ", operationType 1, discountValue 10.0, "
                   "discountTotalValue 5, vat D")},
      {"SubTotalDiscount2StrEmptyVatTextSendsItsNul",
       [] { return subTotalDiscount2_str(1, 3, "", 1, "10.0", "5", ""); },
       frame(kSubTotalDiscount2, {"3", "", "1", "10.0", "5", kNulByte}),
       discountLog("subTotalDiscount2",
                   ", operationType 1, discountValue 10.0, "
                   "discountTotalValue 5, vat ")},
  };
}

// Each row of discountCases() serves all three tests below, so a new row needs a frame and a log
// line that hold for a working link and a log line that also holds without one.
class DiscountsTest : public SalesExportTest {};

// Compares the bytes the device got and the line in the call log with the row's expectations.
TEST_P(DiscountsTest, SendsFrameAndLogsLine) { expectRow(GetParam()); }
// A refusal by the device must come back to the caller as the code the device gave, whichever form
// of the export was called.
TEST_P(DiscountsTest, ReturnsTheDeviceRefusalCode) { expectRefusal(GetParam()); }
// Without a link the arguments are still written to the log, and the caller gets the not-ready
// code.
TEST_P(DiscountsTest, WithoutLinkLogsAndReturnsNotReady) { expectNotReady(GetParam()); }
// caseName turns each row's name into the test's suffix, so names must be unique within the list
// and contain only characters gtest accepts there.
INSTANTIATE_TEST_SUITE_P(Discounts, DiscountsTest, ::testing::ValuesIn(discountCases()), caseName);

// Both amounts of a discount round like every other two-decimal field.
class DiscountRoundingTest : public SalesRoundingTest {};

// One value is passed as both the discount and the total, so a command that formatted just one of
// them with the shared rounding would fail on the other field. The frame expects the two-decimal
// text fixed2, whereas the log expects the separate text logged, because rounding for the wire and
// formatting for the log are different conversions.
TEST_P(DiscountRoundingTest, BothAmountsRoundAlike) {
  const RoundingCase& r = GetParam();
  // Held as a std::string so that the literals below can be joined to it with +.
  const std::string v = r.logged;
  // In this command the VAT letter stands between the two amounts, in the frame as well as in the
  // log line.
  expectRow(
      {r.name, [&] { return itemDiscount2(1, 3, "", 1, r.value, 'A', r.value); },
       frame(kItemDiscount2, {"3", "", "1", r.fixed2, "A", r.fixed2}),
       discountLog("itemDiscount2", ", operationType 1, discountValue " + v + ", vat A, discountTotalValue " + v)});
  // The same value again through the subtotal command, where both amounts are adjacent and the VAT
  // letter closes the frame. Running both in one test ties the two commands to the same rounding
  // table.
  expectRow({r.name, [&] { return subTotalDiscount2(1, 3, "", 1, r.value, r.value, 'A'); },
             frame(kSubTotalDiscount2, {"3", "", "1", r.fixed2, r.fixed2, "A"}),
             discountLog("subTotalDiscount2",
                         ", operationType 1, discountValue " + v + ", discountTotalValue " + v + ", vat A")});
}
// The rounding rows come from the shared roundingCases() and not from a list of this suite, so a
// value added there is also tried on both discount commands.
INSTANTIATE_TEST_SUITE_P(Discounts, DiscountRoundingTest, ::testing::ValuesIn(roundingCases()), roundingName);

}  // namespace
}  // namespace kasolink::commands
