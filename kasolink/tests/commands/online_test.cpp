// Online registration data and unsent packets through the public C interface: frames and
// call-log lines byte for byte (coordinates with ten decimals, texts never converted, the 16-bit
// port of setSMTP), device refusals, and calls without a link.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/sales_cases.h"
#include "commands/sales_rig.h"
#include "kasolink.h"

namespace kasolink::commands {
namespace {

// Each row holds a test name, a call without arguments, the expected frame and the expected log
// line. The three location exports share command 0xCC and differ in the first field: 0 for
// coordinates, 1 for an address, 2 for a free description. Log lines are literals and do not
// always follow the export's name or arguments: printUnsentSFSpackets logs as
// printUnsendedSFSpackets, and getLastTransactionPackets logs no device.
std::vector<SalesCase> onlineCases() {
  // Coordinates are formatted twice: -48.123456789012 is sent with ten decimals as -48.1234567890
  // but logged with six significant digits as -48.1235, and a value as small as 5e-11 is rounded
  // up to 0.0000000001 in the frame. Types given as text are cut to their first byte in both
  // places, so TLS is sent and logged as T, unlike the journal exports, which log the whole text.
  // In a text such as Ko\x9Aice the letter after the escape must not be a hex digit, or the
  // compiler would take it into the escape.
  return {
      {"SetLocationGPS", [] { return setLocationGPS(1, 17.1, -48.123456789012); },
       frame(0xCC, {"0", "17.1000000000", "-48.1234567890"}), "setLocationGPSdevice 1vertX 17.1vertY -48.1235"},
      {"SetLocationGPSRoundsAtTheTenthDecimal", [] { return setLocationGPS(1, 48.5, 0.00000000005); },
       frame(0xCC, {"0", "48.5000000000", "0.0000000001"}), "setLocationGPSdevice 1vertX 48.5vertY 5e-11"},
      {"SetLocationGPSNegativeZero", [] { return setLocationGPS(1, -0.0, 180.0); },
       frame(0xCC, {"0", "-0.0000000000", "180.0000000000"}), "setLocationGPSdevice 1vertX -0vertY 180"},
      {"SetLocationAddress", [] { return setLocationAddress(1, "Bratislava", "Hlavna", "12", "", "81101"); },
       frame(0xCC, {"1", "Bratislava", "Hlavna", "12", "", "81101"}),
       "setLocationAddressdevice 1municipality Bratislavastreet Hlavnanumber 12subNumber zip 81101"},
      // The worked example.
      {"SetLocationOther", [] { return setLocationOther(1, "Kiosk"); }, hex("1C 01 CC 32 00 4B 69 6F 73 6B 00 04"),
       "setLocationOtherdevice 1description Kiosk"},
      {"SetEmail", [] { return setEmail(1, "pokladna@example.sk"); }, frame(0xA7, {"pokladna@example.sk"}),
       "setEmaildevice 1email pokladna@example.sk"},
      {"SetSMTP", [] { return setSMTP(1, "S", "192.0.2.7", 587, "/var/spool"); },
       frame(0xA6, {"S", "192.0.2.7", "587", "/var/spool"}),
       "setSMTPdevice 1type SipAddress 192.0.2.7port 587localDir /var/spool"},
      {"SetSMTPSendsTheFirstByteOfTheType", [] { return setSMTP(1, "TLS", "h", 32767, ""); },
       frame(0xA6, {"T", "h", "32767", ""}), "setSMTPdevice 1type TipAddress hport 32767localDir "},
      {"SetSMTPNegativePort", [] { return setSMTP(1, "S", "h", -1, "d"); }, frame(0xA6, {"S", "h", "-1", "d"}),
       "setSMTPdevice 1type SipAddress hport -1localDir d"},
      {"SetAutKey", [] { return setAutKey(1, "Kluc-Heslo", "/etc/pos/key.p12"); },
       frame(0xA3, {"Kluc-Heslo", "/etc/pos/key.p12"}), "setAutKeydevice 1password *****filePath /etc/pos/key.p12"},
      {"SetPCHDU", [] { return setPCHDU(1, 'U', "Rozhranie"); }, frame(0xCD, {"U", "Rozhranie"}),
       "setPCHDUdevice 1interfaceType UinterfaceTitle Rozhranie"},
      {"SetPCHDUStrLogsUnderTheBaseName", [] { return setPCHDU_str(1, "UX", "R"); }, frame(0xCD, {"U", "R"}),
       "setPCHDUdevice 1interfaceType UinterfaceTitle R"},
      {"SetSubjectIDData", [] { return setSubjectIDData(1, "C:\\pos\\subjekt.xml"); },
       frame(0xA1, {"C:\\pos\\subjekt.xml"}), "setSubjectIDDatadevice 1filePath C:\\pos\\subjekt.xml"},
      // On TCP and on serial links alike these texts are never converted.
      {"TextsGoOutUnchanged", [] { return setLocationOther(1, "Ko\x9Aice"); }, frame(0xCC, {"2", "Ko\x9Aice"}),
       "setLocationOtherdevice 1description Ko\x9Aice"},
      {"PrintUnsentSFSpackets", [] { return printUnsentSFSpackets(1); }, hex("1C 01 A8 04"),
       "printUnsendedSFSpacketsdevice 1"},
      {"SendUnsentSFSpacket", [] { return sendUnsentSFSpacket(2); }, hex("1C 02 A2 04"),
       "sendUnsendedSFSpacketdevice 2"},
      {"SynchronizationToPPEKK", [] { return synchronizationToPPEKK(1); }, hex("1C 01 8E 04"),
       "synchronizationToPPEKKdevice 1"},
      {"GetLastTransactionPackets", [] { return getLastTransactionPackets(1, 3); }, hex("1C 01 8D 33 00 04"),
       "getLastTransactionPacketstransactionCount 3"},
  };
}

// The empty subclass gives these rows a suite of their own: GoogleTest ties tests and rows
// together by the class name, so the maintenance rows, which use the same base, stay apart.
class OnlineTest : public SalesExportTest {};

// The checks are in the shared base, so a new export needs only a row and then goes through all
// three tests.
TEST_P(OnlineTest, SendsFrameAndLogsLine) { expectRow(GetParam()); }
TEST_P(OnlineTest, ReturnsTheDeviceRefusalCode) { expectRefusal(GetParam()); }
TEST_P(OnlineTest, WithoutLinkLogsAndReturnsNotReady) { expectNotReady(GetParam()); }
// Without this line the three tests above would have no rows to run on. The names from caseName
// must be unique within the list.
INSTANTIATE_TEST_SUITE_P(Online, OnlineTest, ::testing::ValuesIn(onlineCases()), caseName);

}  // namespace
}  // namespace kasolink::commands
