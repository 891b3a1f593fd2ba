// The simulated device in process: the command table, receipts and their paper, state refusals,
// discounts, payments, reports, reading answers, backups and uploads.
#include "sim/device.h"

#include <gtest/gtest.h>

#include <ostream>

#include <sstream>

#include "sim/command_table.h"

namespace kasolink::sim {
namespace {

using Fields = std::vector<std::string>;
using namespace std::string_literals;

// One command as a test sends it. RefusalCase uses it both for the steps that bring the device
// into a state and for the command that must then be refused.
struct Step {
  uint8_t command;
  Fields fields;
};

// ---- The command table ----

struct TableRow {
  // Command byte; the test looks it up in the device's table, so a row here without a match there
  // stops the test.
  uint8_t code;
  // Field counts the device must accept, with one entry per form of the command. 0x90 comes with
  // 11 or 18 fields, and 0xCC with 2, 3 or 6.
  std::vector<size_t> counts;
};

// Every command code the host library sends, with the field counts of its frames.
const TableRow kCommands[] = {
    {0x20, {6}},    {0x22, {2}}, {0x29, {1}},    {0x2A, {0}}, {0x2B, {2}},       {0xE0, {0}}, {0xE1, {0}},
    {0x24, {7}},    {0x25, {8}}, {0x28, {8}},    {0x2D, {7}}, {0x26, {5}},       {0x34, {6}}, {0x27, {3}},
    {0x2C, {5}},    {0x35, {6}}, {0x30, {6}},    {0x36, {7}}, {0x2E, {5}},       {0xBB, {3}}, {0xB8, {4}},
    {0xC0, {5}},    {0xB3, {4}}, {0xC9, {1}},    {0xCA, {2}}, {0xCB, {2}},       {0xAE, {1}}, {0xA4, {2}},
    {0x9E, {1}},    {0x96, {2}}, {0x95, {1}},    {0xBE, {4}}, {0x90, {11, 18}},  {0xBD, {3}}, {0xD6, {3}},
    {0xBC, {3}},    {0xC1, {1}}, {0xC2, {1}},    {0xCE, {1}}, {0xC3, {1}},       {0xC4, {1}}, {0xB7, {2}},
    {0xB6, {3}},    {0xBF, {1}}, {0xB2, {1}},    {0xD8, {1}}, {0xB4, {1}},       {0xDA, {2}}, {0xDB, {4}},
    {0xC7, {1}},    {0xF0, {1}}, {0xF1, {1}},    {0xF3, {1}}, {0xF4, {1}},       {0xF6, {1}}, {0xB0, {2}},
    {0xD0, {2}},    {0xD2, {2}}, {0xD1, {3, 4}}, {0xDE, {2}}, {0x37, {2}},       {0xD5, {4}}, {0xEC, {5}},
    {0xED, {0}},    {0xC5, {3}}, {0xC6, {2}},    {0x31, {2}}, {0x32, {2}},       {0x50, {2}}, {0x51, {2}},
    {0x52, {1, 3}}, {0x53, {3}}, {0x57, {3}},    {0x5A, {3}}, {0x58, {2}},       {0x5B, {3}}, {0x59, {1}},
    {0x80, {1}},    {0x81, {4}}, {0x82, {2}},    {0x83, {4}}, {0x9F, {0, 2}},    {0x97, {3}}, {0x9A, {3}},
    {0x98, {2}},    {0x9B, {3}}, {0x99, {1}},    {0x92, {1}}, {0x93, {0}},       {0x9C, {3}}, {0x9D, {3}},
    {0xAF, {2}},    {0x79, {2}}, {0x78, {1}},    {0x7B, {1}}, {0x77, {1}},       {0x7A, {2}}, {0x38, {2}},
    {0xF5, {1}},    {0xF7, {0}}, {0xF9, {2}},    {0xE2, {0}}, {0xCC, {2, 3, 6}}, {0xA7, {1}}, {0xA6, {4}},
    {0xA3, {2}},    {0xCD, {2}}, {0xA1, {1}},    {0xA8, {0}}, {0xA2, {0}},       {0x8E, {0}}, {0x8D, {1}},
};

// Compares the two tables in both directions. The loop finds each row of kCommands in the device's
// table, and the size check at the end catches entries that only the device has. A new command
// therefore has to be added in both places, and a code listed twice in kCommands would upset the
// size check.
TEST(CommandTableTest, EveryHostCommandHasItsFieldCounts) {
  const CommandTable& table = CommandTable::instance();
  for (const TableRow& row : kCommands) {
    const CommandSpec* spec = table.find(row.code);
    // Must be an ASSERT, because the following lines dereference spec.
    ASSERT_NE(spec, nullptr) << "command 0x" << std::hex << int{row.code};
    // Comparing only the number of counts is enough to expose an extra form, since the loop below
    // checks that the listed ones are accepted.
    EXPECT_EQ(spec->fieldCounts.size(), row.counts.size()) << spec->name;
    for (size_t n : row.counts) EXPECT_TRUE(Device::acceptsFieldCount(row.code, n)) << spec->name << " " << n;
    // 19 is one more than the largest count in kCommands, the 18 of command 0x90, so no command
    // may accept it.
    EXPECT_FALSE(Device::acceptsFieldCount(row.code, 19)) << spec->name;
  }
  // Reached only when every row was found, so a difference here means that the device's table has
  // entries missing from kCommands.
  EXPECT_EQ(table.size(), std::size(kCommands)) << "the table holds a command the host never sends";
}

// ---- Device fixture ----

class DeviceTest : public ::testing::Test {
 protected:
  // 01.01.2026 10:00:00 on the device clock.
  int64_t clock = 1767225600 + 10 * 3600;
  // Collects everything the device prints, across receipts, until a test clears it. Declared
  // before device, as is clock, so that both exist before the callbacks can run and outlive the
  // device.
  std::string paper;
  // The second callback reads the clock member on each call, so a test moves time forward by
  // adding seconds to clock. Both callbacks hold this, which ties the device to its fixture
  // object.
  Device device{[this](const std::string& text) { paper += text; }, [this] { return clock; }};

