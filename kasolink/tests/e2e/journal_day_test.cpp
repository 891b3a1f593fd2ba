// The journal of a selling day with a hundred receipts read back from the real simulator in every
// form of every journal export, and compared with what the simulator printed: each receipt saved
// to a file by its number is the receipt on the paper, the whole journal is all of them, and the
// structured rows agree across the queries and forms. Over the serial link the answers come back
// converted to Windows-1250, streamed to files block by block as in memory.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "e2e/sim_link.h"

namespace kasolink::e2e {
namespace {

constexpr int kReceipts = 100;

std::string spaced(std::string s) {
  std::replace(s.begin(), s.end(), '\0', ' ');
  return s;
}

std::string semicolons(std::string s) {
  std::replace(s.begin(), s.end(), '\0', ';');
  return s;
}

std::string serial(int receipt) {
  char text[16];
  std::snprintf(text, sizeof text, "0001-%04d", receipt);
  return text;
}

size_t count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class JournalDayTest : public SimLinkTest {
 protected:
  // A selling day of `receipts` receipts, each of two items named after its number, paid in cash.
  void sellDay(int receipts, const std::string& namePrefix) {
    ASSERT_EQ(sellingDayBegin(1, 0), 0);
    for (int i = 1; i <= receipts; ++i) {
      const double price = i * 0.25;
      const std::string name = namePrefix + std::to_string(i);
      const std::vector<int> rcs =
          codes({paragonBegin(1, 1, 0, 0, 0, 0, 0), itemSale(1, 2, name.c_str(), price, 'A', 1.0, price, "ks"),
                 itemSale(1, 3, "Taska", 0.10, 'B', 1.0, 0.10, "ks"),
                 payment(1, 4, 1, price + 0.10, 0.0, 0.0, "Hotovost"), paragonEnd(1, 5, 0)});
      ASSERT_EQ(rcs, std::vector<int>(rcs.size(), 0)) << "receipt " << i;
    }
  }
  std::string file(const std::string& name) { return testkit::readFile(temp.file(name)); }
  std::string path(const std::string& name) { return temp.file(name); }
};

TEST_F(JournalDayTest, HundredReceiptsInEveryFormMatchThePaper) {
  start();
  const std::string dayFrom = getVariableStr(1, "DATE");
  sellDay(kReceipts, "Polozka ");
  const std::string dayTo = getVariableStr(1, "DATE");
  ASSERT_TRUE(paperShows("Polozka " + std::to_string(kReceipts)));

  // Each receipt by its number, to a file opened before the command; together they are the paper.
  std::string printed, journal;
  for (int i = 1; i <= kReceipts; ++i) {
    const std::string name = "receipt" + std::to_string(i);
    ASSERT_EQ(
        i % 2 ? saveJournalToFile(1, 'P', i, path(name).c_str()) : saveJournalToFile_str(1, "P", i, path(name).c_str()),
        0);
    const std::string receipt = file(name);
    ASSERT_NE(receipt.find("Polozka " + std::to_string(i) + " "), std::string::npos) << receipt;
    journal += receipt;
    printed += receipt + "\n";  // the simulator ends each printed document with a line break
  }
  EXPECT_EQ(paper(), printed) << "the paper is the hundred receipts, in order";

  // The whole journal, in every form.
  std::string buffer(journal.size() + 100, 'x');
  ASSERT_EQ(getJournal(1, buffer.data(), static_cast<int>(buffer.size())), 0);
  EXPECT_TRUE(buffer.substr(0, journal.size()) == journal);
  EXPECT_EQ(buffer.substr(journal.size()), std::string(100, 'x'));
  int length = 0;
  std::string small(100, 'x');
  EXPECT_EQ(getJournal_str_count(1, small.data(), 100, &length), KASOLINK_ERR_BUFFER_TOO_SMALL);
  EXPECT_EQ(length, static_cast<int>(journal.size()));
  EXPECT_EQ(small, std::string(100, '\0'));
  Result whole;
  ASSERT_EQ(getJournal_ResultObject(1, whole.object), 0);
  EXPECT_TRUE(whole.bytes() == journal);
  ASSERT_EQ(getJournal_str_tofile(1, path("journal").c_str()), 0);
  EXPECT_TRUE(file("journal") == journal);
  ASSERT_EQ(saveJournalToFile(1, 'Z', 1, path("day1").c_str()), 0);
  EXPECT_TRUE(file("day1") == journal) << "the journal of selling day 1";

  // The structured rows: Z by number range (0x00 between fields) is the reference.
  std::string rows(256 * 1024, 'x');
  ASSERT_EQ(getJournalStructZ(1, 1, kReceipts, rows.data(), static_cast<int>(rows.size())), 0);
  Result z;
  ASSERT_EQ(getJournalStructZ_ResultObject(1, 1, kReceipts, z.object), 0);
  const std::string reference = z.bytes();
  EXPECT_EQ(count(reference, std::string("HEAD\0", 5)), static_cast<size_t>(kReceipts));
  EXPECT_NE(reference.find('\0'), std::string::npos);
  EXPECT_TRUE(rows.substr(0, reference.size()) == reference);
  ASSERT_EQ(getJournalStructZ_tofile(1, 1, kReceipts, path("z").c_str()), 0);
  EXPECT_TRUE(file("z") == reference);

  // Z1 by type and number range, D by type and dates: the same rows.
  Result z1;
  ASSERT_EQ(getJournalStructZ1_ResultObject(1, "P", 1, kReceipts, z1.object), 0);
  EXPECT_TRUE(z1.bytes() == reference);
  ASSERT_EQ(getJournalStructZ1(1, "P", 1, kReceipts, rows.data(), static_cast<int>(rows.size())), 0);
  EXPECT_TRUE(rows.substr(0, reference.size()) == reference);
  ASSERT_EQ(getJournalStructZ1_tofile(1, "P", 1, kReceipts, path("z1").c_str()), 0);
  EXPECT_TRUE(file("z1") == reference);
  std::string spacedRows(256 * 1024, 'x');
  ASSERT_EQ(
      getJournalStructD(1, 'P', dayFrom.c_str(), dayTo.c_str(), spacedRows.data(), static_cast<int>(spacedRows.size())),
      0);
  EXPECT_TRUE(spacedRows.substr(0, reference.size() + 1) == spaced(reference) + '\0');
  ASSERT_EQ(getJournalStructD_str(1, "P", dayFrom.c_str(), "", spacedRows.data(), static_cast<int>(spacedRows.size())),
            0);
  EXPECT_TRUE(spacedRows.substr(0, reference.size() + 1) == spaced(reference) + '\0');
  Result d, dStr;
  ASSERT_EQ(getJournalStructD_ResultObject(1, 'P', dayFrom.c_str(), dayTo.c_str(), d.object), 0);
  EXPECT_TRUE(d.bytes() == spaced(reference) + '\0');
  ASSERT_EQ(getJournalStructD_Str_ResultObject(1, "P", dayFrom.c_str(), dayTo.c_str(), dStr.object), 0);
  EXPECT_TRUE(dStr.bytes() == spaced(reference) + '\0');
  ASSERT_EQ(getJournalStructD_str_tofile(1, "P", dayFrom.c_str(), dayTo.c_str(), path("d").c_str()), 0);
  EXPECT_TRUE(file("d") == reference) << "files hold the answer unchanged";
  // D1: the same rows with ';' between fields; its file form sends the D query.
  ASSERT_EQ(getJournalStructD1(1, "P", dayFrom.c_str(), dayTo.c_str(), rows.data(), static_cast<int>(rows.size())), 0);
  EXPECT_TRUE(rows.substr(0, reference.size()) == semicolons(reference));
  Result d1;
  ASSERT_EQ(getJournalStructD1_ResultObject(1, "P", dayFrom.c_str(), dayTo.c_str(), d1.object), 0);
  EXPECT_TRUE(d1.bytes() == semicolons(reference));
  ASSERT_EQ(getJournalStructD1_tofile(1, "P", dayFrom.c_str(), dayTo.c_str(), path("d1").c_str()), 0);
  EXPECT_TRUE(file("d1") == reference);

  // U: each receipt by its serial; together they are the rows of the day, and each one's total is
  // the total on its paper.
  std::string bySerial;
  for (int i = 1; i <= kReceipts; ++i) {
    char one[2048];
    std::fill(std::begin(one), std::end(one), 'x');
    ASSERT_EQ(getJournalStructU(1, serial(i).c_str(), one, sizeof one), 0);
    const std::string receiptRows(one, std::find(one, one + sizeof one, 'x'));
    const std::string total = std::string("TOTAL\0", 6);
    const size_t at = receiptRows.find(total);
    ASSERT_NE(at, std::string::npos) << receiptRows;
    const std::string rowTotal = receiptRows.substr(at + 6, receiptRows.find('\n', at) - at - 6);
    const std::string receipt = file("receipt" + std::to_string(i));
    EXPECT_EQ(rowTotal, amountAfter(receipt, "TOTAL EUR")) << serial(i);
    bySerial += receiptRows;
  }
  EXPECT_TRUE(bySerial == reference);
  Result u;
  ASSERT_EQ(getJournalStructU_ResultObject(1, serial(50).c_str(), u.object), 0);
  ASSERT_EQ(getJournalStructU_tofile(1, serial(50).c_str(), path("u50").c_str()), 0);
  EXPECT_TRUE(file("u50") == u.bytes());
  EXPECT_NE(u.bytes().find(serial(50)), std::string::npos);
}

// Over the serial link answers come back in Windows-1250; the file forms convert block by block
// and must give the bytes the in-memory form gives.
TEST_F(JournalDayTest, SerialAnswersAreConvertedAlikeInEveryForm) {
  startSerial();
  sellDay(12,
          "Chl\xE9"
          "b \x9E"
          "itn\xFD ");
  Result whole;
  ASSERT_EQ(getJournal_ResultObject(1, whole.object), 0);
  const std::string journal = whole.bytes();
  EXPECT_EQ(count(journal,
                  "Chl\xE9"
                  "b \x9E"
                  "itn\xFD "),
            12u)
      << "Windows-1250 after the conversion";
  EXPECT_GT(journal.size(), 256u * 8) << "an answer of many blocks";
  ASSERT_EQ(getJournal_str_tofile(1, path("after").c_str()), 0);
  EXPECT_TRUE(file("after") == journal) << "file opened after the answer";
  ASSERT_EQ(saveJournalToFile(1, 'Z', 1, path("before").c_str()), 0);
  EXPECT_TRUE(file("before") == journal) << "file opened before the command";
  std::string buffer(journal.size(), 'x');
  ASSERT_EQ(getJournal(1, buffer.data(), static_cast<int>(buffer.size())), 0);
  EXPECT_TRUE(buffer == journal);
}

// A pseudo-terminal paced as a serial line (--baud) carries the same bytes, only later.
TEST_F(JournalDayTest, PacedSerialLineCarriesTheSameAnswers) {
  startSerial({"--baud", "1000000"});
  sellDay(2,
          "Chl\xE9"
          "b ");
  Result whole;
  ASSERT_EQ(getJournal_ResultObject(1, whole.object), 0);
  EXPECT_EQ(count(whole.bytes(),
                  "Chl\xE9"
                  "b "),
            2u);
  ASSERT_EQ(saveJournalToFile(1, 'Z', 1, path("paced").c_str()), 0);
  EXPECT_TRUE(file("paced") == whole.bytes());
}

}  // namespace
}  // namespace kasolink::e2e
