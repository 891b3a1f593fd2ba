// Journal retrieval: journal data read out of the device by one of six queries and handed to the
// host as a raw copy, a spaced copy (0x00 shown as blanks), a result object (plain or spaced), or
// a file (opened after the answer, or before the command). The library does not interpret the
// journal; on a serial link it comes back converted to Windows-1250. The forms are described in
// api/answer_forms.h and api/answer_files.h.
#include "api/answer_files.h"
#include "api/answer_forms.h"
#include "api/command.h"
#include "kasolink.h"

namespace kasolink::commands {
namespace {

using namespace api;

constexpr uint8_t kJournal = 0x9F, kByDate = 0x97, kByDate1 = 0x9A, kByNumber = 0x98, kByTypeAndNumber = 0x9B,
                  kBySerial = 0x99;

// The output file is logged, not sent.
constexpr auto kFileName = unsent(rawText(", fileName "));

// Journal without selection.
constexpr auto kGetJournal = command("getJournal ", kJournal, "device ");
constexpr auto kGetJournalStrCount = command("getJournal_str_count ", kJournal, "device ");
// The result-object form logs under the plain name of the journal export, after success.
constexpr auto kGetJournalResultObject = command("getJournal ", kJournal, "device ");
constexpr auto kGetJournalToFile = command("getJournal_str_tofile ", kJournal, "device ", kFileName);

// D: by type and date range.
template <class Type>
constexpr auto byDate(const char* name, uint8_t code, Type type) {
  return command(name, code, "device ", type, text(", dateFrom "), text(", dateTo "));
}
template <class Type, class File>
constexpr auto byDate(const char* name, uint8_t code, Type type, File file) {
  return command(name, code, "device ", type, text(", dateFrom "), text(", dateTo "), file);
}
// A type given as a text sends its first byte. The D_str forms and the file form of D1 log the
// text as passed, the other D1 forms the character sent, as the char forms of D do.
constexpr auto typeChar = character(", journalType ");
constexpr auto typeTextLoggedAsChar = firstByteOf(typeChar);
constexpr auto typeTextLoggedAsPassed = firstByteOfLoggedAsPassed(typeChar);
constexpr auto kGetJournalStructD = byDate("getJournalStructD ", kByDate, typeChar);
constexpr auto kGetJournalStructDStr = byDate("getJournalStructD_str ", kByDate, typeTextLoggedAsPassed);
constexpr auto kGetJournalStructDResultObject = byDate("getJournalStructD_ResultObject ", kByDate, typeChar);
constexpr auto kGetJournalStructDStrResultObject =
    byDate("getJournalStructD_str_ResultObject ", kByDate, typeTextLoggedAsPassed);
constexpr auto kGetJournalStructDStrToFile =
    byDate("getJournalStructD_str_tofile ", kByDate, typeTextLoggedAsPassed, kFileName);
// D1: the same selection, answered with ';' between fields.
constexpr auto kGetJournalStructD1 = byDate("getJournalStructD1 ", kByDate1, typeTextLoggedAsChar);
constexpr auto kGetJournalStructD1ResultObject =
    byDate("getJournalStructD1_ResultObject ", kByDate1, typeTextLoggedAsChar);
// The file form of D1 sends the D query (0x97) and logs the type as getJournalStructD_str_tofile
// does; only its name literal differs.
constexpr auto kGetJournalStructD1ToFile =
    byDate("getJournalStructD1_tofile ", kByDate, typeTextLoggedAsPassed, kFileName);

// Z: by document number range (4-digit numbers).
template <class... File>
constexpr auto byNumber(const char* name, File... file) {
  return command(name, kByNumber, "device ", digits4(", numberFrom "), digits4(", numberTo "), file...);
}
constexpr auto kGetJournalStructZ = byNumber("getJournalStructZ ");
constexpr auto kGetJournalStructZResultObject = byNumber("getJournalStructZ_ResultObject ");
constexpr auto kGetJournalStructZToFile = byNumber("getJournalStructZ_tofile ", kFileName);

// Z1: by document type and number range. Its document type label has no leading comma.
template <class... File>
constexpr auto byTypeAndNumber(const char* name, File... file) {
  return command(name, kByTypeAndNumber, "device ", firstByteOf(character("docType ")), digits4(", numberFrom "),
                 digits4(", numberTo "), file...);
}
constexpr auto kGetJournalStructZ1 = byTypeAndNumber("getJournalStructZ1 ");
constexpr auto kGetJournalStructZ1ResultObject = byTypeAndNumber("getJournalStructZ1_ResultObject ");
constexpr auto kGetJournalStructZ1ToFile = byTypeAndNumber("getJournalStructZ1_tofile ", kFileName);

// U: by receipt serial number.
template <class... File>
constexpr auto bySerial(const char* name, File... file) {
  return command(name, kBySerial, "device ", text(", paragonSn "), file...);
}
constexpr auto kGetJournalStructU = bySerial("getJournalStructU ");
constexpr auto kGetJournalStructUResultObject = bySerial("getJournalStructU_ResultObject ");
constexpr auto kGetJournalStructUToFile = bySerial("getJournalStructU_tofile ", kFileName);

// A journal chosen by type and number, saved to a file opened before the command.
constexpr auto kSaveJournalToFile = command("saveJournalToFile", kJournal, "device ", character(", journalType "),
                                            integer(", journalNumber "), unsent(rawText(", journalFile ")));
constexpr auto kSaveJournalToFileStr =
    command("saveJournalToFile_str", kJournal, "device ", firstByteOf(character(", journalType ")),
            integer(", journalNumber "), unsent(rawText(", journalFile ")));

// getJournalStructZ1_tofile is the one journal export that logs its failure: the code directly
// followed by the exception's message.
void logZ1ToFileFailure(const link::Torvo06FMException& failure) {
  if (!callLogEnabled()) return;
  CallLogLine line("getJournalStructZ1_tofile exception ");
  line.add("", failure.code).literal(failure.what()[0] ? failure.what() : "Unknown exception");
  writeCallLog(line);
}

}  // namespace
}  // namespace kasolink::commands

