// Online registration data and the queue of unsent packets: the location of the point of sale (GPS
// coordinates, postal address or a description), e-mail, mail server, authentication key, the
// PCHDU interface and the subject's identification data, then the commands that print, send or
// synchronise the device's unsent data packets. Each export sends one command and waits for the
// acknowledgement. Every text goes to the device unchanged (never converted); the library reads
// no file named here, the device does.
#include "api/command.h"
#include "kasolink.h"

namespace kasolink::commands {
namespace {

using namespace api;

// The three location exports share command 0xCC; a selector character, not logged, comes first.
constexpr char kGps = '0', kAddress = '1', kOther = '2';
constexpr auto kSelector = unlogged(character(""));

// Coordinates go out with exactly ten decimals (48.5 -> 48.5000000000); the log shows the default
// formatting of a double.
constexpr auto kSetLocationGPS =
    command("setLocationGPS", 0xCC, "device ", kSelector, fixed("vertX ", 10), fixed("vertY ", 10));
constexpr auto kSetLocationAddress =
    command("setLocationAddress", 0xCC, "device ", kSelector, rawText("municipality "), rawText("street "),
            rawText("number "), rawText("subNumber "), rawText("zip "));
constexpr auto kSetLocationOther = command("setLocationOther", 0xCC, "device ", kSelector, rawText("description "));
constexpr auto kSetEmail = command("setEmail", 0xA7, "device ", rawText("email "));
constexpr auto kSetSMTP = command("setSMTP", 0xA6, "device ", firstByteOf(character("type ")), rawText("ipAddress "),
                                  shortInteger("port "), rawText("localDir "));
constexpr auto kSetAutKey = command("setAutKey", 0xA3, "device ", rawSecret("password "), rawText("filePath "));
constexpr auto kSetPCHDU =
    command("setPCHDU", 0xCD, "device ", character("interfaceType "), rawText("interfaceTitle "));
constexpr auto kSetPCHDUStr =
    command("setPCHDU", 0xCD, "device ", firstByteOf(character("interfaceType ")), rawText("interfaceTitle "));
constexpr auto kSetSubjectIDData = command("setSubjectIDData", 0xA1, "device ", rawText("filePath "));

// The packet exports log the device library's own spelling ("Unsended").
constexpr auto kPrintUnsentSFSpackets = command("printUnsendedSFSpackets", 0xA8, "device ");
constexpr auto kSendUnsentSFSpacket = command("sendUnsendedSFSpacket", 0xA2, "device ");
constexpr auto kSynchronizationToPPEKK = command("synchronizationToPPEKK", 0x8E, "device ");
// The device number is not logged.
constexpr auto kGetLastTransactionPackets =
    command("getLastTransactionPackets", 0x8D, nullptr, integer("transactionCount "));

}  // namespace
}  // namespace kasolink::commands

using namespace kasolink::commands;

extern "C" {

KASOLINK_API int setLocationGPS(int device, double vertX, double vertY) {
  return kSetLocationGPS.send(device, kGps, vertX, vertY);
}

KASOLINK_API int setLocationAddress(int device, const char* municipality, const char* street, const char* number,
                                    const char* subNumber, const char* zip) {
  return kSetLocationAddress.send(device, kAddress, municipality, street, number, subNumber, zip);
}

KASOLINK_API int setLocationOther(int device, const char* description) {
  return kSetLocationOther.send(device, kOther, description);
}

KASOLINK_API int setEmail(int device, const char* email) { return kSetEmail.send(device, email); }

KASOLINK_API int setSMTP(int device, const char* type, const char* ipAddress, short port, const char* localDir) {
  return kSetSMTP.send(device, type, ipAddress, port, localDir);
}

KASOLINK_API int setAutKey(int device, const char* password, const char* filePath) {
  return kSetAutKey.send(device, password, filePath);
}

KASOLINK_API int setPCHDU(int device, char interfaceType, const char* interfaceTitle) {
  return kSetPCHDU.send(device, interfaceType, interfaceTitle);
}

KASOLINK_API int setPCHDU_str(int device, const char* interfaceType, const char* interfaceTitle) {
  return kSetPCHDUStr.send(device, interfaceType, interfaceTitle);
}

KASOLINK_API int setSubjectIDData(int device, const char* filePath) { return kSetSubjectIDData.send(device, filePath); }

KASOLINK_API int printUnsentSFSpackets(int device) { return kPrintUnsentSFSpackets.send(device); }

KASOLINK_API int sendUnsentSFSpacket(int device) { return kSendUnsentSFSpacket.send(device); }

KASOLINK_API int synchronizationToPPEKK(int device) { return kSynchronizationToPPEKK.send(device); }

KASOLINK_API int getLastTransactionPackets(int device, int transactionCount) {
  return kGetLastTransactionPackets.send(device, transactionCount);
}

}  // extern "C"
