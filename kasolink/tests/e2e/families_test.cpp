// Every export family through the library on the real simulator: each row brings the device into
// a starting state, runs a short sequence of exports and expects their return codes (the device's
// own refusals included) and the lines the simulator prints.
#include <functional>
#include <limits>

#include "e2e/sim_link.h"

namespace kasolink::e2e {
namespace {

// Where a row starts.
enum class Start {
  // The order of these values matters, because reach() compares them with >=. For this one it
  // makes no calls at all, though the test body has already started the simulator.
  Fresh,          // a new device
  DayBegun,       // the selling day begun
  ItemSold,       // and a receipt open with one item of 10.00 (VAT A) sold
  ReceiptClosed,  // and that receipt paid in cash and closed (receipt number 1)
};

// One table row. The rows are built when the suites are instantiated, long before a simulator
// runs, so the exports are wrapped in a function that the test body calls once the device is in
// its starting state.
struct FamilyCase {
  const char* name;
  Start start;
  std::function<std::vector<int>()> calls;
  // The whole vector is compared, so a row needs exactly one code for each export listed in its
  // codes() call, refused ones included.
  std::vector<int> expected;       // return codes in call order
  // Searched once, after the last call, so a text may come from any step of the row or from
  // reach(). An empty list checks the codes alone.
  std::vector<std::string> paper;  // texts the paper must show afterwards
};

// GoogleTest finds this by argument-dependent lookup when it describes a parameter. Without it the
// struct would be shown as a dump of its raw bytes.
void PrintTo(const FamilyCase& c, std::ostream* os) { *os << c.name; }

class FamilyTest : public SimLinkTest, public ::testing::WithParamInterface<FamilyCase> {
 protected:
  // The stages add up: a later state passes the tests of the earlier ones too. ReceiptClosed
  // passes all three and makes 1 + 2 + 2 = 5 calls, while Fresh passes none. A new state must
  // therefore take its place in the enum's order, or it would run or skip the wrong stages.
  void reach(Start state) {
    std::vector<int> rcs;
    if (state >= Start::DayBegun) rcs.push_back(sellingDayBegin(1, 0));
    // The second argument is the row number within the receipt. Rows 1 and 2 are used up here, so
    // the calls of an ItemSold case go on with row 3, and those of a case that opens its own
    // receipt start again at 1.
    if (state >= Start::ItemSold) {
      rcs.push_back(paragonBegin(1, 1, 0, 0, 0, 0, 0));
      rcs.push_back(itemSale(1, 2, "Zbozi", 10.00, 'A', 1.0, 10.00, "ks"));
    }
    if (state >= Start::ReceiptClosed) {
      // Pays the exact price of the item, 10.00. The close that follows depends on it, as the
      // CloseUnpaid row shows: paragonEnd on an unpaid receipt gets 24.
      rcs.push_back(payment(1, 3, 1, 10.00, 0.0, 0.0, "Hotovost"));
      rcs.push_back(paragonEnd(1, 4, 0));
    }
    // Compares with as many zeros as there were calls, so a failure shows by its position which
    // step was refused. For Fresh both vectors are empty and equal.
    ASSERT_EQ(rcs, std::vector<int>(rcs.size(), 0));
  }
};

// The order is fixed: the simulator must run before reach() can send anything, and the row's own
// calls come after the state they build on. The paper is read last, when all documents of the row
// have been printed.
TEST_P(FamilyTest, CodesAndPaper) {
  const FamilyCase& c = GetParam();
  start();
  // Gives each row the same setting to start from, since TwoLineNamesArriveWidened switches it on
  // and does not switch it back. It comes before reach(), whose item sale would otherwise be sent
  // under whatever setting was in force.
  setAutoTwoLineItem(0);
  reach(c.start);
  // A non-fatal check, so the texts are still searched for when a code differs, and one run shows
  // both the codes and the paper.
  EXPECT_EQ(c.calls(), c.expected);
  for (const std::string& text : c.paper) EXPECT_TRUE(paperShows(text)) << text << " missing in\n" << paper();
}

// Turns the row's name into the last part of the test name, as in
// ReceiptLifecycle/FamilyTest.CodesAndPaper/RepeatParagon. GoogleTest requires such names to be
// unique within a suite and free of spaces and punctuation.
auto caseName = [](const auto& info) { return std::string(info.param.name); };

// The reprint rows start from ReceiptClosed because they need an issued receipt. That state leaves
// just receipt number 1, so printIssuedParagon finds 1 and answers 31 for number 9.
INSTANTIATE_TEST_SUITE_P(ReceiptLifecycle, FamilyTest,
                         ::testing::Values(FamilyCase{"DestroyParagon",
                                                      Start::ItemSold,
                                                      [] { return codes({destroyParagon(1, 3, "Chyba")}); },
                                                      {0},
                                                      {"CANCELLED RECEIPT", "CANCELLED: Chyba"}},
                                           FamilyCase{"RepeatParagon",
                                                      Start::ReceiptClosed,
                                                      [] { return codes({repeatParagon(1)}); },
                                                      {0},
                                                      {"*** COPY ***"}},
                                           FamilyCase{"PrintIssuedParagon",
                                                      Start::ReceiptClosed,
                                                      [] { return codes({printIssuedParagon(1, 1, "")}); },
                                                      {0},
                                                      {"*** COPY ***"}},
                                           FamilyCase{"PrintIssuedParagonUnknownNumber",
                                                      Start::ReceiptClosed,
                                                      [] { return codes({printIssuedParagon(1, 9, "")}); },
                                                      {31},
                                                      {}},
                                           FamilyCase{"PrintJobCancelAndConfirmNote",
                                                      Start::Fresh,
                                                      [] {
                                                        // The elements of a braced list are evaluated from
                                                        // left to right, which a plain argument list would
                                                        // not guarantee. All multi-call rows rely on this to
                                                        // send their exports in the written order.
                                                        return codes({printJobCancel(1), confirmNote(1)});
                                                      },
                                                      {0, 0},
                                                      {}}),
                         caseName);

// These rows add a line of another kind to the open receipt, then either pay and close it or
// cancel it. Cancelling avoids having to work out the new total, and the printed line stays on the
// paper to be found.
INSTANTIATE_TEST_SUITE_P(
    Items, FamilyTest,
    ::testing::Values(
        FamilyCase{"ItemVoid",
                   Start::ItemSold,
                   [] {
                     // Voiding 4.00 of the 10.00 sold leaves 10.00 - 4.00 = 6.00, the amount paid
                     // here. The payment has to follow the voided amount if that is changed,
                     // otherwise the closing code is no longer sure to be 0.
                     return codes({itemVoid(1, 3, "Zbozi", 4.00, 'A', 1.0, 4.00, "ks", "1"),
                                   payment(1, 4, 1, 6.00, 0.0, 0.0, "Hotovost"), paragonEnd(1, 5, 0)});
                   },
                   {0, 0, 0},
                   {"VOID Zbozi"}},
        FamilyCase{
            "ItemReturn",
            Start::ItemSold,
            [] {
              return codes({itemReturn(1, 3, "Vraceno", 3.00, 'A', 1.0, 3.00, "ks", "7"), destroyParagon(1, 4, "x")});
            },
            {0, 0},
            {"RETURN Vraceno"}},
        FamilyCase{"ItemNegative",
                   Start::ItemSold,
                   [] {
                     return codes({itemNegative(1, 3, "Obal", 1.00, 'A', 1.0, 1.00, "ks"), destroyParagon(1, 4, "x")});
                   },
                   {0, 0},
                   {"Obal"}},
        FamilyCase{"TwoLineNamesArriveWidened",
                   Start::DayBegun,
                   [] {
                     // Must come before the sale whose name it affects, which is why the row
                     // starts at DayBegun and sells its own item. It stands outside codes(), so
                     // its result is not among the three expected. The expected text is the 6
                     // letters of the name plus 34 spaces, 40 characters in all.
                     setAutoTwoLineItem(1);
                     return codes({paragonBegin(1, 1, 0, 0, 0, 0, 0),
                                   itemSale(1, 2, "Siroke", 1.00, 'A', 1.0, 1.00, "ks"), destroyParagon(1, 3, "x")});
                   },
                   {0, 0, 0},
                   {std::string("Siroke") + std::string(34, ' ')}}),
    caseName);

INSTANTIATE_TEST_SUITE_P(
    Discounts, FamilyTest,
    ::testing::Values(
        FamilyCase{"ItemDiscount2",
                   Start::ItemSold,
                   [] {
                     // Here the argument after the name is 1 and both amounts are 1.00. The next
                     // row passes 0 there with 10.0 and 5.00, and is refused with 12, the code
                     // that LineTotalMismatch gets for a sale whose total does not fit.
                     return codes({itemDiscount2(1, 3, "Sleva2", 1, 1.00, 'A', 1.00), destroyParagon(1, 4, "x")});
                   },
                   {0, 0},
                   {"Sleva2"}},
        FamilyCase{"ItemDiscount2WrongTotal",
                   Start::ItemSold,
                   [] { return codes({itemDiscount2(1, 3, "Sleva2", 0, 10.0, 'A', 5.00)}); },
                   {12},
                   {}},
        FamilyCase{"SubTotal",
                   Start::ItemSold,
                   [] {
                     // The paper is searched after the cancellation, so the row also relies on the
                     // subtotal line staying printed when its receipt is cancelled.
                     return codes({subTotal(1, 3, "", 0), destroyParagon(1, 4, "x")});
                   },
                   {0, 0},
                   {"SUBTOTAL"}},
        FamilyCase{"SubTotalDiscount2",
                   Start::ItemSold,
                   [] {
                     return codes({subTotalDiscount2(1, 3, "Akce", 1, 2.00, 2.00, 'A'), destroyParagon(1, 4, "x")});
                   },
                   {0, 0},
                   {"Akce"}}),
    caseName);

INSTANTIATE_TEST_SUITE_P(
    Payments, FamilyTest,
    ::testing::Values(FamilyCase{"Payment1WithRateMark",
                                 Start::ItemSold,
                                 [] {
                                   return codes({payment1(1, 3, 1, 10.00, 0.0, 0.0, "Hotovost"), paragonEnd(1, 4, 0)});
                                 },
                                 {0, 0},
                                 {"Cash Hotovost"}},
                      FamilyCase{"DepositAndWithdrawal",
                                 Start::DayBegun,
                                 [] {
                                   // The fourth argument chooses the direction, 0 for a deposit
                                   // and 1 for a withdrawal. The _int form takes hundredths, so
                                   // 2500 is printed as 25.00. The deposit of 100.00 has to come
                                   // first: in the next row a withdrawal of just 1.00 from a
                                   // drawer with no deposit is refused with 30.
                                   return codes({depositeInDrawer(1, 1, "Vklad", 0, 100.00, 1),
                                                 depositeInDrawer_int(1, 1, "Vyber", 1, 2500, 1)});
                                 },
                                 {0, 0},
                                 {"DEPOSIT", "WITHDRAWAL", "25.00"}},
                      FamilyCase{"WithdrawalAboveDrawer",
                                 Start::DayBegun,
                                 [] { return codes({depositeInDrawer(1, 1, "Vyber", 1, 1.00, 1)}); },
                                 {30},
                                 {}},
                      // Type 2 (card) gives no change until setPaymentType allows overpayment.
                      FamilyCase{"OverpaymentFlagReachesDevice",
                                 Start::ItemSold,
                                 [] {
                                   // The same payment, 20.00 handed over for 10.00, is sent twice.
                                   // The first gets 25, and its receipt is cancelled so that a new
                                   // one can start at row 1. After the flag is set the second is
                                   // accepted, so the change line comes from the second receipt.
                                   return codes({payment(1, 3, 2, 10.00, 20.00, 0.0, "Karta"),
                                                 destroyParagon(1, 4, "x"), setPaymentType(1, 2, 0.01, true),
                                                 paragonBegin(1, 1, 0, 0, 0, 0, 0),
                                                 itemSale(1, 2, "Zbozi", 10.00, 'A', 1.0, 10.00, "ks"),
                                                 payment(1, 3, 2, 10.00, 20.00, 0.0, "Karta"), paragonEnd(1, 4, 0)});
                                 },
                                 {25, 0, 0, 0, 0, 0, 0},
                                 {"CHANGE"}},
                      FamilyCase{"NamedPaymentType",
                                 Start::DayBegun,
                                 [] {
                                   // The payment refers to the type by its number, 5, so the setup
                                   // has to precede it; number 9 in UnknownPaymentType is refused
                                   // with 26. The name is handed to the setup call alone, which
                                   // makes its appearance on the paper proof that the device
                                   // stored it.
                                   return codes({setPaymentType2(1, "Stravenky", 5, 0.01, false),
                                                 paragonBegin(1, 1, 0, 0, 0, 0, 0),
                                                 itemSale(1, 2, "Zbozi", 10.00, 'A', 1.0, 10.00, "ks"),
                                                 payment(1, 3, 5, 10.00, 0.0, 0.0, ""), paragonEnd(1, 4, 0)});
                                 },
                                 {0, 0, 0, 0, 0},
                                 {"Stravenky"}}),
    caseName);

INSTANTIATE_TEST_SUITE_P(
    SpecialDocuments, FamilyTest,
    ::testing::Values(FamilyCase{"IdentifiersPrintedOnNextReceipt",
                                 Start::DayBegun,
                                 [] {
                                   // Seven identifier calls go out before paragonBegin and are
                                   // accepted with no receipt open, then four calls make the
                                   // receipt: 7 + 4 = 11 expected zeros. Each of the seven has its
                                   // own text in the paper list, so an added identifier needs both
                                   // a further zero and a text.
                                   return codes({setInvoiceNumber(1, "FA-7"), setClientID(1, "CZ123", 1),
                                                 setTransactionID(1, "T9"), setSellerID(1, "S1", 'A'),
                                                 Popis0DPH(1, 'X'), opravaDokladu(1, "E1"), setV48(1, "", 5),
                                                 paragonBegin(1, 1, 0, 0, 0, 0, 0),
                                                 itemSale(1, 2, "Zbozi", 10.00, 'A', 1.0, 10.00, "ks"),
                                                 payment(1, 3, 1, 10.00, 0.0, 0.0, "Hotovost"), paragonEnd(1, 4, 0)});
                                 },
                                 std::vector<int>(11, 0),
                                 {"Invoice: FA-7", "Client: CZ123 (1)", "Transaction: T9", "Seller: S1 (A)",
                                  "0% VAT: X", "Correction of: E1", "V48: 5"}},
                      FamilyCase{"VoucherAndDownPaymentStrForms",
                                 Start::ItemSold,
                                 [] {
                                   // The voucher and the down payment reduce what is left to pay:
                                   // 10.00 - 2.00 - 3.00 = 5.00. Neither call takes a row number,
                                   // so the payment continues with row 3, straight after the item.
                                   // The _str forms take the amounts and the VAT letter as text.
                                   return codes({redeemVoucher_str(1, "Poukaz", "2.00", "A", "2.00", "V1"),
                                                 deductDownPayment_str(1, "Zaloha", "3.00", "A", "3.00"),
                                                 payment(1, 3, 1, 5.00, 0.0, 0.0, "Hotovost"), paragonEnd(1, 4, 0)});
                                 },
                                 {0, 0, 0, 0},
                                 {"VOUCHER Poukaz", "DOWN PAYMENT Zaloha"}},
                      FamilyCase{"VoucherWithoutReceipt",
                                 Start::DayBegun,
                                 [] { return codes({redeemVoucher(1, "Poukaz", 2.00, 'A', 2.00, "V1")}); },
                                 {22},
                                 {}}),
    caseName);

// The device's state checks reach the host as its refusal codes.
INSTANTIATE_TEST_SUITE_P(
    Refusals, FamilyTest,
    ::testing::Values(
        FamilyCase{
            "ReceiptWithoutDay", Start::Fresh, [] { return codes({paragonBegin(1, 1, 0, 0, 0, 0, 0)}); }, {20}, {}},
        FamilyCase{"DayTwice", Start::DayBegun, [] { return codes({sellingDayBegin(1, 0)}); }, {21}, {}},
        FamilyCase{"ItemWithoutReceipt",
                   Start::DayBegun,
                   [] { return codes({itemSale(1, 1, "X", 1.00, 'A', 1.0, 1.00, "ks")}); },
                   {22},
                   {}},
        FamilyCase{"CloseUnpaid", Start::ItemSold, [] { return codes({paragonEnd(1, 3, 0)}); }, {24}, {}},
        FamilyCase{"UnknownPaymentType",
                   Start::ItemSold,
                   [] { return codes({payment(1, 3, 9, 10.00, 0.0, 0.0, "")}); },
                   {26},
                   {}},
        FamilyCase{"VatLetterWithoutRate",
                   Start::ItemSold,
                   [] { return codes({itemSale(1, 3, "X", 1.00, 'F', 1.0, 1.00, "ks")}); },
                   {13},
                   {}},
        FamilyCase{"LineTotalMismatch",
                   Start::ItemSold,
                   [] { return codes({itemSale(1, 3, "X", 3.00, 'A', 2.0, 1.00, "ks")}); },
                   {12},
                   {}},
        FamilyCase{
            "NanAmount",
            Start::ItemSold,
            [] { return codes({itemSale(1, 3, "X", std::numeric_limits<double>::quiet_NaN(), 'A', 1.0, 1.00, "ks")}); },
            {10},
            {}}),
    caseName);

}  // namespace
}  // namespace kasolink::e2e