  // Hands a frame straight to the device, with no serial link in between. Returns the raw reply,
  // which the tests need when a refusal or an upload request is a normal outcome; ok, refusal and
  // answer are built on it.
  Reply run(uint8_t command, const Fields& fields) {
    Frame f;
    f.device = 1;
    f.command = command;
    f.fields = fields;
    return device.handle(f);
  }
  ::testing::AssertionResult ok(uint8_t command, const Fields& fields) {
    const Reply r = run(command, fields);
    // Ack and Data both count as accepted. An Upload reply does not, so the upload tests call run
    // and check the kind themselves.
    if (r.kind == Reply::Kind::Ack || r.kind == Reply::Kind::Data) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "command 0x" << std::hex << int{command} << " refused with " << std::dec
                                         << int(r.code) << " (" << deviceErrorMessage(r.code) << ")";
  }
  int refusal(uint8_t command, const Fields& fields) {
    const Reply r = run(command, fields);
    // 0 stands for "not refused", so a command that is accepted by mistake shows up as a mismatch
    // with the expected error code.
    return r.kind == Reply::Kind::Nak ? int(r.code) : 0;
  }
  std::string answer(uint8_t command, const Fields& fields) {
    const Reply r = run(command, fields);
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value. After a refusal the test goes on with whatever data the reply holds.
    EXPECT_EQ(r.kind, Reply::Kind::Data) << "code " << int(r.code);
    return r.data;
  }

