// Printed reports and journals through the public C interface: every export's frame and call-log
// line byte for byte, a device refusal, and a call without a link.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/sales_cases.h"
#include "commands/sales_rig.h"
#include "kasolink.h"

namespace kasolink::commands {
namespace {

// The type argument is one character on the wire, also in the _str exports: "XZ" sends and logs
// only X. An empty type sends its terminating NUL as the character, so printJournal_str(1, "", 4)
// gives 1C 01 51 00 00 34 00 04, with one 00 as the value and one as the field end, and the log
// shows nothing after "journalType". Empty dates, archive names and passwords differ: they are
// empty fields and leave a single 00. The archive exports that take journalType as text send it
// whole, as "ZX" shows.
std::vector<SalesCase> reportCases() {
  // Frame and log can differ for the same argument, so both columns need checking when a row
  // changes. The StructZ exports pad numbers in the frame only: 5 is sent as "0005" but logged as
  // 5, and 12345 is sent with all five digits. Device 257 is sent as 01 but logged in full.
  // Command 0x52 serves two exports that are told apart by their fields, three for the interval
  // report and one for the yearly closure. Expected frames leave out the check byte, which
  // expectRow and expectRefusal add before comparing.
  return {
      // The worked example: report type Z, number 0.
      {"PrintReport", [] { return printReport(1, 'Z', 0); }, hex("1C 01 50 5A 00 30 00 04"),
       "printReportdevice 1, reportType Z, reportNumber 0"},
      {"PrintReportDevice257", [] { return printReport(257, 'X', 1); }, frame(0x50, {"X", "1"}),
       "printReportdevice 257, reportType X, reportNumber 1"},
      {"PrintReportStr", [] { return printReport_str(1, "Z", 3); }, frame(0x50, {"Z", "3"}),
       "printReport_strdevice 1, reportType Z, reportNumber 3"},
      {"PrintReportStrEmptyTypeSendsItsNul", [] { return printReport_str(1, "", 3); }, frame(0x50, {kNulByte, "3"}),
       "printReport_strdevice 1, reportType , reportNumber 3"},
      {"PrintReportStrSendsTheFirstByte", [] { return printReport_str(1, "XZ", -1); }, frame(0x50, {"X", "-1"}),
       "printReport_strdevice 1, reportType X, reportNumber -1"},
      {"PrintJournal", [] { return printJournal(1, 'Z', 12); }, frame(0x51, {"Z", "12"}),
       "printJournaldevice 1, journalType Z, journalNumber 12"},
      {"PrintJournalStr", [] { return printJournal_str(1, "P", 4); }, frame(0x51, {"P", "4"}),
       "printJournal_strdevice 1, journalType P, journalNumber 4"},
      {"PrintJournalStrEmptyType", [] { return printJournal_str(1, "", 4); }, frame(0x51, {kNulByte, "4"}),
       "printJournal_strdevice 1, journalType , journalNumber 4"},
      {"PrintIntervalFPD", [] { return printIntervalFPD(1, 1, "01.01.2026", "31.12.2026"); },
       frame(0x52, {"1", "01.01.2026", "31.12.2026"}),
       "printIntervalFPD device 1, printType 1, dateFrom 01.01.2026, dateTo 31.12.2026"},
      {"PrintIntervalFPDEmptyDates", [] { return printIntervalFPD(1, 0, "", ""); }, frame(0x52, {"0", "", ""}),
       "printIntervalFPD device 1, printType 0, dateFrom , dateTo "},
      {"PrintIntervalFPC", [] { return printIntervalFPC(1, 1, 5, 12); }, frame(0x53, {"1", "5", "12"}),
       "printIntervalFPC device 1, printType 1, numberFrom 5, numberTo 12"},
      {"PrintJournalStructD", [] { return printJournalStructD(1, 'P', "01.02.2026", "02.02.2026"); },
       frame(0x57, {"P", "01.02.2026", "02.02.2026"}),
       "printJournalStructDdevice 1, journalType P, dateFrom 01.02.2026, dateTo 02.02.2026"},
      {"PrintJournalStructDStr", [] { return printJournalStructD_str(1, "A", "", ""); }, frame(0x57, {"A", "", ""}),
       "printJournalStructD_strdevice 1, journalType A, dateFrom , dateTo "},
      {"PrintJournalStructDStrEmptyType", [] { return printJournalStructD_str(1, "", "", ""); },
       frame(0x57, {kNulByte, "", ""}), "printJournalStructD_strdevice 1, journalType , dateFrom , dateTo "},
      {"PrintJournalStructD1", [] { return printJournalStructD1(1, "N", "01.02.2026", ""); },
       frame(0x5A, {"N", "01.02.2026", ""}),
       "printJournalStructD1device 1, journalType N, dateFrom 01.02.2026, dateTo "},
      {"PrintJournalStructD1EmptyType", [] { return printJournalStructD1(1, "", "", ""); },
       frame(0x5A, {kNulByte, "", ""}), "printJournalStructD1device 1, journalType , dateFrom , dateTo "},
      // Numbers zero-padded to 4 digits; five digits and more are sent in full.
      {"PrintJournalStructZ", [] { return printJournalStructZ(1, 5, 12); }, frame(0x58, {"0005", "0012"}),
       "printJournalStructZ deviceNumber 1, numberFrom 5, numberTo 12"},
      {"PrintJournalStructZFiveDigits", [] { return printJournalStructZ(1, 12345, 7); }, frame(0x58, {"12345", "0007"}),
       "printJournalStructZ deviceNumber 1, numberFrom 12345, numberTo 7"},
      {"PrintJournalStructZ1", [] { return printJournalStructZ1(1, "P", 1, 31); }, frame(0x5B, {"P", "0001", "0031"}),
       "printJournalStructZ1 deviceNumber 1, docType P, numberFrom 1, numberTo 31"},
      {"PrintJournalStructZ1EmptyType", [] { return printJournalStructZ1(1, "", 1, 2); },
       frame(0x5B, {kNulByte, "0001", "0002"}),
       "printJournalStructZ1 deviceNumber 1, docType , numberFrom 1, numberTo 2"},
      {"PrintJournalStructU", [] { return printJournalStructU(1, "0003-0012"); }, frame(0x59, {"0003-0012"}),
       "printJournalStructU deviceNumber 1, paragonSn 0003-0012"},
      // The yearly closure shares 0x52 with a single field; the password is never logged.
      {"PrintYearlyClosure", [] { return printYearlyClosure(1, "Heslo-2026"); }, frame(0x52, {"Heslo-2026"}),
       "printYearlyClosure deviceNumber 1, password *****"},
      {"PrintYearlyClosureEmptyPassword", [] { return printYearlyClosure(1, ""); }, frame(0x52, {""}),
       "printYearlyClosure deviceNumber 1, password *****"},
      {"ValidateArchiveDb", [] { return validateArchiveDb(1, "archiv-2025.db"); }, frame(0x80, {"archiv-2025.db"}),
       "validateArchiveDb device 1, archiveDbName archiv-2025.db"},
      {"PrintIntervalFPDArchive", [] { return printIntervalFPDArchive(1, 1, "01.01.2025", "31.12.2025", "ZX"); },
       frame(0x81, {"1", "01.01.2025", "31.12.2025", "ZX"}),
       "printIntervalFPDArchive device 1, printType 1, dateFrom 01.01.2025, dateTo 31.12.2025, journalType ZX"},
      {"PrintJournalStructUArchive", [] { return printJournalStructUArchive(1, "0001-0001", "P"); },
       frame(0x82, {"0001-0001", "P"}), "printJournalStructUArchive device 1, paragonSn 0001-0001, journalType P"},
      {"PrintJournalStructDArchive", [] { return printJournalStructDArchive(1, 'P', "01.01.2025", "", "a.db"); },
       frame(0x83, {"P", "01.01.2025", "", "a.db"}),
       "printJournalStructDArchive device 1, journalType P, dateFrom 01.01.2025, dateTo , archiveDbName a.db"},
      // On TCP nothing is converted; the archive exports never convert.
      {"ArchiveTextsGoOutUnchanged", [] { return printJournalStructUArchive(1, "\x8A-1", "\xE8"); },
       frame(0x82, {"\x8A-1", "\xE8"}), "printJournalStructUArchive device 1, paragonSn \x8A-1, journalType \xE8"},
  };
}

// A class of its own gives these rows their own suite name. TEST_P bodies are bound to the fixture
// class, so the settings rows, which use the same base, stay separate from these.
class ReportsTest : public SalesExportTest {};

TEST_P(ReportsTest, SendsFrameAndLogsLine) { expectRow(GetParam()); }
// Each test runs on a fresh fixture object, so a refusal scripted for one row is not carried into
// the next through the fixture's members.
TEST_P(ReportsTest, ReturnsTheDeviceRefusalCode) { expectRefusal(GetParam()); }
// The log line expected here is the same one as for a successful call, so an export has to log its
// arguments whether or not a link exists.
TEST_P(ReportsTest, WithoutLinkLogsAndReturnsNotReady) { expectNotReady(GetParam()); }
// Every row runs through all three tests above, so a new row must also hold for a refusal and for
// a closed link. ValuesIn copies the rows, which lets the vector be a temporary. caseName turns
// the row names into test names, so a duplicate name or one with a space or hyphen is rejected by
// gtest.
INSTANTIATE_TEST_SUITE_P(Reports, ReportsTest, ::testing::ValuesIn(reportCases()), caseName);

}  // namespace
}  // namespace kasolink::commands
