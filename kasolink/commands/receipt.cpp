// Receipt lifecycle: open, close, cancel and repeat a receipt, begin a selling day, cancel a print
// job, confirm a note. Each export sends one command and waits for the acknowledgement.
#include "api/command.h"
#include "kasolink.h"

namespace kasolink::commands {
namespace {

using namespace api;

// Describes each receipt command by one constant holding its log name, its command byte and the
// fields that follow the device number, and sends it from a one-line export. The export must pass
// its arguments in the order in which the constant lists the fields. Nothing here records whether
// a receipt is open, so calling these functions in a sensible order is up to the host.
constexpr auto kParagonBegin =
    command("paragonBegin ", 0x20, "Device ", integer(", row "), integer(", sale type "), integer(", comm type "),
            integer(", paragon type "), integer(", recapitulation "), integer(", graphics header "));
constexpr auto kParagonEnd = command("paragonEnd ", 0x22, "Device ", integer(", row "), integer(", graphics header "));
constexpr auto kSellingDayBegin = command("sellingDayBegin", 0x29, "deviceNumber ", integer(", saleMode "));
constexpr auto kRepeatParagon = command("repeatParagon", 0x2A, "device ");
// The description is converted text without the ten-character rule of the payment rows.
constexpr auto kDestroyParagon = command("destroyParagon", 0x2B, "device ", integer(", row "), text(", description "));
constexpr auto kPrintJobCancel = command("printJobCancel ", 0xE0, "device ");
constexpr auto kConfirmNote = command("confirmNote ", 0xE1, "device ");

}  // namespace
}  // namespace kasolink::commands

using namespace kasolink::commands;

extern "C" {

// All parameters are ints, so two swapped values still compile and reach the device in each
// other's field. Keep this order equal to that of kParagonBegin.
KASOLINK_API int paragonBegin(int device, int row, int saleType, int commType, int paragonType, int recapitulation,
                              int graphicsHeader) {
  return kParagonBegin.send(device, row, saleType, commType, paragonType, recapitulation, graphicsHeader);
}

KASOLINK_API int paragonEnd(int device, int row, int graphicsHeader) {
  return kParagonEnd.send(device, row, graphicsHeader);
}

KASOLINK_API int sellingDayBegin(int device, int saleMode) { return kSellingDayBegin.send(device, saleMode); }

KASOLINK_API int repeatParagon(int device) { return kRepeatParagon.send(device); }

KASOLINK_API int destroyParagon(int device, int row, const char* description) {
  return kDestroyParagon.send(device, row, description);
}

KASOLINK_API int printJobCancel(int device) { return kPrintJobCancel.send(device); }

KASOLINK_API int confirmNote(int device) { return kConfirmNote.send(device); }

}  // extern "C"
