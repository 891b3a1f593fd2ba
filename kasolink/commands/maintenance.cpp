// Maintenance and backups: the device's backup read page by page into a buffer or a file and
// restored, the RAMMP memory block read into a buffer or a file, software reset, the fiscal
// module's test, the free identifier, the journal card's checksum check and closing, inspection,
// and clearing of error states. Passwords go to the device unchanged (never converted) and reach
// the call log only as "*****". One call reads one backup page; the library keeps nothing
// between calls.
#include "api/answer_files.h"
#include "api/answer_forms.h"
#include "api/command.h"
#include "kasolink.h"

namespace kasolink::commands {
namespace {

using namespace api;

constexpr auto kGetBCKP = command("getBCKP ", 0x79, "device ", rawSecret("password "), integer("page "));
constexpr auto kSaveBCKP = command("saveBCKP", 0x79, "device ", rawSecret("password "), integer("page "));
constexpr auto kRestoreBCKP = command("restoreBCKP", 0x78, "device ", rawSecret("password "));
constexpr auto kGetRAMMP = command("getRAMMP ", 0x7B, "device ", rawSecret("password "));
constexpr auto kSaveRAMMP = command("saveRAMMP", 0x7B, "device ", rawSecret("password "));
constexpr auto kSwReset = command("swReset", 0x77, "device ", rawSecret("password "));
// The test number is logged under the label "device ", as the device's own library does.
constexpr auto kTestTorvoFM = command("testTorvoFM", 0x7A, "device ", rawSecret("password "), integer("device "));
constexpr auto kFreeID = command("freeID", 0x38, "device ", flag("print "), rawText("freeID "));
constexpr auto kVerifyCRCELJ = command("verifyCRCELJ", 0xF5, "device ", integer("closureNumber "));
constexpr auto kCloseELJcard = command("closeELJcard", 0xF7, "device ");
// The inspection text is sent (converted) but not logged.
constexpr auto kInspectionE1 = command("inspectionE1", 0xF9, "device ", unlogged(text("")), integer("deltaSI "));
// Logged as the single word "resetStates", without the device number.
constexpr auto kClearErrorStates = command("resetStates", 0xE2, nullptr);

}  // namespace
}  // namespace kasolink::commands

using namespace kasolink::commands;

extern "C" {

KASOLINK_API int getBCKP(int device, const char* password, int page, void* buffer, int bufferLen) {
  return kGetBCKP.query(intoBuffer(buffer, bufferLen), device, password, page);
}

KASOLINK_API int saveBCKP(int device, const char* password, int page, const char* filePath) {
  return saveOpenedBefore(kSaveBCKP, filePath, nullptr, device, password, page);
}

KASOLINK_API int restoreBCKP(int device, const char* password) { return kRestoreBCKP.send(device, password); }

KASOLINK_API int getRAMMP(int device, const char* password, void* buffer, int bufferLen) {
  return kGetRAMMP.query(intoBuffer(buffer, bufferLen), device, password);
}

KASOLINK_API int saveRAMMP(int device, const char* password, const char* filePath) {
  return saveOpenedBefore(kSaveRAMMP, filePath, nullptr, device, password);
}

KASOLINK_API int swReset(int device, const char* password) { return kSwReset.send(device, password); }

KASOLINK_API int testTorvoFM(int device, const char* password, int testNumber) {
  return kTestTorvoFM.send(device, password, testNumber);
}

KASOLINK_API int freeID(int device, bool print, const char* identifier) {
  return kFreeID.send(device, print, identifier);
}

KASOLINK_API int verifyCRCELJ(int device, int closureNumber) { return kVerifyCRCELJ.send(device, closureNumber); }

KASOLINK_API int closeELJcard(int device) { return kCloseELJcard.send(device); }

KASOLINK_API int inspectionE1(int device, const char* inspectionText, int deltaSI) {
  return kInspectionE1.send(device, inspectionText, deltaSI);
}

KASOLINK_API int clearErrorStates(int device) { return kClearErrorStates.send(device); }

}  // extern "C"
