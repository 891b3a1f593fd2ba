// Printed reports and journals: each export makes the device print (a fiscal report, a journal
// copy, an interval report of the fiscal memory, the yearly closure, archive printouts) with one
// command and waits for the acknowledgement only. Dates, serial numbers, database names and type
// codes are passed through; the device defines them. The archive exports send their texts raw,
// their ordinary counterparts convert dates and serial numbers.
#include "api/command.h"
#include "kasolink.h"

namespace kasolink::commands {
namespace {

using namespace api;

// Pairs each print command with an export that forwards its arguments in field order. Exports that
// come in a char and a string form share the command byte and the fields, and differ in how the
// type code is taken from the caller and in the log name. Dates travel as text and number ranges
// as integers or four-digit fields, so the descriptor chosen for a field decides what the device
// receives. No range is checked here: a start later than the end is sent as given.
constexpr auto kPrintReport =
    command("printReport", 0x50, "device ", character(", reportType "), integer(", reportNumber "));
// Takes a string but sends only its first byte, so "AB" gives the same field as the character 'A'
// in printReport.
constexpr auto kPrintReportStr =
    command("printReport_str", 0x50, "device ", firstByteOf(character(", reportType ")), integer(", reportNumber "));
constexpr auto kPrintJournal =
    command("printJournal", 0x51, "device ", character(", journalType "), integer(", journalNumber "));
constexpr auto kPrintJournalStr =
    command("printJournal_str", 0x51, "device ", firstByteOf(character(", journalType ")), integer(", journalNumber "));
constexpr auto kPrintIntervalFPD =
    command("printIntervalFPD ", 0x52, "device ", integer(", printType "), text(", dateFrom "), text(", dateTo "));
// The bounds are plain integers here, while the 0x58 and 0x5B rows use digits4. The two encodings
// should not be swapped when a row is copied.
constexpr auto kPrintIntervalFPC = command("printIntervalFPC ", 0x53, "device ", integer(", printType "),
                                           integer(", numberFrom "), integer(", numberTo "));
constexpr auto kPrintJournalStructD = command("printJournalStructD", 0x57, "device ", character(", journalType "),
                                              text(", dateFrom "), text(", dateTo "));
constexpr auto kPrintJournalStructDStr =
    command("printJournalStructD_str", 0x57, "device ", firstByteOf(character(", journalType ")), text(", dateFrom "),
            text(", dateTo "));
// Has the same three fields as the 0x57 rows but its own command byte, and exists only in the
// string form.
constexpr auto kPrintJournalStructD1 =
    command("printJournalStructD1", 0x5A, "device ", firstByteOf(character(", journalType ")), text(", dateFrom "),
            text(", dateTo "));
constexpr auto kPrintJournalStructZ =
    command("printJournalStructZ ", 0x58, "deviceNumber ", digits4(", numberFrom "), digits4(", numberTo "));
// The document type goes before the two numbers, so this is the 0x58 field list with one field put
// in front.
constexpr auto kPrintJournalStructZ1 =
    command("printJournalStructZ1 ", 0x5B, "deviceNumber ", firstByteOf(character(", docType ")),
            digits4(", numberFrom "), digits4(", numberTo "));
// The serial number is converted text here and raw in the archive row 0x82, which also adds a
// journal type.
constexpr auto kPrintJournalStructU = command("printJournalStructU ", 0x59, "deviceNumber ", text(", paragonSn "));
// The yearly closure shares the command byte of printIntervalFPD, with the password as its only
// field.
constexpr auto kPrintYearlyClosure = command("printYearlyClosure ", 0x52, "deviceNumber ", secret(", password "));
// The database name is only forwarded as text; this code does not open the database, and later
// archive calls do not get the name from here.
constexpr auto kValidateArchiveDb = command("validateArchiveDb ", 0x80, "device ", rawText(", archiveDbName "));
// The journal type is sent as a whole raw string, not cut to its first byte as in the _str
// exports, so a longer string reaches the device in full.
constexpr auto kPrintIntervalFPDArchive =
    command("printIntervalFPDArchive ", 0x81, "device ", integer(", printType "), rawText(", dateFrom "),
            rawText(", dateTo "), rawText(", journalType "));
constexpr auto kPrintJournalStructUArchive =
    command("printJournalStructUArchive ", 0x82, "device ", rawText(", paragonSn "), rawText(", journalType "));
// Unlike the other two archive print rows, this one takes the journal type as a single character
// and names the database in its last field.
constexpr auto kPrintJournalStructDArchive =
    command("printJournalStructDArchive ", 0x83, "device ", character(", journalType "), rawText(", dateFrom "),
            rawText(", dateTo "), rawText(", archiveDbName "));

}  // namespace
}  // namespace kasolink::commands

