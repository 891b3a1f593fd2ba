// Item lines: itemSale, itemVoid, itemReturn, itemNegative in their double, scaled-integer and
// text forms, the unit and name fitting, and the two-line widening flag.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "commands/sales_cases.h"
#include "commands/sales_rig.h"
#include "kasolink.h"

namespace kasolink::commands {
namespace {

// Checks item lines from the exported call to the frame on the wire and the line in the call log.
// The main table is run in three situations: with a device that accepts, with one that refuses,
// and without a link. Further suites vary a single aspect: rounding of the numeric fields,
// widening of the name, the lifetime of the widening flag, and that flag changing while other
// threads sell. Rows hold their call as a lambda, so it runs only once the fixture is ready. The
// widening flag is state of the open link, so it has to be set after opening.
const std::string kSale = "itemSale ";
// The double, integer and text forms of an operation share one code, so the device cannot tell
// which form the caller used; only the export's name in the log differs.
constexpr uint8_t kSaleCode = 0x24, kVoidCode = 0x25, kReturnCode = 0x28, kNegativeCode = 0x2D;

// The log line of an item export after its name literal.
std::string itemLog(const std::string& name, const std::string& rest) { return name + "Device " + rest; }

std::vector<SalesCase> itemCases() {
  // Frame and log differ on purpose. The frame carries the fitted unit, "kus" for "kusov" or "l"
  // with two blanks, while the log shows what the caller passed. Device 257 is 0x101, so its low
  // byte 01 is sent and 257 is logged. An empty VAT text sends a field holding one NUL byte,
  // written kNulByte; "" in its place would mean a field with no bytes and a frame one byte
  // shorter. The log names are literal too: the itemSale forms have a blank before "Device" and
  // the others do not.
  return {
      // The worked example: six-letter name, two-letter unit filled with one blank.
      {"SaleExample", [] { return itemSale(1, 1, "Chlieb", 2.5, 'A', 1.0, 2.5, "ks"); },
       hex("1C 01 24 31 00 43 68 6C 69 65 62 00 32 2E 35 30 00 41 00 31 2E 30 30 30 00"
           " 32 2E 35 30 00 6B 73 20 00 04"),
       itemLog(kSale,
               "1, row 1, commodityName Chlieb, total price 2.5, vat A, amount 1, "
               "unit price 2.5, unit ks")},
      {"SaleIntSendsTheBaseFrame", [] { return itemSale_int(1, 1, "Chlieb", 250, "A", 1000, 25000, "ks"); },
       frame(kSaleCode, {"1", "Chlieb", "2.50", "A", "1.000", "2.50", "ks "}),
       itemLog("itemSale_int ",
               "1, row 1, commodityName Chlieb, total price 2.5, vat A, "
               "amount 1, unit price 2.5, unit ks")},
      {"SaleIntDividesEachNumberByItsOwnScale", [] { return itemSale_int(1, 4, "Syr", 250, "B", 1500, 15000, "kg"); },
       frame(kSaleCode, {"4", "Syr", "2.50", "B", "1.500", "1.50", "kg "}),
       itemLog("itemSale_int ",
               "1, row 4, commodityName Syr, total price 2.5, vat B, "
               "amount 1.5, unit price 1.5, unit kg")},
      {"SaleIntUnitPriceReachesTheFrameWithTwoDecimals",
       [] { return itemSale_int(1, 1, "Syr", 123, "B", 1000, 12345, "kg"); },
       frame(kSaleCode, {"1", "Syr", "1.23", "B", "1.000", "1.23", "kg "}),
       itemLog("itemSale_int ",
               "1, row 1, commodityName Syr, total price 1.23, vat B, "
               "amount 1, unit price 1.2345, unit kg")},
      // A VAT letter passed as a text: its first byte is sent and is what the log shows; an
      // empty text sends its NUL and logs nothing after the label.
      {"SaleIntSendsAndLogsTheFirstByteOfTheVatText",
       [] { return itemSale_int(1, 1, "Syr", 100, "CD", 1000, 10000, "kg"); },
       frame(kSaleCode, {"1", "Syr", "1.00", "C", "1.000", "1.00", "kg "}),
       itemLog("itemSale_int ",
               "1, row 1, commodityName Syr, total price 1, vat C, amount 1, "
               "unit price 1, unit kg")},
      {"SaleIntEmptyVatTextSendsItsNul", [] { return itemSale_int(1, 1, "Syr", 100, "", 1000, 10000, "kg"); },
       frame(kSaleCode, {"1", "Syr", "1.00", kNulByte, "1.000", "1.00", "kg "}),
       itemLog("itemSale_int ",
               "1, row 1, commodityName Syr, total price 1, vat , amount 1, "
               "unit price 1, unit kg")},
      {"SaleStrSendsNumberTextsByteForByte", [] { return itemSale_str(1, 1, "Chlieb", "2.5", "A", "1", "2,5", "ks"); },
       frame(kSaleCode, {"1", "Chlieb", "2.5", "A", "1", "2,5", "ks "}),
       itemLog("itemSale_str ",
               "1, row 1, commodityName Chlieb, total price 2.5, vat A, "
               "amount 1, unit price 2,5, unit ks")},
      {"SaleStrKeepsExtraDecimalsAndEmptyTexts",
       [] { return itemSale_str(1, 1, "Chlieb", "2.5000", "A", "", "abc", "ks"); },
       frame(kSaleCode, {"1", "Chlieb", "2.5000", "A", "", "abc", "ks "}),
       itemLog("itemSale_str ",
               "1, row 1, commodityName Chlieb, total price 2.5000, vat A, "
               "amount , unit price abc, unit ks")},
      {"SaleStrSendsAndLogsTheFirstByteOfTheVatText",
       [] { return itemSale_str(1, 1, "Chlieb", "1", "AB", "1", "1", "ks"); },
       frame(kSaleCode, {"1", "Chlieb", "1", "A", "1", "1", "ks "}),
       itemLog("itemSale_str ",
               "1, row 1, commodityName Chlieb, total price 1, vat A, amount 1, "
               "unit price 1, unit ks")},
      {"SaleStrEmptyVatTextSendsItsNul", [] { return itemSale_str(1, 1, "Chlieb", "1", "", "1", "1", "ks"); },
       frame(kSaleCode, {"1", "Chlieb", "1", kNulByte, "1", "1", "ks "}),
       itemLog("itemSale_str ",
               "1, row 1, commodityName Chlieb, total price 1, vat , amount 1, "
               "unit price 1, unit ks")},
      {"UnitLongerThanThreeIsCut", [] { return itemSale(1, 1, "Mlieko", 1.0, 'A', 1.0, 1.0, "kusov"); },
       frame(kSaleCode, {"1", "Mlieko", "1.00", "A", "1.000", "1.00", "kus"}),
       itemLog(kSale,
               "1, row 1, commodityName Mlieko, total price 1, vat A, amount 1, "
               "unit price 1, unit kusov")},
      {"OneLetterUnitGetsTwoBlanks", [] { return itemSale(1, 1, "Mlieko", 1.0, 'A', 1.0, 1.0, "l"); },
       frame(kSaleCode, {"1", "Mlieko", "1.00", "A", "1.000", "1.00", "l  "}),
       itemLog(kSale,
               "1, row 1, commodityName Mlieko, total price 1, vat A, amount 1, "
               "unit price 1, unit l")},
      {"EmptyUnitIsThreeBlanks", [] { return itemSale(1, 1, "Mlieko", 1.0, 'A', 1.0, 1.0, ""); },
       frame(kSaleCode, {"1", "Mlieko", "1.00", "A", "1.000", "1.00", "   "}),
       itemLog(kSale,
               "1, row 1, commodityName Mlieko, total price 1, vat A, amount 1, "
               "unit price 1, unit ")},
      {"EmptyNameAndOddValuesAreSentUnchecked", [] { return itemSale(1, -1, "", 0.0, '?', -3.0, 0.0, "ks"); },
       frame(kSaleCode, {"-1", "", "0.00", "?", "-3.000", "0.00", "ks "}),
       itemLog(kSale,
               "1, row -1, commodityName , total price 0, vat ?, amount -3, "
               "unit price 0, unit ks")},
      {"DeviceNumberSendsOnlyItsLowByte", [] { return itemSale(257, 1, "Mlieko", 1.0, 'A', 1.0, 1.0, "ks"); },
       frame(kSaleCode, {"1", "Mlieko", "1.00", "A", "1.000", "1.00", "ks "}, 0x01),
       itemLog(kSale,
               "257, row 1, commodityName Mlieko, total price 1, vat A, amount 1, "
               "unit price 1, unit ks")},
      {"VoidAddsTheReceiptNumber", [] { return itemVoid(1, 2, "Mlieko", 1.0, 'B', 2.0, 0.5, "ks", "R-17"); },
       frame(kVoidCode, {"2", "Mlieko", "1.00", "B", "2.000", "0.50", "ks ", "R-17"}),
       itemLog("itemVoid",
               "1, row 2, commodityName Mlieko, total price 1, vat B, amount 2, "
               "unit price 0.5, unit ks, receiptNumber R-17")},
      {"VoidWithEmptyReceiptNumberEndsInAnEmptyField",
       [] { return itemVoid(1, 2, "Mlieko", 1.0, 'B', 2.0, 0.5, "ks", ""); },
       frame(kVoidCode, {"2", "Mlieko", "1.00", "B", "2.000", "0.50", "ks ", ""}),
       itemLog("itemVoid",
               "1, row 2, commodityName Mlieko, total price 1, vat B, amount 2, "
               "unit price 0.5, unit ks, receiptNumber ")},
      {"VoidInt", [] { return itemVoid_int(1, 2, "Mlieko", 100, "B", 2000, 5000, "ks", "R-17"); },
       frame(kVoidCode, {"2", "Mlieko", "1.00", "B", "2.000", "0.50", "ks ", "R-17"}),
       itemLog("itemVoid_int",
               "1, row 2, commodityName Mlieko, total price 1, vat B, amount 2, "
               "unit price 0.5, unit ks, receiptNumber R-17")},
      {"VoidStr", [] { return itemVoid_str(1, 2, "Mlieko", "1", "B", "2.0", "0.5", "ks", "R-17"); },
       frame(kVoidCode, {"2", "Mlieko", "1", "B", "2.0", "0.5", "ks ", "R-17"}),
       itemLog("itemVoid_str",
               "1, row 2, commodityName Mlieko, total price 1, vat B, "
               "amount 2.0, unit price 0.5, unit ks, receiptNumber R-17")},
      {"VoidIntLogsTheFirstByteOfTheVatText",
       [] { return itemVoid_int(1, 2, "Mlieko", 100, "Bx", 2000, 5000, "ks", "R-17"); },
       frame(kVoidCode, {"2", "Mlieko", "1.00", "B", "2.000", "0.50", "ks ", "R-17"}),
       itemLog("itemVoid_int",
               "1, row 2, commodityName Mlieko, total price 1, vat B, amount 2, "
               "unit price 0.5, unit ks, receiptNumber R-17")},
      {"VoidStrEmptyVatTextLogsNothing",
       [] { return itemVoid_str(1, 2, "Mlieko", "1", "", "2.0", "0.5", "ks", "R-17"); },
       frame(kVoidCode, {"2", "Mlieko", "1", kNulByte, "2.0", "0.5", "ks ", "R-17"}),
       itemLog("itemVoid_str",
               "1, row 2, commodityName Mlieko, total price 1, vat , "
               "amount 2.0, unit price 0.5, unit ks, receiptNumber R-17")},
      {"ReturnAddsTheReceiptNumber", [] { return itemReturn(1, 3, "Jogurt", 0.89, 'C', 1.0, 0.89, "ks", "0042"); },
       frame(kReturnCode, {"3", "Jogurt", "0.89", "C", "1.000", "0.89", "ks ", "0042"}),
       itemLog("itemReturn",
               "1, row 3, commodityName Jogurt, total price 0.89, vat C, "
               "amount 1, unit price 0.89, unit ks, receiptNumber 0042")},
      {"ReturnWithEmptyReceiptNumberEndsInAnEmptyField",
       [] { return itemReturn(1, 3, "Jogurt", 0.89, 'C', 1.0, 0.89, "ks", ""); },
       hex("1C 01 28 33 00 4A 6F 67 75 72 74 00 30 2E 38 39 00 43 00 31 2E 30 30 30 00"
           " 30 2E 38 39 00 6B 73 20 00 00 04"),
       itemLog("itemReturn",
               "1, row 3, commodityName Jogurt, total price 0.89, vat C, "
               "amount 1, unit price 0.89, unit ks, receiptNumber ")},
      {"ReturnInt", [] { return itemReturn_int(1, 3, "Jogurt", 89, "C", 1000, 8900, "ks", "0042"); },
       frame(kReturnCode, {"3", "Jogurt", "0.89", "C", "1.000", "0.89", "ks ", "0042"}),
       itemLog("itemReturn_int",
               "1, row 3, commodityName Jogurt, total price 0.89, vat C, "
               "amount 1, unit price 0.89, unit ks, receiptNumber 0042")},
      {"ReturnStr", [] { return itemReturn_str(1, 3, "Jogurt", "0.89", "C", "1", "0.890", "ks", "0042"); },
       frame(kReturnCode, {"3", "Jogurt", "0.89", "C", "1", "0.890", "ks ", "0042"}),
       itemLog("itemReturn_str",
               "1, row 3, commodityName Jogurt, total price 0.89, vat C, "
               "amount 1, unit price 0.890, unit ks, receiptNumber 0042")},
      {"ReturnStrLogsTheFirstByteOfTheVatText",
       [] { return itemReturn_str(1, 3, "Jogurt", "0.89", "C20", "1", "0.890", "ks", "0042"); },
       frame(kReturnCode, {"3", "Jogurt", "0.89", "C", "1", "0.890", "ks ", "0042"}),
       itemLog("itemReturn_str",
               "1, row 3, commodityName Jogurt, total price 0.89, vat C, "
               "amount 1, unit price 0.890, unit ks, receiptNumber 0042")},
      {"ReturnIntEmptyVatTextLogsNothing",
       [] { return itemReturn_int(1, 3, "Jogurt", 89, "", 1000, 8900, "ks", "0042"); },
       frame(kReturnCode, {"3", "Jogurt", "0.89", kNulByte, "1.000", "0.89", "ks ", "0042"}),
       itemLog("itemReturn_int",
               "1, row 3, commodityName Jogurt, total price 0.89, vat , "
               "amount 1, unit price 0.89, unit ks, receiptNumber 0042")},
      {"NegativeItemKeepsTheMinusSign", [] { return itemNegative(1, 5, "Zaloha", -2.5, 'D', 1.0, -2.5, "ks"); },
       frame(kNegativeCode, {"5", "Zaloha", "-2.50", "D", "1.000", "-2.50", "ks "}),
       itemLog("itemNegative",
               "1, row 5, commodityName Zaloha, total price -2.5, vat D, "
               "amount 1, unit price -2.5, unit ks")},
      {"NegativeItemInt", [] { return itemNegative_int(1, 5, "Zaloha", -250, "D", 1000, -25000, "ks"); },
       frame(kNegativeCode, {"5", "Zaloha", "-2.50", "D", "1.000", "-2.50", "ks "}),
       itemLog("itemNegative_int",
               "1, row 5, commodityName Zaloha, total price -2.5, vat D, "
               "amount 1, unit price -2.5, unit ks")},
      {"NegativeItemStr", [] { return itemNegative_str(1, 5, "Zaloha", "-2.5", "D", "1", "-2.5", "ks"); },
       frame(kNegativeCode, {"5", "Zaloha", "-2.5", "D", "1", "-2.5", "ks "}),
       itemLog("itemNegative_str",
               "1, row 5, commodityName Zaloha, total price -2.5, vat D, "
               "amount 1, unit price -2.5, unit ks")},
      {"NegativeItemIntLogsTheFirstByteOfTheVatText",
       [] { return itemNegative_int(1, 5, "Zaloha", -250, "DD", 1000, -25000, "ks"); },
       frame(kNegativeCode, {"5", "Zaloha", "-2.50", "D", "1.000", "-2.50", "ks "}),
       itemLog("itemNegative_int",
               "1, row 5, commodityName Zaloha, total price -2.5, vat D, "
               "amount 1, unit price -2.5, unit ks")},
      {"NegativeItemStrEmptyVatTextLogsNothing",
       [] { return itemNegative_str(1, 5, "Zaloha", "-2.5", "", "1", "-2.5", "ks"); },
       frame(kNegativeCode, {"5", "Zaloha", "-2.5", kNulByte, "1", "-2.5", "ks "}),
       itemLog("itemNegative_str",
               "1, row 5, commodityName Zaloha, total price -2.5, vat , "
               "amount 1, unit price -2.5, unit ks")},
  };
}

// The three tests below share the table, so a new row in itemCases is checked for its frame, its
// refusal and its behaviour without a link at once.
class ItemLinesTest : public SalesExportTest {};

// The rows are created when the tests are registered, before any fixture has opened a link. That
// is why a row keeps a lambda: calling the export while building the table would run it with no
// device present.
TEST_P(ItemLinesTest, SendsFrameAndLogsLine) { expectRow(GetParam()); }
TEST_P(ItemLinesTest, ReturnsTheDeviceRefusalCode) { expectRefusal(GetParam()); }
// The expected log line is the same as with a link, so an item call has to be logged even when
// nothing can be sent.
TEST_P(ItemLinesTest, WithoutLinkLogsAndReturnsNotReady) { expectNotReady(GetParam()); }
// ValuesIn copies the rows out of the returned vector, so the temporary may go away after
// registration.
INSTANTIATE_TEST_SUITE_P(Items, ItemLinesTest, ::testing::ValuesIn(itemCases()), caseName);

// Every fixed-point field of an item line rounds the same way: the total and the unit price with
// two decimals, the quantity with three.
class ItemRoundingTest : public SalesRoundingTest {};

// One value is used as total, amount and unit price together, so a field that took a different
// rounding path would differ from its neighbours within the same frame.
TEST_P(ItemRoundingTest, AllFieldsRoundAlike) {
  const RoundingCase& r = GetParam();
  // The two prices expect the text with two decimals and the amount the one with three, while the
  // log shows the same text in all three places. The lambda captures the parameter by reference,
  // which holds because the row is used up before this test returns.
  expectRow({r.name, [&] { return itemSale(1, 1, "x", r.value, 'A', r.value, r.value, "ks"); },
             frame(kSaleCode, {"1", "x", r.fixed2, "A", r.fixed3, r.fixed2, "ks "}),
             itemLog(kSale, std::string("1, row 1, commodityName x, total price ") + r.logged + ", vat A, amount " +
                                r.logged + ", unit price " + r.logged + ", unit ks")});
}
INSTANTIATE_TEST_SUITE_P(Items, ItemRoundingTest, ::testing::ValuesIn(roundingCases()), roundingName);

// The two-line widening: a name shorter than 40 characters is filled with blanks to 40 while the
// flag is on; the log keeps the name as passed.
struct WideningCase {
  // Used as the test name, so it must be unique in the table and made of letters, digits and
  // underscores.
  const char* name;
  int flag;         // argument of setAutoTwoLineItem
  bool stored;      // what isAutoTwoLineItem must report afterwards
  size_t nameSize;  // length of the item name passed
  size_t sentSize;  // length of the name field sent
};

// The parameter here is a WideningCase and not a SalesCase, so the class starts from the rig
// without parameters and adds its own parameter interface.
class TwoLineItemTest : public SalesRigTest, public ::testing::WithParamInterface<WideningCase> {};

// Six exports stand for the whole family: sale, void, return and negative each appear, and so do
// the double, integer and text forms. A path that skipped the widening would fail under the name
// of its row.
TEST_P(TwoLineItemTest, WidensTheNameOfEveryItemKind) {
  const WideningCase& w = GetParam();
  // The rig's link is already open here. The flag belongs to that link, so setting it earlier
  // would have no effect.
  setAutoTwoLineItem(w.flag);
  // The getter reports a plain on or off, not the number passed: 0x102 has to read back as true.
  EXPECT_EQ(isAutoTwoLineItem(), w.stored);
  const std::string name(w.nameSize, 'n');
  // The subtraction is unsigned, so sentSize must not be smaller than nameSize, or the count of
  // blanks wraps to a huge number. Six letters widened to 40 give 34 blanks; 45 sent as 45 give
  // none.
  const std::string sent = name + std::string(w.sentSize - w.nameSize, ' ');
  // The pointer leads into name's buffer, and the lambdas below use it when they run, so name must
  // stay unchanged and alive until the loop has finished.
  const char* n = name.c_str();
  // The expected frames use sent, the widened name, while the log lines use name. Mixing them up
  // would go unnoticed in the rows where the two are equal, such as those of 40 and 45 characters.
  const std::vector<SalesCase> kinds = {
      {"itemSale", [&] { return itemSale(1, 1, n, 1.0, 'A', 1.0, 1.0, "ks"); },
       frame(kSaleCode, {"1", sent, "1.00", "A", "1.000", "1.00", "ks "}),
       itemLog(kSale, "1, row 1, commodityName " + name + ", total price 1, vat A, amount 1, unit price 1, unit ks")},
      {"itemSale_int", [&] { return itemSale_int(1, 1, n, 100, "A", 1000, 10000, "ks"); },
       frame(kSaleCode, {"1", sent, "1.00", "A", "1.000", "1.00", "ks "}),
       itemLog("itemSale_int ",
               "1, row 1, commodityName " + name + ", total price 1, vat A, amount 1, unit price 1, unit ks")},
      {"itemSale_str", [&] { return itemSale_str(1, 1, n, "1", "A", "1", "1", "ks"); },
       frame(kSaleCode, {"1", sent, "1", "A", "1", "1", "ks "}),
       itemLog("itemSale_str ",
               "1, row 1, commodityName " + name + ", total price 1, vat A, amount 1, unit price 1, unit ks")},
      {"itemVoid", [&] { return itemVoid(1, 1, n, 1.0, 'A', 1.0, 1.0, "ks", "7"); },
       frame(kVoidCode, {"1", sent, "1.00", "A", "1.000", "1.00", "ks ", "7"}),
       itemLog("itemVoid", "1, row 1, commodityName " + name +
                               ", total price 1, vat A, amount 1, unit price 1, unit ks, "
                               "receiptNumber 7")},
      {"itemReturn_str", [&] { return itemReturn_str(1, 1, n, "1", "A", "1", "1", "ks", "7"); },
       frame(kReturnCode, {"1", sent, "1", "A", "1", "1", "ks ", "7"}),
       itemLog("itemReturn_str", "1, row 1, commodityName " + name +
                                     ", total price 1, vat A, amount 1, unit price 1, unit ks, "
                                     "receiptNumber 7")},
      {"itemNegative_int", [&] { return itemNegative_int(1, 1, n, 100, "A", 1000, 10000, "ks"); },
       frame(kNegativeCode, {"1", sent, "1.00", "A", "1.000", "1.00", "ks "}),
       itemLog("itemNegative_int",
               "1, row 1, commodityName " + name + ", total price 1, vat A, amount 1, unit price 1, unit ks")},
  };
  for (const SalesCase& kind : kinds) {
    // Six rows run inside one test, so the trace is what tells which export a failure belongs to.
    SCOPED_TRACE(kind.name);
    expectRow(kind);
  }
}

// The sizes surround the limit: 39 gets one blank, 40 none, and 45 is neither filled nor cut. The
// last three rows fix how the int is read, by its low byte alone: 0x102 has low byte 02 and
// switches on, 256 is 0x100 with low byte 00 and switches off, and -1 has low byte FF and switches
// on. Testing the whole int against zero would wrongly turn 256 into on.
INSTANTIATE_TEST_SUITE_P(Items, TwoLineItemTest,
                         ::testing::Values(WideningCase{"OffLeavesShortNames", 0, false, 6, 6},
                                           WideningCase{"OnFillsSixLettersWith34Blanks", 1, true, 6, 40},
                                           WideningCase{"OnFillsEmptyName", 1, true, 0, 40},
                                           WideningCase{"On39CharactersGetOneBlank", 1, true, 39, 40},
                                           WideningCase{"On40CharactersUnchanged", 1, true, 40, 40},
                                           WideningCase{"On45CharactersUnchanged", 1, true, 45, 45},
                                           WideningCase{"AnyNonzeroLowByteSwitchesOn", 0x102, true, 10, 40},
                                           WideningCase{"LowByteZeroSwitchesOff", 256, false, 10, 10},
                                           WideningCase{"NegativeSwitchesOn", -1, true, 10, 40}),
                         [](const ::testing::TestParamInfo<WideningCase>& info) {
                           return std::string(info.param.name);
                         });

// The flag belongs to the open link: a new link starts with it off.
class TwoLineFlagTest : public SalesRigTest {};

TEST_F(TwoLineFlagTest, IsOffAgainAfterReopening) {
  setAutoTwoLineItem(1);
  // This has to hold first, or finding the flag off after reopening would prove nothing.
  ASSERT_TRUE(isAutoTwoLineItem());
  reopen();
  EXPECT_FALSE(isAutoTwoLineItem());
  // Besides the getter, the frame itself is checked: "abc" must go out with its three letters and
  // no blanks, which shows that the sending side sees the reset too.
  expectRow({"itemSale after reopening", [] { return itemSale(1, 1, "abc", 1.0, 'A', 1.0, 1.0, "ks"); },
             frame(kSaleCode, {"1", "abc", "1.00", "A", "1.000", "1.00", "ks "}),
             itemLog(kSale,
                     "1, row 1, commodityName abc, total price 1, vat A, amount 1, "
                     "unit price 1, unit ks")});
}

// Without a link there is no flag to set: setting it changes nothing and it reads as off.
TEST_F(TwoLineFlagTest, WithoutLinkIsOffAndCannotBeSet) {
  // The rig starts with a link open, so it has to be closed to reach the state without one.
  closeFM();
  setAutoTwoLineItem(1);
  EXPECT_FALSE(isAutoTwoLineItem());
  // Opening again shows that the earlier call was not remembered: a flag kept aside while no link
  // existed would turn up here as on.
  ASSERT_EQ(openFM(device.address().c_str()), 0);
  EXPECT_FALSE(isAutoTwoLineItem());
}

// Item lines from two threads while a third switches the flag: every frame arrives whole, with
// the name either as passed or widened to 40, never anything in between.
TEST_F(TwoLineFlagTest, SwitchingWhileItemsRunKeepsEveryFrameWhole) {
  constexpr int kPerThread = 40;
  // Both values are shared between threads, so they are atomic: done ends the toggler's loop, and
  // failures is raised by the two sellers.
  std::atomic<bool> done{false};
  std::atomic<int> failures{0};
  auto sell = [&] {
    for (int i = 0; i < kPerThread; ++i) {
      // Both sellers use rows 0 to 39, so each row number reaches the device twice. A failed call
      // is counted and the loop goes on, and the total is checked once the threads have ended.
      if (itemSale(1, i, "Chlieb", 1.0, 'A', 1.0, 1.0, "ks") != 0) ++failures;
    }
  };
  // The argument alternates between 0 and 1 without a pause until done is set, so that changes of
  // the flag fall at arbitrary points of the item calls.
  std::thread toggler([&] {
    for (int i = 0; !done.load(); ++i) setAutoTwoLineItem(i & 1);
  });
  // Each thread gets its own copy of the lambda, but the captures are references, so both raise
  // the same failures counter. That counter must outlive both threads, which the joins below
  // ensure.
  std::thread first(sell), second(sell);
  first.join();
  second.join();
  // The order matters: done is set only after both sellers have finished, so the flag keeps
  // changing through the whole run, and it is set before the toggler is joined, since that loop
  // would otherwise never end.
  done = true;
  toggler.join();
  EXPECT_EQ(failures.load(), 0);
  const auto units = device.units();
  // Two sellers with 40 items each give 80 units. The exact count also shows that switching the
  // flag sends nothing to the device. The check is fatal, so the loop does not go on with a wrong
  // number of frames.
  ASSERT_EQ(units.size(), size_t{2 * kPerThread});
  for (const testkit::Unit& unit : units) {
    // A frame mixed from the bytes of two threads would not match its check value, so this catches
    // interleaving on the wire, while the name length below catches a flag that changed halfway
    // through building a frame.
    EXPECT_TRUE(unit.checkOk);
    // 1C 01 24, the row and its separator, then the name up to its separator.
    const size_t nameStart = unit.bytes.find('\0') + 1;
    // For row 7 the first NUL is at index 4, so the name starts at 5; "Chlieb" ends at the NUL at
    // 11, giving 6, and a widened name ends at 45, giving 40. Searching for the separator allows
    // for rows of one or two digits. It works because device 1 and code 24 put no NUL before the
    // row's own.
    const size_t nameSize = unit.bytes.find('\0', nameStart) - nameStart;
    EXPECT_TRUE(nameSize == 6 || nameSize == 40) << nameSize;
  }
}

}  // namespace
}  // namespace kasolink::commands
