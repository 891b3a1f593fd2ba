// Printed reports, maintenance, variables and online data through the library on the real
// simulator: each row brings the device into a starting state, runs exports and expects their
// return codes (the device's refusals included) and the texts the simulator prints; the reading
// rows check what comes back. Backups are read page by page into files and buffers and restored.
#include <functional>
#include <string>
#include <vector>

#include "e2e/sim_link.h"

namespace kasolink::e2e {
namespace {

// Sells one receipt of `price` paid exactly in cash (the selling day must be open).
std::vector<int> sell(double price) {
  // The codes are returned rather than asserted, so a caller can add them to its own list or
  // compare them with four zeros, one for each call here.
  return codes({paragonBegin(1, 1, 0, 0, 0, 0, 0), itemSale(1, 2, "Zbozi", price, 'A', 1.0, price, "ks"),
                payment(1, 3, 1, price, 0.0, 0.0, "Hotovost"), paragonEnd(1, 4, 0)});
}

// A row checks both sides of a call: `expected` holds one code per export in call order, refusals
// included, and `paper` holds texts that must appear. An empty `paper` leaves only the codes to be
// checked.
struct PrintCase {
  const char* name;
  bool closedDay;  // two receipts sold, then the day closed (closure 1); else two receipts in an open day
  std::function<std::vector<int>()> calls;
  std::vector<int> expected;
  std::vector<std::string> paper;
};

void PrintTo(const PrintCase& c, std::ostream* os) { *os << c.name; }

class PrintedReportTest : public SimLinkTest, public ::testing::WithParamInterface<PrintCase> {};

TEST_P(PrintedReportTest, CodesAndPaper) {
  const PrintCase& c = GetParam();
  start();
  // The setup codes are gathered in one list and asserted together before the row's calls run, so
  // a failed preparation is not mistaken for a wrong result of the row.
  std::vector<int> setup = {sellingDayBegin(1, 0)};
  for (double price : {2.00, 3.50}) {
    for (int rc : sell(price)) setup.push_back(rc);
  }
  // The closure comes after both sales, so closure 1 covers 2.00 + 3.50 = 5.50. Rows with
  // closedDay rely on that number and that total.
  if (c.closedDay) setup.push_back(printReport(1, 'Z', 0));
  ASSERT_EQ(setup, std::vector<int>(setup.size(), 0));
  EXPECT_EQ(c.calls(), c.expected);
  // Each text is waited for separately, up to five seconds, and may stand anywhere on the paper;
  // their order is not checked.
  for (const std::string& text : c.paper) EXPECT_TRUE(paperShows(text)) << text << " missing in\n" << paper();
}

// Every row gets a fresh fixture and simulator, so numbers start over: the receipts are 0001-0001
// and 0001-0002. Changing the prices or the number of sales in the setup means changing the totals
// and document counts here as well.
INSTANTIATE_TEST_SUITE_P(
    Reports, PrintedReportTest,
    ::testing::Values(
        PrintCase{"DayReport", false, [] { return codes({printReport(1, 'X', 0)}); }, {0}, {"DAY REPORT (X)"}},
        PrintCase{"DailyClosureAsText",
                  false,
                  [] { return codes({printReport_str(1, "Z", 0)}); },
                  {0},
                  {"DAILY CLOSURE (Z)", "Closure No."}},
        PrintCase{"UnknownReportType", false, [] { return codes({printReport(1, 'Q', 0)}); }, {10}, {}},
        PrintCase{"JournalCopyOfAReceipt",
                  false,
                  [] { return codes({printJournal(1, 'P', 2)}); },
                  {0},
                  {"JOURNAL COPY", "1 document(s)"}},
        PrintCase{"JournalCopyOfADayAsText",
                  true,
                  [] { return codes({printJournal_str(1, "Z", 1)}); },
                  {0},
                  {"JOURNAL COPY", "3 document(s)"}},
        PrintCase{"IntervalByDate",
                  true,
                  [] { return codes({printIntervalFPD(1, 1, "", "")}); },
                  {0},
                  {"INTERVAL REPORT (DATE)", "ZREP;1;"}},
        PrintCase{"IntervalByNumber",
                  true,
                  [] { return codes({printIntervalFPC(1, 1, 1, 1)}); },
                  {0},
                  {"INTERVAL REPORT (NUMBER)", "TOTAL;5.50"}},
        PrintCase{"JournalByDate",
                  false,
                  [] {
                    // The three exports are variants of one report, taking the type as a character
                    // or as a string, and each must succeed.
                    return codes({printJournalStructD(1, 'P', "", ""), printJournalStructD_str(1, "A", "", ""),
                                  printJournalStructD1(1, "P", "", "")});
                  },
                  {0, 0, 0},
                  {"JOURNAL BY DATE", "2 document(s)"}},
        PrintCase{"JournalByNumber",
                  false,
                  [] {
                    // The ranges include both ends: 1 to 1 copies one document, and 1 to 2 copies
                    // two.
                    return codes({printJournalStructZ(1, 1, 1), printJournalStructZ1(1, "P", 1, 2)});
                  },
                  {0, 0},
                  {"JOURNAL BY NUMBER", "1 document(s)", "2 document(s)"}},
        PrintCase{"ReceiptBySerial",
                  false,
                  [] { return codes({printJournalStructU(1, "0001-0002")}); },
                  {0},
                  {"RECEIPT 0001-0002"}},
        PrintCase{
            "ReceiptBySerialNotFound", false, [] { return codes({printJournalStructU(1, "0009-0009")}); }, {31}, {}},
        PrintCase{"YearlyClosure",
                  true,
                  [] { return codes({printYearlyClosure(1, "")}); },
                  {0},
                  {"YEARLY CLOSURE", "TOTAL;5.50"}},
        PrintCase{"ArchiveDatabase",
                  true,
                  [] {
                    // The second and sixth calls are meant to be refused with 31. The calls
                    // between them still return 0, so a failed validation does not block later
                    // archive reports.
                    return codes({validateArchiveDb(1, "archiv.db"), validateArchiveDb(1, ""),
                                  printIntervalFPDArchive(1, 1, "", "", "Z"),
                                  printJournalStructUArchive(1, "0001-0001", "P"),
                                  printJournalStructDArchive(1, 'P', "", "", "archiv.db"),
                                  printJournalStructDArchive(1, 'P', "", "", "")});
                  },
                  {0, 31, 0, 0, 0, 31},
                  {"ARCHIVE INTERVAL REPORT", "RECEIPT 0001-0001", "JOURNAL BY DATE"}},
        // Maintenance commands that print or change the device.
        PrintCase{"FiscalModuleTest",
                  true,
                  [] {
                    // Test 3 runs and prints its result, while 12 is refused with 10; only the
                    // first leaves a text to look for.
                    return codes({testTorvoFM(1, "", 3), testTorvoFM(1, "", 12)});
                  },
                  {0, 10},
                  {"FISCAL MODULE TEST 3: OK"}},
        PrintCase{"ChecksumOfAClosure",
                  true,
                  [] {
                    // The setup made a single closure, so number 1 can be verified and number 2 is
                    // not found.
                    return codes({verifyCRCELJ(1, 1), verifyCRCELJ(1, 2)});
                  },
                  {0, 31},
                  {}},
        PrintCase{"ServiceCommands",
                  false,
                  [] {
                    return codes({swReset(1, ""), clearErrorStates(1), inspectionE1(1, "Kontrola", 1),
                                  freeID(1, true, "ID-42"), freeID(1, false, "ID-43")});
                  },
                  {0, 0, 0, 0, 0},
                  {}},
        PrintCase{"FreeIdPrintedOnTheNextReceipt",
                  false,
                  [] {
                    // codes() takes single integers, so the four codes from sell are appended by
                    // hand. freeID has to come before the sale, because its text goes on the next
                    // receipt.
                    std::vector<int> rcs = {freeID(1, true, "ID-42")};
                    for (int rc : sell(1.00)) rcs.push_back(rc);
                    return rcs;
                  },
                  {0, 0, 0, 0, 0},
                  {"ID-42"}},
        PrintCase{"JournalCardClosedEndsSales",
                  true,
                  [] {
                    // Order matters: closing the card succeeds first, and opening the next selling
                    // day is then refused with 42.
                    return codes({closeELJcard(1), sellingDayBegin(1, 0)});
                  },
                  {0, 42},
                  {}},
        // Unsent packets: one per closed receipt.
        PrintCase{"UnsentPackets",
                  false,
                  [] {
                    // The count is printed first, while the packets of both setup receipts are
                    // still unsent. One is then sent singly, and after the synchronization none is
                    // left, so the last send returns 60.
                    return codes({printUnsentSFSpackets(1), sendUnsentSFSpacket(1), getLastTransactionPackets(1, 3),
                                  synchronizationToPPEKK(1), sendUnsentSFSpacket(1)});
                  },
                  {0, 0, 0, 0, 60},
                  {"UNSENT PACKETS: 2"}}),
    [](const auto& info) { return std::string(info.param.name); });

class DeviceDataTest : public SimLinkTest {};

TEST_F(DeviceDataTest, VariablesIdentifiersAndIntervalsComeBack) {
  start();
  ASSERT_EQ(sellingDayBegin(1, 0), 0);
  ASSERT_EQ(sell(2.00), std::vector<int>(4, 0));
  ASSERT_EQ(sell(3.50), std::vector<int>(4, 0));

  char text[128];
  ASSERT_EQ(getVariable(1, "RCPNUM", text, sizeof text), 0);
  EXPECT_STREQ(text, "2");
  EXPECT_STREQ(getVariableStr(1, "DAYTOTAL"), "5.50");
  // An unknown variable gives the text "Error" instead of a null pointer, so a caller of this form
  // has no return code to test.
  EXPECT_STREQ(getVariableStr(1, "NOSUCH"), "Error");
  Result value;
  ASSERT_EQ(getVariableResultObject(1, "VERSION", value.object), 0);
  EXPECT_EQ(value.bytes(), "kasolink-sim 1.0");
  // The size passed is 5, although the array is larger; the version needs 16 characters and a
  // terminator. The buffer must come back as an empty string, with neither a cut-off value nor the
  // earlier "2".
  EXPECT_EQ(getVariable(1, "VERSION", text, 5), KASOLINK_ERR_BUFFER_TOO_SMALL);
  EXPECT_STREQ(text, "");

  // The identifiers of receipt 2, found by its receipt number, document number and serial.
  ASSERT_EQ(getParagonIDs(1, 'P', "2", text, sizeof text), 0);
  // `text` is overwritten by the next call, so the answer is copied. Having a std::string on one
  // side also makes the later comparisons go by content rather than by pointer.
  const std::string ids = text;
  // rfind with position 0 can match only at the start, so this is a prefix check.
  EXPECT_EQ(ids.rfind("2;2;0001-0002;", 0), 0u) << ids;
  // The expected ending is seven characters long: five for ";3.50" and two for the line end.
  EXPECT_EQ(ids.substr(ids.size() - 7), ";3.50\r\n");
  ASSERT_EQ(getParagonIDs_str(1, "D", "2", text, sizeof text), 0);
  EXPECT_EQ(text, ids);
  Result idObject;
  ASSERT_EQ(getParagonIDs_ResultObject(1, 'S', "0001-0002", idObject.object), 0);
  EXPECT_EQ(idObject.bytes(), ids);
  // The same result object is filled a second time; the new answer must replace the previous one,
  // since it has to begin with receipt 1.
  ASSERT_EQ(getParagonIDs_str_ResultObject(1, "S", "0001-0001", idObject.object), 0);
  EXPECT_EQ(idObject.bytes().rfind("1;1;0001-0001;", 0), 0u);
  EXPECT_EQ(getParagonIDs(1, 'P', "9", text, sizeof text), 31);

  // The last receipt into a buffer: a spaced copy of what the result object holds.
  Result last;
  ASSERT_EQ(getLastParagonResultObject(1, last.object), 0);
  // Ten spare bytes are filled with 'x' and must still be there afterwards, which shows that the
  // call writes neither a terminator nor padding after the answer.
  std::string buffer(last.bytes().size() + 10, 'x');
  ASSERT_EQ(getLastParagon(1, buffer.data(), static_cast<int>(buffer.size())), 0);
  EXPECT_EQ(buffer, last.bytes() + std::string(10, 'x'));
  EXPECT_NE(last.bytes().find("3.50"), std::string::npos);

  // Interval data after the daily closure.
  ASSERT_EQ(printReport(1, 'Z', 0), 0);
  ASSERT_EQ(getIntervalFPC(1, 1, 1, 1, text, sizeof text), 0);
  EXPECT_EQ(std::string(text).rfind("ZREP;1;", 0), 0u) << text;
  EXPECT_NE(std::string(text).find("TOTAL;5.50\n"), std::string::npos) << text;
  ASSERT_EQ(getIntervalFPD(1, 0, "", "", text, sizeof text), 0);
  // With 0 as the second argument the answer holds totals only, without the ZREP line seen above.
  // Both items were sold under 'A', so its line equals the total.
  EXPECT_EQ(std::string(text), "VAT;A;5.50\nTOTAL;5.50\n");

  // A frame the host built itself.
  EXPECT_EQ(sendUnspecifiedData("\x1C\x01\xE2\x04"), 0);
  EXPECT_EQ(sendUnspecifiedData("\x1C\x01\xFE\x04"), 2) << "an unknown command";
}

TEST_F(DeviceDataTest, OnlineDataIsStoredAndShown) {
  start();
  const std::vector<int> rcs =
      codes({setLocationGPS(1, 48.1486, -17.1077), setEmail(1, "pokladna@example.sk"),
             setSMTP(1, "SSL", "192.0.2.7", 587, "/var/spool"), setAutKey(1, "Heslo", "/etc/pos/key.p12"),
             setPCHDU(1, 'U', "Rozhranie"), setSubjectIDData(1, "/etc/pos/subjekt.xml")});
  ASSERT_EQ(rcs, std::vector<int>(rcs.size(), 0));
  EXPECT_STREQ(getVariableStr(1, "LOCATION"), "GPS 48.1486000000 -17.1077000000");
  EXPECT_STREQ(getVariableStr(1, "EMAIL"), "pokladna@example.sk");
  // The device keeps "SSL" as the single letter S.
  EXPECT_STREQ(getVariableStr(1, "SMTP"), "S;192.0.2.7;587;/var/spool");
  EXPECT_STREQ(getVariableStr(1, "AUTKEY"), "/etc/pos/key.p12");
  EXPECT_STREQ(getVariableStr(1, "PCHDU"), "U;Rozhranie");
  EXPECT_STREQ(getVariableStr(1, "SUBJECTID"), "/etc/pos/subjekt.xml");
  ASSERT_EQ(setLocationAddress(1, "Bratislava", "Hlavna", "12", "", "81101"), 0);
  // All three location exports write the same LOCATION variable. The latest call replaces the
  // earlier form, and the leading word tells which form is stored.
  EXPECT_STREQ(getVariableStr(1, "LOCATION"), "ADDR Bratislava Hlavna 12  81101");
  ASSERT_EQ(setPCHDU_str(1, "V", "Druhe"), 0);
  EXPECT_STREQ(getVariableStr(1, "PCHDU"), "V;Druhe");
  ASSERT_EQ(setLocationOther(1, "Stanok pri vchode"), 0);
  EXPECT_STREQ(getVariableStr(1, "LOCATION"), "OTHER Stanok pri vchode");
  // The device's checks come back as its codes.
  EXPECT_EQ(setEmail(1, "bez-zavinaca"), 10);
  EXPECT_EQ(setSMTP(1, "S", "h", 0, "d"), 10);
  EXPECT_EQ(setAutKey(1, "", "/k"), 11);
  // 200 degrees lies outside the range of latitude and longitude alike.
  EXPECT_EQ(setLocationGPS(1, 200.0, 0.0), 10);
  // The key's password never reached the call log.
  EXPECT_EQ(callLog().find("Heslo"), std::string::npos);
}

// The backup read page by page into files and into buffers: the pages join into the device's
// snapshot, a page past the end is refused, and restoring brings the device back to it.
TEST_F(DeviceDataTest, BackupPageByPageToFilesAndRestored) {
  start();
  ASSERT_EQ(sellingDayBegin(1, 0), 0);
  // Five different sales, 1.00 to 5.00, give the device enough state for a backup of more than one
  // page, which is checked after the loop.
  for (int i = 0; i < 5; ++i) ASSERT_EQ(sell(1.00 + i), std::vector<int>(4, 0));

  std::string fromFiles, fromBuffers;
  int pages = 0;
  // The number of pages is not known beforehand. The loop asks for one after another until code 33
  // marks the end, so `pages` finishes as the count of pages read.
  for (;; ++pages) {
    const std::string path = temp.file("backup" + std::to_string(pages) + ".bin");
    const int rc = saveBCKP(1, "", pages, path.c_str());
    if (rc == 33) {
      EXPECT_EQ(testkit::readFile(path), "") << "a refused page leaves an empty file";
      break;
    }
    // Any code other than 0 and 33 ends the test here, which also keeps the loop from running on
    // after an error.
    ASSERT_EQ(rc, 0) << "page " << pages;
    const std::string page = testkit::readFile(path);
    char buffer[1024];
    ASSERT_EQ(getBCKP(1, "", pages, buffer, sizeof buffer), 0);
    // getBCKP reports no length, so the file's size tells how many bytes of the buffer belong to
    // the page. EXPECT_TRUE on a plain comparison keeps binary data out of the failure message.
    EXPECT_TRUE(std::string(buffer, page.size()) == page) << "page " << pages;
    // This runs before the page is appended, so it checks the earlier pages. If a 300-byte page
    // followed a full one and another page came after it, 1324 % 1024 would be 300 and the check
    // would fail.
    EXPECT_EQ(fromFiles.size() % 1024, 0u) << "only the last page is shorter than 1024 bytes";
    fromFiles += page;
    fromBuffers += std::string(buffer, page.size());
  }
  EXPECT_GE(pages, 2) << "a backup of several pages";
  EXPECT_EQ(fromFiles.rfind("kasolink-sim-state 1\n", 0), 0u) << fromFiles.substr(0, 100);
  EXPECT_TRUE(fromFiles == fromBuffers);
  char small[16];
  // On this error the whole buffer must be zeroed. The array is not initialised here, so the zeros
  // can only be written by the call.
  EXPECT_EQ(getBCKP(1, "", 0, small, sizeof small), KASOLINK_ERR_BUFFER_TOO_SMALL);
  EXPECT_EQ(std::string(small, 16), std::string(16, '\0'));

  // RAMMP: 512 bytes, into a buffer and a file alike.
  char rammp[512];
  ASSERT_EQ(getRAMMP(1, "", rammp, sizeof rammp), 0);
  EXPECT_EQ(std::string(rammp, 6), "RAMMP\n");
  ASSERT_EQ(saveRAMMP(1, "", temp.file("rammp.bin").c_str()), 0);
  // The comparison covers all 512 bytes, so a file of another length fails too.
  EXPECT_TRUE(testkit::readFile(temp.file("rammp.bin")) == std::string(rammp, 512));

  // A sixth receipt, then the backup restored (the snapshot page 0 took): the device is back at five.
  ASSERT_EQ(sell(9.00), std::vector<int>(4, 0));
  EXPECT_STREQ(getVariableStr(1, "RCPNUM"), "6");
  ASSERT_EQ(restoreBCKP(1, ""), 0);
  EXPECT_STREQ(getVariableStr(1, "RCPNUM"), "5");
}

}  // namespace
}  // namespace kasolink::e2e