using namespace kasolink::commands;

extern "C" {

KASOLINK_API int printReport(int device, char reportType, int reportNumber) {
  return kPrintReport.send(device, reportType, reportNumber);
}

KASOLINK_API int printReport_str(int device, const char* reportType, int reportNumber) {
  return kPrintReportStr.send(device, reportType, reportNumber);
}

KASOLINK_API int printJournal(int device, char journalType, int journalNumber) {
  return kPrintJournal.send(device, journalType, journalNumber);
}

KASOLINK_API int printJournal_str(int device, const char* journalType, int journalNumber) {
  return kPrintJournalStr.send(device, journalType, journalNumber);
}

KASOLINK_API int printIntervalFPD(int device, int printType, const char* dateFrom, const char* dateTo) {
  return kPrintIntervalFPD.send(device, printType, dateFrom, dateTo);
}

KASOLINK_API int printIntervalFPC(int device, int printType, int numberFrom, int numberTo) {
  return kPrintIntervalFPC.send(device, printType, numberFrom, numberTo);
}

KASOLINK_API int printJournalStructD(int device, char journalType, const char* dateFrom, const char* dateTo) {
  return kPrintJournalStructD.send(device, journalType, dateFrom, dateTo);
}

KASOLINK_API int printJournalStructD_str(int device, const char* journalType, const char* dateFrom,
                                         const char* dateTo) {
  return kPrintJournalStructDStr.send(device, journalType, dateFrom, dateTo);
}

// The journal type is a string although one byte of it is sent; printJournalStructD takes the
// character itself.
KASOLINK_API int printJournalStructD1(int device, const char* journalType, const char* dateFrom, const char* dateTo) {
  return kPrintJournalStructD1.send(device, journalType, dateFrom, dateTo);
}

KASOLINK_API int printJournalStructZ(int device, int numberFrom, int numberTo) {
  return kPrintJournalStructZ.send(device, numberFrom, numberTo);
}

KASOLINK_API int printJournalStructZ1(int device, const char* docType, int numberFrom, int numberTo) {
  return kPrintJournalStructZ1.send(device, docType, numberFrom, numberTo);
}

KASOLINK_API int printJournalStructU(int device, const char* paragonSn) {
  return kPrintJournalStructU.send(device, paragonSn);
}

// The password is sent as converted text and appears in the call log only as "*****". Since 0x52
// also serves printIntervalFPD, the field list is what sets the two frames apart, and adding
// fields here would blur that.
KASOLINK_API int printYearlyClosure(int device, const char* password) {
  return kPrintYearlyClosure.send(device, password);
}

KASOLINK_API int validateArchiveDb(int device, const char* archiveDbName) {
  return kValidateArchiveDb.send(device, archiveDbName);
}

// The journal type comes last, after the dates, whereas printJournalStructDArchive has it first.
// Both dates and the type are strings, so a wrong order compiles without complaint.
KASOLINK_API int printIntervalFPDArchive(int device, int printType, const char* dateFrom, const char* dateTo,
                                         const char* journalType) {
  return kPrintIntervalFPDArchive.send(device, printType, dateFrom, dateTo, journalType);
}

KASOLINK_API int printJournalStructUArchive(int device, const char* paragonSn, const char* journalType) {
  return kPrintJournalStructUArchive.send(device, paragonSn, journalType);
}

// The database name must be given on each call, because no earlier call's name is kept.
KASOLINK_API int printJournalStructDArchive(int device, char journalType, const char* dateFrom, const char* dateTo,
                                            const char* archiveDbName) {
  return kPrintJournalStructDArchive.send(device, journalType, dateFrom, dateTo, archiveDbName);
}

}  // extern "C"