using namespace kasolink::commands;

extern "C" {

// ---- Journal without selection ----

KASOLINK_API int getJournal(int device, void* buffer, int bufferLen) {
  return kGetJournal.query(intoBuffer(buffer, bufferLen), device);
}

KASOLINK_API int getJournal_str_count(int device, void* buffer, int bufferLen, int* count) {
  return kGetJournalStrCount.query(
      [&](const std::string& answer) {
        // The length is reported also when the buffer is too small, so that the caller can try
        // again with a larger one.
        if (count) *count = static_cast<int>(answer.size());
        rawCopy(answer, buffer, bufferLen);
      },
      device);
}

KASOLINK_API int getJournal_ResultObject(int device, ResultObject* result) {
  return kGetJournalResultObject.fillLogged(
      result, [](auto& line, const std::string& answer) { line.add(", result ", answer); }, device);
}

KASOLINK_API int getJournal_str_tofile(int device, const char* fileName) {
  return saveOpenedAfter(kGetJournalToFile, fileName, device, fileName);
}

// ---- D ----

KASOLINK_API int getJournalStructD(int device, char journalType, const char* dateFrom, const char* dateTo, char* buffer,
                                   int bufferLen) {
  return kGetJournalStructD.query(spacedIntoBuffer(buffer, bufferLen), device, journalType, dateFrom, dateTo);
}

KASOLINK_API int getJournalStructD_str(int device, const char* journalType, const char* dateFrom, const char* dateTo,
                                       char* buffer, int bufferLen) {
  return kGetJournalStructDStr.query(spacedIntoBuffer(buffer, bufferLen), device, journalType, dateFrom, dateTo);
}

KASOLINK_API int getJournalStructD_ResultObject(int device, char journalType, const char* dateFrom, const char* dateTo,
                                                ResultObject* result) {
  return kGetJournalStructDResultObject.query(spacedIntoResultObject(result), device, journalType, dateFrom, dateTo);
}

KASOLINK_API int getJournalStructD_Str_ResultObject(int device, const char* journalType, const char* dateFrom,
                                                    const char* dateTo, ResultObject* result) {
  return kGetJournalStructDStrResultObject.query(spacedIntoResultObject(result), device, journalType, dateFrom, dateTo);
}

KASOLINK_API int getJournalStructD_str_tofile(int device, const char* journalType, const char* dateFrom,
                                              const char* dateTo, const char* fileName) {
  return saveOpenedAfter(kGetJournalStructDStrToFile, fileName, device, journalType, dateFrom, dateTo, fileName);
}

// ---- D1 ----

KASOLINK_API int getJournalStructD1(int device, const char* journalType, const char* dateFrom, const char* dateTo,
                                    void* buffer, int bufferLen) {
  return kGetJournalStructD1.query(intoBuffer(buffer, bufferLen), device, journalType, dateFrom, dateTo);
}

KASOLINK_API int getJournalStructD1_ResultObject(int device, const char* journalType, const char* dateFrom,
                                                 const char* dateTo, ResultObject* result) {
  return kGetJournalStructD1ResultObject.query(intoResultObject(result), device, journalType, dateFrom, dateTo);
}

KASOLINK_API int getJournalStructD1_tofile(int device, const char* journalType, const char* dateFrom,
                                           const char* dateTo, const char* fileName) {
  return saveOpenedAfter(kGetJournalStructD1ToFile, fileName, device, journalType, dateFrom, dateTo, fileName);
}

// ---- Z ----

KASOLINK_API int getJournalStructZ(int device, int numberFrom, int numberTo, void* buffer, int bufferLen) {
  return kGetJournalStructZ.query(intoBuffer(buffer, bufferLen), device, numberFrom, numberTo);
}

KASOLINK_API int getJournalStructZ_ResultObject(int device, int numberFrom, int numberTo, ResultObject* result) {
  return kGetJournalStructZResultObject.query(intoResultObject(result), device, numberFrom, numberTo);
}

KASOLINK_API int getJournalStructZ_tofile(int device, int numberFrom, int numberTo, const char* fileName) {
  return saveOpenedAfter(kGetJournalStructZToFile, fileName, device, numberFrom, numberTo, fileName);
}

// ---- Z1 ----

KASOLINK_API int getJournalStructZ1(int device, const char* docType, int numberFrom, int numberTo, void* buffer,
                                    int bufferLen) {
  return kGetJournalStructZ1.query(intoBuffer(buffer, bufferLen), device, docType, numberFrom, numberTo);
}

KASOLINK_API int getJournalStructZ1_ResultObject(int device, const char* docType, int numberFrom, int numberTo,
                                                 ResultObject* result) {
  return kGetJournalStructZ1ResultObject.query(intoResultObject(result), device, docType, numberFrom, numberTo);
}

KASOLINK_API int getJournalStructZ1_tofile(int device, const char* docType, int numberFrom, int numberTo,
                                           const char* fileName) {
  return saveOpenedBefore(kGetJournalStructZ1ToFile, fileName, logZ1ToFileFailure, device, docType, numberFrom,
                          numberTo, fileName);
}

// ---- U ----

KASOLINK_API int getJournalStructU(int device, const char* paragonSn, void* buffer, int bufferLen) {
  return kGetJournalStructU.query(intoBuffer(buffer, bufferLen), device, paragonSn);
}

KASOLINK_API int getJournalStructU_ResultObject(int device, const char* paragonSn, ResultObject* result) {
  return kGetJournalStructUResultObject.query(intoResultObject(result), device, paragonSn);
}

KASOLINK_API int getJournalStructU_tofile(int device, const char* paragonSn, const char* fileName) {
  return saveOpenedAfter(kGetJournalStructUToFile, fileName, device, paragonSn, fileName);
}

// ---- Journal by type and number, to a file ----

KASOLINK_API int saveJournalToFile(int device, char journalType, int journalNumber, const char* journalFile) {
  return saveOpenedBefore(kSaveJournalToFile, journalFile, nullptr, device, journalType, journalNumber, journalFile);
}

KASOLINK_API int saveJournalToFile_str(int device, const char* journalType, int journalNumber,
                                       const char* journalFile) {
  return saveOpenedBefore(kSaveJournalToFileStr, journalFile, nullptr, device, journalType, journalNumber, journalFile);
}

}  // extern "C"
