// Receipts sold through the library on the real simulator: the totals, change and payment lines
// the simulator prints match what was sent, and the two reading exports hand the same receipt
// and the journal back.
#include <functional>

#include "e2e/sim_link.h"

namespace kasolink::e2e {
namespace {

// The calls sit in a function because the rows are built when the tests are registered, before a
// simulator runs. The test body invokes `sell` only after start() has opened the link.
struct ReceiptCase {
  const char* name;
  std::function<std::vector<int>()> sell;                     // every call must return 0
  const char* total;                                          // "TOTAL EUR" on the paper
  const char* change;                                         // "CHANGE" on the paper, "" when none is printed
  std::vector<std::pair<std::string, std::string>> payments;  // paper label, tendered amount
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name on a
// failure. Without it the struct would be shown as raw bytes.
void PrintTo(const ReceiptCase& c, std::ostream* os) { *os << c.name; }

class ReceiptTotalsTest : public SimLinkTest, public ::testing::WithParamInterface<ReceiptCase> {};

TEST_P(ReceiptTotalsTest, PaperTotalsMatchItemsAndPayments) {
  const ReceiptCase& c = GetParam();
  start();
  // The calls run in order and a refusal does not stop the later ones. Comparing with a zero
  // vector of the same length makes a failure print the whole list, so the position of the refused
  // call is visible.
  const std::vector<int> rcs = c.sell();
  EXPECT_EQ(rcs, std::vector<int>(rcs.size(), 0));
  // This waits up to five seconds for the printed text before paper() is read. It is an ASSERT
  // because the amounts below mean nothing when no receipt was printed.
  ASSERT_TRUE(paperShows("Receipt ID")) << paper();
  const std::string receipt = lastReceipt(paper());
  EXPECT_EQ(amountAfter(receipt, "TOTAL EUR"), c.total) << receipt;
  // amountAfter gives "" when no line begins with the label, so an expected "" means that the
  // CHANGE line must be absent, not that it is zero.
  EXPECT_EQ(amountAfter(receipt, "CHANGE"), c.change) << receipt;
  // Only the first line beginning with the label is read, so each label carries the payment's own
  // text and must be unique within the receipt.
  for (const auto& [label, amount] : c.payments) EXPECT_EQ(amountAfter(receipt, label), amount) << receipt;
}

// Item totals are quantity x unit price; a 10 % discount on 2.00 is 0.20.
INSTANTIATE_TEST_SUITE_P(
    Sales, ReceiptTotalsTest,
    ::testing::Values(ReceiptCase{"ThreeItemsDiscountTwoPayments",
                                  [] {
                                    // The items give 2.49 + 1.78 + 2.00 = 6.27, and 10 % off the
                                    // last one leaves 6.07. The card takes 4.00, so 2.07 is due in
                                    // cash; 5.00 tendered returns 2.93. The paper shows the
                                    // tendered 5.00, not the 2.07.
                                    return codes({sellingDayBegin(1, 0), paragonBegin(1, 1, 0, 0, 0, 0, 0),
                                                  itemSale(1, 2,
                                                           "Chl\xE9"
                                                           "b",
                                                           2.49, 'A', 1.0, 2.49, "ks"),
                                                  itemSale(1, 3, "Mleko", 1.78, 'B', 2.0, 0.89, "ks"),
                                                  itemSale(1, 4, "Jablka", 2.00, 'C', 1.25, 1.60, "kg"),
                                                  itemDiscount(1, 5, "Sleva", 0, 10.0, ' '),
                                                  payment(1, 6, 2, 4.00, 0.0, 0.0, "Karta"),
                                                  payment(1, 7, 1, 2.07, 5.00, 0.0, "Hotovost"), paragonEnd(1, 8, 0)});
                                  },
                                  "6.07",
                                  "2.93",
                                  {{"Card Karta", "4.00"}, {"Cash Hotovost", "5.00"}}},
                      ReceiptCase{"IntAndStrForms",
                                  [] {
                                    // The _int forms take scaled whole numbers: 700 is 7.00, which
                                    // matches 2.000 pieces at 3.5000. With 3.000 at 0.50 the sum
                                    // is 8.50. The discount here is an amount, 50 for 0.50, not a
                                    // percentage, which leaves 8.00; 20.00 tendered returns 12.00.
                                    return codes({sellingDayBegin(1, 0), paragonBegin(1, 1, 0, 0, 0, 0, 0),
                                                  itemSale_int(1, 2, "Syr", 700, "A", 2000, 35000, "ks"),
                                                  itemSale_str(1, 3, "Pivo", "1.50", "B", "3.000", "0.50", "ks"),
                                                  itemDiscount_int(1, 4, "Sleva", 1, 50, " "),
                                                  payment_int(1, 5, 1, 800, 2000, 0, "Hotovost"), paragonEnd(1, 6, 0)});
                                  },
                                  "8.00",
                                  "12.00",
                                  {{"Cash Hotovost", "20.00"}}},
                      ReceiptCase{"SubtotalDiscountVoidAndExactCash",
                                  [] {
                                    // The two items make 20.00, the void takes back one of the two
                                    // pieces at 5.00, and the subtotal discount of 1.50 leaves
                                    // 13.50. The tendered amount is passed as 0, and the paper
                                    // then shows the payment itself with no change line.
                                    return codes({sellingDayBegin(1, 0), paragonBegin(1, 1, 0, 0, 0, 0, 0),
                                                  itemSale(1, 2, "Kava", 10.00, 'A', 2.0, 5.00, "ks"),
                                                  itemSale(1, 3, "Caj", 10.00, 'B', 1.0, 10.00, "ks"),
                                                  itemVoid(1, 4, "Kava", 5.00, 'A', 1.0, 5.00, "ks", ""),
                                                  subTotal(1, 5, "", 0), subTotalDiscount(1, 6, "Akce", 1, 1.50, 'B'),
                                                  payment_str(1, 7, 1, "13.50", "0", "0", "Hotovost"),
                                                  paragonEnd(1, 8, 0)});
                                  },
                                  "13.50",
                                  "",
                                  {{"Cash Hotovost", "13.50"}}},
                      ReceiptCase{"VoucherDownPaymentAndPayment2",
                                  [] {
                                    // 50.00 less the voucher's 10.00 and the down payment's 15.00
                                    // leaves 25.00 for the card. Those two deductions take no
                                    // running number, so payment2 carries 3, directly after the
                                    // item's 2.
                                    return codes({sellingDayBegin(1, 0), paragonBegin(1, 1, 0, 0, 0, 0, 0),
                                                  itemSale(1, 2, "Boty", 50.00, 'A', 1.0, 50.00, "par"),
                                                  redeemVoucher(1, "Poukaz", 10.00, 'A', 10.00, "V-17"),
                                                  deductDownPayment(1, "Zaloha", 15.00, 'A', 15.00),
                                                  payment2(1, 3, 2, 25.00, 0.0, 0.0, "Karta", 25.00),
                                                  paragonEnd(1, 4, 0)});
                                  },
                                  "25.00",
                                  "",
                                  {{"Card Karta", "25.00"}}}),
    [](const auto& info) { return std::string(info.param.name); });

class ReadBackTest : public SimLinkTest {
 protected:
  // Sells one receipt of a single item named `name`, paid exactly in cash.
  void sell(const char* name, double price) {
    // The quantity is 1.0, so the same price serves as item total, unit price and payment. The
    // selling day is left to the caller, which must open it once before the first sale.
    const std::vector<int> rcs =
        codes({paragonBegin(1, 1, 0, 0, 0, 0, 0), itemSale(1, 2, name, price, 'A', 1.0, price, "ks"),
               payment(1, 3, 1, price, 0.0, 0.0, "Hotovost"), paragonEnd(1, 4, 0)});
    // ASSERT needs a function returning void, and on failure it leaves only this helper; the
    // calling test goes on.
    ASSERT_EQ(rcs, std::vector<int>(rcs.size(), 0));
  }
};

TEST_F(ReadBackTest, LastReceiptAndJournalComeBackWithTheirBytes) {
  start();
  ASSERT_EQ(sellingDayBegin(1, 0), 0);
  // The literal is split after \xE9 because a hex escape takes in every hex digit that follows,
  // and the "b" would otherwise become part of it.
  sell(
      "Chl\xE9"
      "b \x9E"
      "itn\xFD",
      2.49);  // Windows-1250 on the wire and in the answers
  sell("Rohlik", 0.10);
  ASSERT_TRUE(paperShows("Rohlik"));
  Result last, journal;
  ASSERT_EQ(getLastParagonResultObject(1, last.object), 0);
  EXPECT_NE(last.bytes().find("Rohlik"), std::string::npos) << last.bytes();
  // "itn" is the plain ASCII part of the first item's name, so the check does not depend on the
  // code page.
  EXPECT_EQ(last.bytes().find("itn"), std::string::npos) << "only the last receipt";
  EXPECT_EQ(amountAfter(last.bytes(), "TOTAL EUR"), "0.10");
  ASSERT_EQ(getJournal_ResultObject(1, journal.object), 0);
  EXPECT_NE(journal.bytes().find("Chl\xE9"
                                 "b \x9E"
                                 "itn\xFD"),
            std::string::npos)
      << journal.bytes();
  EXPECT_NE(journal.bytes().find(last.bytes()), std::string::npos) << "the journal holds the last receipt";
  // The simulator prints in UTF-8 what it received in Windows-1250.
  EXPECT_NE(paper().find("Chléb žitný"), std::string::npos);

  // Both call-log lines come after the answers and carry them.
  const std::string log = callLog();
  // The logged length counts the answer's bytes, and the answer follows unchanged on the next
  // line. The expected text is therefore built from the result object itself.
  const std::string lastLine =
      "getLastParagonResultObject (" + std::to_string(last.bytes().size()) + " bytes)\n" + last.bytes() + "\n";
  EXPECT_NE(log.find(lastLine), std::string::npos) << log;
  EXPECT_NE(log.find("getJournal device 1, result " + journal.bytes() + "\n"), std::string::npos);
}

// An empty device is not an error: both reads return 0 with a length of 0, and the log still gets
// its line, followed by an empty answer.
TEST_F(ReadBackTest, NoReceiptYetGivesEmptyAnswers) {
  start();
  Result last, journal;
  ASSERT_EQ(getLastParagonResultObject(1, last.object), 0);
  EXPECT_EQ(getResultObjectLength(last.object), 0);
  ASSERT_EQ(getJournal_ResultObject(1, journal.object), 0);
  EXPECT_EQ(getResultObjectLength(journal.object), 0);
  EXPECT_NE(callLog().find("getLastParagonResultObject (0 bytes)\n\n"), std::string::npos) << callLog();
}

TEST_F(ReadBackTest, LongJournalSpansManyBlocks) {
  start();
  ASSERT_EQ(sellingDayBegin(1, 0), 0);
  for (int i = 0; i < 12; ++i) sell("Polozka s dlouhym nazvem", 1.00);
  Result journal;
  ASSERT_EQ(getJournal_ResultObject(1, journal.object), 0);
  // The bound is 2048 bytes, which twelve receipts pass once they average about 171 bytes each.
  // Shorter item names or fewer sales could drop the journal below it.
  EXPECT_GT(journal.bytes().size(), 256u * 8) << "an answer of many blocks";
  size_t receipts = 0;
  // Each search resumes one character past the last hit, so the loop ends at npos. The count
  // relies on "Receipt ID" appearing once per receipt.
  for (size_t at = journal.bytes().find("Receipt ID"); at != std::string::npos;
       at = journal.bytes().find("Receipt ID", at + 1))
    ++receipts;
  EXPECT_EQ(receipts, 12u);
}

}  // namespace
}  // namespace kasolink::e2e