  // Opens the day and then a receipt. It can run only while the day is closed, since the device
  // refuses a second 0x29 with DayAlreadyOpen. A failed ASSERT leaves only this helper, not the
  // calling test.
  void openReceipt() {
    ASSERT_TRUE(ok(0x29, {"0"}));
    ASSERT_TRUE(ok(0x20, {"1", "0", "0", "0", "0", "0"}));
  }
  // A one-line cash receipt of `cents`, day opened when needed.
  void cashReceipt(const std::string& total) {
    // Looks at the state instead of just sending 0x29, which would be refused on an open day. This
    // lets a test call the helper several times in a row.
    if (!device.inspect([](DeviceState& s) { return s.counters.dayOpen; })) {
      ASSERT_TRUE(ok(0x29, {"0"}));
    }
    ASSERT_TRUE(ok(0x20, {"1", "0", "0", "0", "0", "0"}));
    // The quantity is 1.000, so the same text serves as line total and unit price and the device's
    // check of the two agrees.
    ASSERT_TRUE(ok(0x24, {"1", "Item", total, "A", "1.000", total, "ks "}));
    // Pays the full total; with less, the 0x22 that follows would be refused with ReceiptNotPaid.
    ASSERT_TRUE(ok(0x30, {"2", "1", total, "0", "0", "cash      "}));
    ASSERT_TRUE(ok(0x22, {"3", "0"}));
  }
};

// Columns of a UTF-8 line (code points).
size_t columns(const std::string& line) {
  size_t n = 0;
  // Counts the bytes that are not UTF-8 continuation bytes, which have the bit pattern 10xxxxxx.
  // "Rožok" has six bytes but counts as 5, because the second byte of the ž is skipped.
  for (char c : line) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// Covers a code that is not in the table, too few fields for 0x24 (two instead of seven) and one
// field too many for 0x93, which takes none.
TEST_F(DeviceTest, RefusesUnknownCommandAndWrongFieldCount) {
  EXPECT_EQ(refusal(0x01, {}), int(DeviceError::UnknownCommand));
  EXPECT_EQ(refusal(0x24, {"1", "x"}), int(DeviceError::WrongFieldCount));
  EXPECT_EQ(refusal(0x93, {"extra"}), int(DeviceError::WrongFieldCount));
}

// Follows one receipt from items to counters. The lines are 1.50 (A), 1.50 (B) and 2.40 (A),
// together 5.40; the 10 % discount takes 0.24 off the last one, leaving 5.16. Card pays 2.00 and
// cash the remaining 3.16; with 10.00 handed over the change is 6.84.
TEST_F(DeviceTest, ReceiptTotalsOnPaperMatchItemsAndPayments) {
  openReceipt();
  ASSERT_TRUE(ok(0x24, {"1", "Chlieb", "1.50", "A", "1.000", "1.50", "ks "}));
  ASSERT_TRUE(ok(0x24, {"2", "Ro\x9Eok", "1.50", "B", "5.000", "0.30", "ks "}));  // Windows-1250 z-caron
  ASSERT_TRUE(ok(0x24, {"3", "Mlieko", "2.40", "A", "2.000", "1.20", "l  "}));
  ASSERT_TRUE(ok(0x26, {"4", "", "0", "10.00", ""}));  // 10 % off the milk: -0.24
  ASSERT_TRUE(ok(0x30, {"5", "2", "2.00", "0", "0", "card      "}));
  ASSERT_TRUE(ok(0x30, {"6", "1", "3.16", "10.00", "0", "cash      "}));
  ASSERT_TRUE(ok(0x22, {"7", "0"}));

  // The name was sent as Windows-1250 with the single byte 0x9E, but paper holds UTF-8, so this
  // also checks the conversion.
  EXPECT_NE(paper.find("Rožok"), std::string::npos) << paper;
  std::istringstream lines(paper);
  std::string line, total, change;
  while (std::getline(lines, line)) {
    // The width limit is 40 columns, not bytes; a line with ž is longer in bytes than in columns.
    EXPECT_LE(columns(line), 40u) << line;
    // rfind with position 0 tests for a prefix only, so the word inside another line does not
    // match.
    if (line.rfind("TOTAL EUR", 0) == 0) total = line;
    if (line.rfind("CHANGE", 0) == 0) change = line;
  }
  // Label and amount are pushed to the two edges: 9 characters of label and 4 of amount leave 27
  // spaces in a 40-column line.
  EXPECT_EQ(total, "TOTAL EUR" + std::string(40 - 9 - 4, ' ') + "5.16");
  EXPECT_EQ(change, "CHANGE" + std::string(40 - 6 - 4, ' ') + "6.84");
  EXPECT_NE(paper.find("-0.24 A"), std::string::npos) << paper;
  EXPECT_NE(paper.find("\n  5.000 ks x 0.30" + std::string(40 - 17 - 6, ' ') + "1.50 B\n"), std::string::npos) << paper;
  // Prices include VAT. Letter A sums to 1.50 + 2.16 = 3.66, which at 20 % splits into 3.66 / 1.2
  // = 3.05 net and 0.61 tax.
  EXPECT_NE(paper.find("\nA 20%  3.05 + 0.61                  3.66\n"), std::string::npos) << paper;
  device.inspect([](DeviceState& s) {
    EXPECT_FALSE(s.receipt);
    ASSERT_EQ(s.journal.size(), 1u);
    EXPECT_EQ(s.journal[0].total, 516);
    EXPECT_EQ(s.counters.dayTotal, 516);
    // Amounts in the state are whole cents and letter A has index 0. The milk counts with its
    // discount already taken off: 240 - 24 = 216.
    EXPECT_EQ(s.counters.dayVatTotals[0], 150 + 216);
    EXPECT_EQ(s.counters.dayVatTotals[1], 150);
    // The drawer is indexed by the payment type sent in 0x30. Type 1 grows by the 3.16 paid, not
    // by the 10.00 handed over, because the change goes back out.
    EXPECT_EQ(s.counters.drawer[1], 316);
    EXPECT_EQ(s.counters.drawer[2], 200);
    EXPECT_EQ(s.unsentPackets.size(), 1u);
  });
}

// ---- Commands that do not fit the device's state ----

struct RefusalCase {
  // Also becomes the last part of the gtest name, so it must be unique in the list and consist of
  // letters, digits or underscores.
  const char* name;
  // Steps sent first, in order; each one has to be accepted.
  std::vector<Step> setup;
  // The command under test, sent once after the setup.
  Step command;
  DeviceError expected;
};

// Test names in ctest show the case name, not the bytes of the case.
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

// Building blocks for the cases below. All but kDay carry "1" as their first field, even when sent
// one after another; the device accepts that here, so the cases need not count it up.
const Step kDay{0x29, {"0"}};
const Step kBegin{0x20, {"1", "0", "0", "0", "0", "0"}};
const Step kSale{0x24, {"1", "Item", "10.00", "A", "1.000", "10.00", "ks "}};
const Step kPayAll{0x30, {"1", "1", "10.00", "0", "0", ""}};
const Step kEnd{0x22, {"1", "0"}};

// Takes the helpers from DeviceTest and the case from the parameter. gtest builds a new fixture
// for each case, so no state carries over from one to the next.
class DeviceRefusals : public DeviceTest, public ::testing::WithParamInterface<RefusalCase> {};

// Brings a fresh device into the state of the case, then checks that the last command is refused
// with exactly the expected code.
TEST_P(DeviceRefusals, RefusesWithItsCode) {
  const RefusalCase& c = GetParam();
  // ASSERT, so that a setup step refused by mistake ends the case here instead of letting the last
  // command fail for a different reason.
  for (const Step& s : c.setup) ASSERT_TRUE(ok(s.command, s.fields));
  EXPECT_EQ(refusal(c.command.command, c.command.fields), int(c.expected));
}

// Several cases are sums that do not work out: 2.000 x 1.00 is 2.00 and not 5.00; 10 % of 10.00 is
// 1.00 and not 2.00; 9.99 is no multiple of the 0.05 step set in the setup. The others send a
// command in the wrong state or a malformed value. A letter that does not exist (Z) and one
// without a rate (F) give the same code.
INSTANTIATE_TEST_SUITE_P(
    State, DeviceRefusals,
    ::testing::Values(
        RefusalCase{"ItemWithoutReceipt", {kDay}, kSale, DeviceError::ReceiptNotOpen},
        RefusalCase{"ReceiptWithoutDay", {}, kBegin, DeviceError::DayNotOpen},
        RefusalCase{"SecondReceipt", {kDay, kBegin}, kBegin, DeviceError::ReceiptOpen},
        RefusalCase{"SecondDay", {kDay}, kDay, DeviceError::DayAlreadyOpen},
        RefusalCase{"CloseUnpaid", {kDay, kBegin, kSale}, kEnd, DeviceError::ReceiptNotPaid},
        RefusalCase{"PartlyPaid",
                    {kDay, kBegin, kSale, {0x30, {"1", "1", "4.00", "0", "0", ""}}},
                    kEnd,
                    DeviceError::ReceiptNotPaid},
        RefusalCase{"PaymentAboveDue",
                    {kDay, kBegin, kSale},
                    {0x30, {"1", "1", "10.01", "0", "0", ""}},
                    DeviceError::PaymentOverLimit},
        RefusalCase{"ChangeOnCard",
                    {kDay, kBegin, kSale},
                    {0x30, {"1", "2", "10.00", "20.00", "0", ""}},
                    DeviceError::PaymentOverLimit},
        RefusalCase{"TenderedBelowAmount",
                    {kDay, kBegin, kSale},
                    {0x30, {"1", "1", "10.00", "5.00", "0", ""}},
                    DeviceError::PaymentOverLimit},
        RefusalCase{"BelowCurrencyStep",
                    {{0xBB, {"1", "0.05", "0"}}, kDay, kBegin, kSale},
                    {0x30, {"1", "1", "9.99", "0", "0", ""}},
                    DeviceError::PaymentOverLimit},
        RefusalCase{"UnknownPaymentType",
                    {kDay, kBegin, kSale},
                    {0x30, {"1", "9", "10.00", "0", "0", ""}},
                    DeviceError::UnknownPaymentType},
        RefusalCase{"ItemAfterPayment",
                    {kDay, kBegin, kSale, {0x30, {"1", "1", "4.00", "0", "0", ""}}},
                    kSale,
                    DeviceError::NotAllowedNow},
        RefusalCase{
            "DiscountWithoutItem", {kDay, kBegin}, {0x26, {"1", "", "1", "1.00", ""}}, DeviceError::NotAllowedNow},
        RefusalCase{"DiscountAboveItem",
                    {kDay, kBegin, kSale},
                    {0x26, {"1", "", "1", "10.01", ""}},
                    DeviceError::AmountOutOfRange},
        RefusalCase{"DiscountUnknownOperation",
                    {kDay, kBegin, kSale},
                    {0x26, {"1", "", "7", "1.00", ""}},
                    DeviceError::BadValue},
        RefusalCase{"DiscountTotalDisagrees",
                    {kDay, kBegin, kSale},
                    {0x34, {"1", "", "0", "10.00", "A", "2.00"}},
                    DeviceError::TotalMismatch},
        RefusalCase{"VoidMoreThanSold",
                    {kDay, kBegin, kSale},
                    {0x25, {"1", "Item", "20.00", "A", "1.000", "20.00", "ks ", "1"}},
                    DeviceError::AmountOutOfRange},
        RefusalCase{"UnknownVatLetter",
                    {kDay, kBegin},
                    {0x24, {"1", "X", "1.00", "Z", "1.000", "1.00", "ks "}},
                    DeviceError::VatNotDefined},
        RefusalCase{"VatLetterWithoutRate",
                    {kDay, kBegin},
                    {0x24, {"1", "X", "1.00", "F", "1.000", "1.00", "ks "}},
                    DeviceError::VatNotDefined},
        RefusalCase{"LineTotalDisagrees",
                    {kDay, kBegin},
                    {0x24, {"1", "X", "5.00", "A", "2.000", "1.00", "ks "}},
                    DeviceError::TotalMismatch},
        RefusalCase{"AmountsBeyondTheRange",
                    {kDay, kBegin},
                    {0x24, {"1", "X", "999999999.99", "A", "999999999.999", "999999999.99", "ks "}},
                    DeviceError::AmountOutOfRange},
        RefusalCase{"CommaAsDecimalPoint",
                    {kDay, kBegin},
                    {0x24, {"1", "X", "1,00", "A", "1.000", "1.00", "ks "}},
                    DeviceError::BadValue},
        RefusalCase{"ZeroQuantity",
                    {kDay, kBegin},
                    {0x24, {"1", "X", "0.00", "A", "0.000", "1.00", "ks "}},
                    DeviceError::AmountOutOfRange},
        RefusalCase{"VatChangeDuringReceipt", {kDay, kBegin}, {0xBE, {"", "A", "21", "0"}}, DeviceError::ReceiptOpen},
        RefusalCase{"NothingToRepeat", {}, {0x2A, {}}, DeviceError::NothingToRepeat},
        RefusalCase{"ClosureDuringReceipt", {kDay, kBegin}, {0x50, {"Z", "0"}}, DeviceError::ReceiptOpen},
        RefusalCase{"UnknownReportType", {}, {0x50, {"Q", "0"}}, DeviceError::BadValue},
        RefusalCase{
            "WithdrawalAboveDrawer", {kDay}, {0x2E, {"1", "", "1", "5.00", "1"}}, DeviceError::AmountOutOfRange},
        RefusalCase{"UnknownVariable", {}, {0x92, {"NOSUCH"}}, DeviceError::UnknownVariable},
        RefusalCase{"BackupPageWithoutSnapshot", {}, {0x79, {"", "5"}}, DeviceError::NoSuchPage},
        RefusalCase{"RestoreWithoutBackup", {}, {0x78, {""}}, DeviceError::NoSuchPage},
        RefusalCase{"NoPacketToSend", {}, {0xA2, {}}, DeviceError::NoPacketToSend},
        RefusalCase{"FiscalizeTwice", {{0xB0, {"", "1234567890"}}}, {0xB0, {"", "1"}}, DeviceError::AlreadyFiscalized},
        RefusalCase{"DefiscalizeUnfiscalized", {}, {0xF1, {""}}, DeviceError::NotFiscalized},
        RefusalCase{"DayOnClosedJournalCard", {{0xF7, {}}}, kDay, DeviceError::JournalCardClosed},
        RefusalCase{
            "WrongPassword", {{0xB7, {"", "secret"}}}, {0xBE, {"guess", "A", "21", "0"}}, DeviceError::WrongPassword},
        RefusalCase{"BadDateTime", {}, {0xBF, {"31.13.2026 10:00"}}, DeviceError::BadValue},
        RefusalCase{"LocationFieldsDoNotMatchKind", {}, {0xCC, {"1", "Kiosk"}}, DeviceError::WrongFieldCount},
        RefusalCase{"ReprintUnknownReceipt", {}, {0xCA, {"7", ""}}, DeviceError::NotFound},
        RefusalCase{"JournalRangeBackwards", {}, {0x98, {"0005", "0002"}}, DeviceError::BadValue}),
    [](const auto& info) { return std::string(info.param.name); });

// The first field carries the password. It is empty in 0xB7 because none is set yet; afterwards
// 0xBE must bring the new one. The refusal of a wrong password is the WrongPassword case above.
TEST_F(DeviceTest, PasswordSetIsRequiredAfterwards) {
  ASSERT_TRUE(ok(0xB7, {"", "secret"}));
  EXPECT_TRUE(ok(0xBE, {"secret", "A", "21", "17.3554"}));
  EXPECT_EQ(device.inspect([](DeviceState& s) { return s.settings.vat[0].rate; }), 21);
}

// ---- Discounts and subtotal ----

TEST_F(DeviceTest, SubtotalDiscountWithoutLetterIsSpreadOverTheLetters) {
  openReceipt();
  ASSERT_TRUE(ok(0x24, {"1", "A-item", "10.00", "A", "1.000", "10.00", "ks "}));
  ASSERT_TRUE(ok(0x24, {"2", "B-item", "5.00", "B", "1.000", "5.00", "ks "}));
  ASSERT_TRUE(ok(0x27, {"3", "", "0"}));
  // The blank last field means no letter, which is what makes the device spread the discount.
  ASSERT_TRUE(ok(0x35, {"4", "", "0", "10.00", "1.50", " "}));
  device.inspect([](DeviceState& s) {
    EXPECT_EQ(s.receipt->vatTotals[0], 900);
    EXPECT_EQ(s.receipt->vatTotals[1], 450);
    EXPECT_EQ(s.receipt->total(), 1350);
  });
  ASSERT_TRUE(ok(0x2C, {"5", "Bonus", "3", "0.50", "B"}));  // surcharge on letter B only
  // 13.50 plus the 0.50 surcharge.
  EXPECT_EQ(device.inspect([](DeviceState& s) { return s.receipt->total(); }), 1400);
}

// The amount to pay is in the receipt's currency and the money handed over in the foreign one. The
// rate multiplies the latter: 12.00 x 0.9 = 10.80, less 10.00 gives 0.80.
TEST_F(DeviceTest, ForeignCurrencyPaymentUsesTheRate) {
  openReceipt();
  ASSERT_TRUE(ok(0x24, {"1", "Item", "10.00", "A", "1.000", "10.00", "ks "}));
  // 12.00 in a currency worth 0.9 covers the 10.00 and leaves 0.80 change.
  ASSERT_TRUE(ok(0x30, {"2", "1", "10.00", "12.00", "+0.9000", "USD"}));
  ASSERT_TRUE(ok(0x22, {"3", "0"}));
  EXPECT_NE(paper.find("CHANGE                              0.80"), std::string::npos) << paper;
}

// Cancelling closes the receipt without payment. It still takes a place in the journal, marked as
// cancelled, but its 10.00 does not reach the day's total.
TEST_F(DeviceTest, CancelledReceiptIsJournaledWithoutTotals) {
  openReceipt();
  ASSERT_TRUE(ok(0x24, {"1", "Item", "10.00", "A", "1.000", "10.00", "ks "}));
  ASSERT_TRUE(ok(0x2B, {"2", "customer left"}));
  EXPECT_NE(paper.find("CANCELLED: customer left"), std::string::npos);
  device.inspect([](DeviceState& s) {
    EXPECT_FALSE(s.receipt);
    ASSERT_EQ(s.journal.size(), 1u);
    EXPECT_TRUE(s.journal[0].cancelled);
    EXPECT_EQ(s.counters.dayTotal, 0);
  });
}

// ---- Reports ----

TEST_F(DeviceTest, DailyClosureEndsTheDayAndKeepsItsTotals) {
  cashReceipt("2.50");
  cashReceipt("1.25");
  ASSERT_TRUE(ok(0x50, {"Z", "0"}));
  EXPECT_NE(paper.find("DAILY CLOSURE (Z)"), std::string::npos);
  device.inspect([](DeviceState& s) {
    EXPECT_FALSE(s.counters.dayOpen);
    EXPECT_EQ(s.counters.dayTotal, 0);
    ASSERT_EQ(s.closures.size(), 1u);
    EXPECT_EQ(s.closures[0].total, 375);
    EXPECT_EQ(s.closures[0].receipts, 2u);
    EXPECT_EQ(s.counters.grandTotal, 375);
  });
  // Selects closures by number, 1 to 1, and the next line selects by date. The ZREP line gives the
  // closure's number, time, total and receipt count; the answer to the date query here has only
  // the sums.
  EXPECT_EQ(answer(0x9D, {"1", "1", "1"}), "ZREP;1;01.01.2026 10:00:00;3.75;2\nVAT;A;3.75\nTOTAL;3.75\n");
  EXPECT_EQ(answer(0x9C, {"0", "01.01.2026", "01.01.2026"}), "VAT;A;3.75\nTOTAL;3.75\n");
  // After the closure a receipt needs a new 0x29 first.
  EXPECT_EQ(refusal(0x20, {"1", "0", "0", "0", "0", "0"}), int(DeviceError::DayNotOpen));
}

// ---- Reading commands ----

TEST_F(DeviceTest, ReadingCommandsAnswerFromTheJournal) {
  cashReceipt("2.50");
  clock += 86400;  // the second receipt is a day later
  cashReceipt("4.00");

  EXPECT_EQ(answer(0x92, {"RCPNUM"}), "2\r\n");
  // 2.50 + 4.00. A new date does not end the day; only a closure does, and none was sent.
  EXPECT_EQ(answer(0x92, {"DAYTOTAL"}), "6.50\r\n");
  EXPECT_EQ(answer(0x92, {"VAT_A"}), "20\r\n");
  const std::string last = answer(0x93, {});
  EXPECT_EQ(last, device.inspect([](DeviceState& s) { return s.journal.back().paper; }));

  // The expected text contains zero bytes, so it needs the s suffix; as a plain C string it would
  // end after HEAD. It is cut into pieces because a digit directly after \0 would be read as part
  // of the octal escape.
  const std::string d = answer(0x97, {"P", "01.01.2026", "01.01.2026"});
  EXPECT_EQ(d.rfind("HEAD\0"
                    "1\0P\0"
                    "01.01.2026 10:00:00\0"
                    "1\0"
                    "0001-0001\n"s,
                    0),
            0u)
      << d;
  EXPECT_EQ(d.find("4.00"), std::string::npos) << "second day's receipt selected";
  // With both dates left empty the range is open, so the second day's receipt is included. This
  // form of the answer is plain text, without zero bytes.
  const std::string d1 = answer(0x9A, {"A", "", ""});
  EXPECT_EQ(d1.find('\0'), std::string::npos);
  EXPECT_NE(d1.find("PAY;1;Cash;4.00;4.00;0.0000;cash"), std::string::npos) << d1;

  // Selects by receipt number instead of date; the range includes both ends, so 0002 to 0002 gives
  // just the second receipt.
  const std::string z = answer(0x98, {"0002", "0002"});
  EXPECT_EQ(z.rfind("HEAD\0"
                    "2\0"s,
                    0),
            0u);
  EXPECT_EQ(answer(0x9B, {"Z", "0001", "0002"}), "");  // no closure documents: EOT
  EXPECT_NE(answer(0x99, {"0001-0002"}).find("4.00"), std::string::npos);
  EXPECT_EQ(answer(0xAF, {"P", "2"}), "2;2;0001-0002;02.01.2026 10:00:00;4.00\r\n");
  // Without fields 0x9F returns the stored paper of the whole journal, oldest first; with two
  // fields it returns a single receipt.
  EXPECT_EQ(answer(0x9F, {}), device.inspect([](DeviceState& s) { return s.journal[0].paper + s.journal[1].paper; }));
  EXPECT_EQ(answer(0x9F, {"P", "1"}), device.inspect([](DeviceState& s) { return s.journal[0].paper; }));
}

// An empty journal is not an error: the reply is Data with no content, not a refusal.
TEST_F(DeviceTest, LastReceiptIsEmptyBeforeTheFirst) { EXPECT_EQ(answer(0x93, {}), ""); }

// The online registration data is stored and shown as variables; the key's password is not kept.
TEST_F(DeviceTest, OnlineDataIsShownAsVariables) {
  // A known variable that has no value yet answers with an empty line; only an unknown name is
  // refused.
  EXPECT_EQ(answer(0x92, {"LOCATION"}), "\r\n");
  ASSERT_TRUE(ok(0xCC, {"0", "48.1500000000", "17.1000000000"}));
  EXPECT_EQ(answer(0x92, {"LOCATION"}), "GPS 48.1500000000 17.1000000000\r\n");
  ASSERT_TRUE(ok(0xCC, {"1", "Bratislava", "Hlavna", "12", "", "81101"}));
  // The fields are joined with single spaces, and the empty one is kept, hence the two spaces
  // before 81101.
  EXPECT_EQ(answer(0x92, {"LOCATION"}), "ADDR Bratislava Hlavna 12  81101\r\n");
  ASSERT_TRUE(ok(0xA7, {"pos@example.sk"}));
  EXPECT_EQ(answer(0x92, {"EMAIL"}), "pos@example.sk\r\n");
  ASSERT_TRUE(ok(0xA6, {"S", "192.0.2.7", "587", "/spool"}));
  EXPECT_EQ(answer(0x92, {"SMTP"}), "S;192.0.2.7;587;/spool\r\n");
  ASSERT_TRUE(ok(0xA3, {"secret", "/etc/key.p12"}));
  EXPECT_EQ(answer(0x92, {"AUTKEY"}), "/etc/key.p12\r\n");
  ASSERT_TRUE(ok(0xCD, {"U", "Rozhranie"}));
  EXPECT_EQ(answer(0x92, {"PCHDU"}), "U;Rozhranie\r\n");
  ASSERT_TRUE(ok(0xA1, {"/etc/subject.xml"}));
  EXPECT_EQ(answer(0x92, {"SUBJECTID"}), "/etc/subject.xml\r\n");
}

// ---- Backups ----

TEST_F(DeviceTest, BackupPagesRestoreTheSnapshot) {
  cashReceipt("2.50");
  std::string backup;
  for (int page = 0;; ++page) {
    // Uses run, because the refusal after the last page is the normal end of the loop and its only
    // regular exit. Reading starts at page 0; asking for a later page without a snapshot is
    // refused.
    const Reply r = run(0x79, {"", std::to_string(page)});
    if (r.kind == Reply::Kind::Nak) {
      EXPECT_EQ(r.code, DeviceError::NoSuchPage);
      break;
    }
    ASSERT_LE(r.data.size(), 1024u);
    backup += r.data;
  }
  EXPECT_EQ(backup.rfind("kasolink-sim-state 1\n", 0), 0u);
  cashReceipt("9.00");
  ASSERT_TRUE(ok(0x78, {""}));
  // 1 and not 2: the receipt over 9.00 came after the snapshot and is gone.
  EXPECT_EQ(answer(0x92, {"RCPNUM"}), "1\r\n");
  const std::string rammp = answer(0x7B, {""});
  EXPECT_EQ(rammp.size(), 512u);
  EXPECT_NE(rammp.find("receipt=1\n"), std::string::npos);
}

// ---- Uploads ----

TEST_F(DeviceTest, QrCodeTextIsPrintedAfterItsUpload) {
  const Reply r = run(0xED, {});
  ASSERT_EQ(r.kind, Reply::Kind::Upload);
  EXPECT_TRUE(r.textUpload);
  device.completeUpload(r.upload, "https://example.test/receipt?id=42");
  EXPECT_NE(paper.find("[QR code]"), std::string::npos);
  EXPECT_NE(paper.find("https://example.test/receipt?id=42"), std::string::npos);
}

// Column-format image: bytesPerRow, 0, bands, 0, then bytesPerRow * 8 * bands bytes.
std::string columnImage(uint8_t bytesPerRow, uint8_t bands, char fill) {
  // The brace form builds the header from single characters, so its zero bytes are kept.
  // columnImage(2, 1, 'a') is 4 header bytes plus 2 * 8 * 1 = 16 data bytes, 20 in all.
  return std::string{static_cast<char>(bytesPerRow), 0, static_cast<char>(bands), 0} +
         std::string(size_t{bytesPerRow} * 8 * bands, fill);
}

// With "0" as the last field the first field is the number of images, which are stored from number
// 1 on; with "1" it is the number of the one image sent.
TEST_F(DeviceTest, NvImagesAreSplitByTheirHeaders) {
  const Reply both = run(0xD1, {"2", "000000000000", "0"});
  ASSERT_EQ(both.kind, Reply::Kind::Upload);
  // Both images are 20 bytes long but have different headers, and they arrive as one block. The
  // device has to work out the boundary from the first header.
  device.completeUpload(both.upload, columnImage(2, 1, 'a') + columnImage(1, 2, 'b'));
  // One image sent under its own number (one frame per image).
  const Reply single = run(0xD1, {"3", "000000000000", "1"});
  device.completeUpload(single.upload, columnImage(1, 1, 'c'));
  // Data that does not end on an image boundary changes nothing.
  const Reply broken = run(0xD1, {"1", "000000000000", "0"});
  // The header announces 20 bytes and only 10 arrive. Image 1 must keep its old content, which the
  // check for 'a' below confirms.
  device.completeUpload(broken.upload, columnImage(2, 1, 'z').substr(0, 10));
  device.inspect([](DeviceState& s) {
    auto& nv = s.images["NV"];
    ASSERT_EQ(nv.size(), 3u);
    EXPECT_EQ(nv[1], columnImage(2, 1, 'a'));
    EXPECT_EQ(nv[2], columnImage(1, 2, 'b'));
    EXPECT_EQ(nv[3], columnImage(1, 1, 'c'));
  });
}

// Setting the time does not stop the clock: it runs on from the new value with the fixture's
// clock, so 60 seconds later it shows 18:31:05.
TEST_F(DeviceTest, SetDateTimeMovesTheDeviceClock) {
  ASSERT_TRUE(ok(0xBF, {"24.12.2026 18:30:05"}));
  EXPECT_EQ(answer(0x92, {"DATETIME"}), "24.12.2026 18:30:05\r\n");
  clock += 60;
  EXPECT_EQ(answer(0x92, {"DATETIME"}), "24.12.2026 18:31:05\r\n");
}

TEST_F(DeviceTest, SettingsAppearOnTheNextReceipt) {
  ASSERT_TRUE(ok(0xBC, {"", "1", "My Shop"}));
  ASSERT_TRUE(ok(0xC2, {"Thank you"}));
  ASSERT_TRUE(ok(0xC9, {"INV-77"}));
  cashReceipt("1.00");
  EXPECT_NE(paper.find("My Shop"), std::string::npos);
  EXPECT_NE(paper.find("Thank you"), std::string::npos);
  EXPECT_NE(paper.find("Invoice: INV-77"), std::string::npos);
  // Drops the first receipt's paper, which contains the invoice number, so that the search below
  // sees only the second receipt.
  paper.clear();
  cashReceipt("1.00");
  EXPECT_EQ(paper.find("INV-77"), std::string::npos) << "identifiers belong to one receipt only";
}

struct ScaledCase {
  const char* text;
  int decimals;
  bool valid;
  // Expected result, scaled by 10 to the power of decimals: "2.5" with 2 decimals is 250. Compared
  // only when valid is true.
  int64_t value;
};

// Surplus digits are rounded, with halves away from zero: 1.005 gives 101 and -1.005 gives -101.
// The last two cases mark the upper limit, where 10000000000.00 still passes and one cent more is
// refused. Spaces, commas and exponents make a text invalid.
TEST(FieldReaderTest, ParsesDecimalTexts) {
  const ScaledCase cases[] = {
      {"10", 2, true, 1000},
      {"2.5", 2, true, 250},
      {"-0.10", 2, true, -10},
      {"+1.0000", 4, true, 10000},
      {"1.005", 2, true, 101},
      {"-1.005", 2, true, -101},
      {"0.0049", 2, true, 0},
      {"12", 0, true, 12},
      {".5", 2, true, 50},
      {"", 2, false, 0},
      {"-", 2, false, 0},
      {"1,50", 2, false, 0},
      {"1.2.3", 2, false, 0},
      {"1e3", 2, false, 0},
      {" 1", 2, false, 0},
      {"99999999999999999999", 2, false, 0},
      {"10000000000.01", 2, false, 0},
      {"10000000000.00", 2, true, 1000000000000},
  };
  for (const ScaledCase& c : cases) {
    int64_t value = 0;
    EXPECT_EQ(parseScaled(c.text, c.decimals, value), c.valid) << c.text;
    if (c.valid) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
  // A value smaller than one unit needs zeros filled in and must still keep its sign.
  EXPECT_EQ(formatScaled(-5, 2), "-0.05");
  EXPECT_EQ(formatScaled(123456, 3), "123.456");
  // -15 * 1 / 10 is -1.5, which becomes -2; plain integer division would give -1.
  EXPECT_EQ(mulDiv(-15, 1, 10), -2) << "halves round away from zero";
  // A result out of range is reported as a DeviceRefusal and does not wrap around.
  EXPECT_THROW(mulDiv(kMaxAmount, kMaxAmount, 1), DeviceRefusal);
}

// 45 characters wrap into 40 and 5. "left" and "right" are set 31 spaces apart to fill the width.
// 38 + 5 characters do not fit in 40, so the amount moves to a line of its own, aligned right.
// "mid" gets (40 - 3) / 2 = 18 spaces, rounded down, and nothing after it.
TEST(PaperTest, WrapsAndAlignsAtTheWidth) {
  Paper p(40);
  p.line(std::string(45, 'x')).pair("left", "right").pair(std::string(38, 'l'), "12.00").center("mid");
  EXPECT_EQ(p.text(), std::string(40, 'x') + "\n" + std::string(5, 'x') + "\n" + "left" + std::string(31, ' ') +
                          "right\n" + std::string(38, 'l') + "\n" + std::string(35, ' ') + "12.00\n" +
                          std::string(18, ' ') + "mid\n");
}

// The two code pages put the accented letters at different byte values, so text is converted for
// the link and back again. ASCII characters keep their values, and these letters must survive the
// round trip unchanged.
TEST(CodePageTest, SerialTextRoundTripsAndShowsAsUtf8) {
  const std::string win1250 = "\x8A\xE1\xE8\xFC ok";  // S-caron a-acute c-caron u-umlaut
  EXPECT_EQ(cp1250ToCp852(win1250), "\xE6\xA0\x9F\x81 ok");
  EXPECT_EQ(cp852ToCp1250(cp1250ToCp852(win1250)), win1250);
  EXPECT_EQ(cp1250ToUtf8(win1250 + "\x80"), "Šáčü ok€");
  // The euro sign has no code page 852 counterpart: it crosses the serial link unchanged.
  EXPECT_EQ(cp1250ToCp852("\x80"), "\x80");
}

}  // namespace
}  // namespace kasolink::sim
