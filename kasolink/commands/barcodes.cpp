// Barcodes, QR codes, the customer display and free text: print a barcode (0x37), set the
// barcode and QR code parameters (0xD5, 0xEC), print a QR code (0xED, its text uploaded as data
// blocks after the frame), write to and clear a display (0xC5, 0xC6), and print a line of free
// text (0x31, 0x32 outside the fiscal memory). The device defines the code types, sizes and
// display types; the library checks nothing.
#include "api/command.h"
#include "kasolink.h"

namespace kasolink::commands {
namespace {

using namespace api;

constexpr auto kPrintBc = command("printBC", 0x37, "device ", integer(", codeType "), text(", code "));
constexpr auto kSetBcParm = command("setBCparm", 0xD5, "device ", integer(", textPosition "), integer(", textFont "),
                                    integer(", height "), integer(", width "));
// The device library writes these labels without a leading comma.
constexpr auto kSetQrParm = command("setQRparm", 0xEC, "device ", integer("model "), integer("moduleWidth "),
                                    integer("errorCorrectionLevel "), integer("leftMargin "), integer("viewMode "));
// The QR text is logged but is not a frame field: the frame is 1C dev ED 04 and the text follows
// it as data blocks.
constexpr auto kPrintQrCode = command("printQRCode", 0xED, "device ", unsent(text("text ")));
constexpr auto kEscSequence = text(", escSequence ");
constexpr auto kPrintDisplay =
    command("printDisplay", 0xC5, "device ", integer(", displayType "), kEscSequence, text(", text "));
constexpr auto kClearDisplay = command("clearDisplay", 0xC6, "device ", integer(", displayType "), kEscSequence);
constexpr auto kPrintAnnouncement =
    command("printAnnouncement", 0x31, "device ", integer(", rowNumber "), text(", text "));
constexpr auto kPrintAnnouncementNf =
    command("printAnnouncementNF", 0x32, "device ", integer(", rowNumber "), text(", text "));

}  // namespace
}  // namespace kasolink::commands

using namespace kasolink::commands;

extern "C" {

KASOLINK_API int printBC(int device, int codeType, const char* code) { return kPrintBc.send(device, codeType, code); }

KASOLINK_API int setBCparm(int device, int textPosition, int textFont, int height, int width) {
  return kSetBcParm.send(device, textPosition, textFont, height, width);
}

KASOLINK_API int setQRparm(int device, int model, int moduleWidth, int errorCorrectionLevel, int leftMargin,
                           int viewMode) {
  return kSetQrParm.send(device, model, moduleWidth, errorCorrectionLevel, leftMargin, viewMode);
}

// The frame, then the converted text as one data item marked last (blocks of at most 256 bytes),
// under one hold of the lock so that no other command falls between them. An empty text sends
// the frame only.
KASOLINK_API int printQRCode(int device, const char* text) {
  kPrintQrCode.log(device, text);
  return kasolink::api::runOnChannel([&](kasolink::protocol::DeviceChannel& channel) {
    auto hold = channel.hold();
    channel.sendCommand(kPrintQrCode.frame(channel, device, text));
    channel.sendBlocks(channel.converter.forDevice(text ? text : ""), true);
  });
}

KASOLINK_API int printDisplay(int device, int displayType, const char* escSequence, const char* text) {
  return kPrintDisplay.send(device, displayType, escSequence, text);
}

KASOLINK_API int clearDisplay(int device, int displayType, const char* escSequence) {
  return kClearDisplay.send(device, displayType, escSequence);
}

KASOLINK_API int printAnnouncement(int device, int rowNumber, const char* text) {
  return kPrintAnnouncement.send(device, rowNumber, text);
}

KASOLINK_API int printAnnouncementNF(int device, int rowNumber, const char* text) {
  return kPrintAnnouncementNf.send(device, rowNumber, text);
}

}  // extern "C"
