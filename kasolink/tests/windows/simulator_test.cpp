// kasolink.dll against the simulator of a Linux build, started by scripts/wine-test.sh: over
// loopback TCP (KASOLINK_SIM_TCP, "host:port") and over a wine COM port mapped to the simulator's
// pseudo-terminal (KASOLINK_SIM_COM, "COMn"). Both links reach the same simulated device, whose
// selling day may already be open from an earlier case; every case leaves it so.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "kasolink.h"
#include "testkit/link_fixture.h"
#include "testkit/result_object.h"

namespace kasolink::testkit {
namespace {

// "Chléb žitný" in Windows-1250, the hosts' character set.
const std::string kBread =
    "Chl\xE9"
    "b \x9E"
    "itn\xFD";

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

class SimulatorTest : public LoggedTest {
 protected:
  // Opens the link to `port`, sells one receipt of bread and checks that the device printed it
  // and hands it back in Windows-1250.
  void sellBread(const std::string& port) {
    ASSERT_EQ(openFM(port.c_str()), KASOLINK_OK) << port;
    const int day = sellingDayBegin(1, 0);
    ASSERT_TRUE(day == 0 || day == 21) << "day begun now or earlier: " << day;
    ASSERT_EQ(paragonBegin(1, 1, 0, 0, 0, 0, 0), 0);
    ASSERT_EQ(itemSale(1, 2, kBread.c_str(), 2.49, 'A', 2.0, 1.245, "ks"), 0);
    ASSERT_EQ(payment(1, 3, 1, 2.49, 5.0, 0.0, "Hotovost"), 0);
    ASSERT_EQ(paragonEnd(1, 4, 0), 0);
    Result last;
    ASSERT_EQ(getLastParagonResultObject(1, last.object), 0);
    EXPECT_NE(last.bytes().find(kBread), std::string::npos) << last.bytes();
  }

  // Both logs are text files: on Windows every line ends in CR LF on disk.
  void expectCrLfLines(const std::string& name) {
    const std::string bytes = readFile(temp.file(name));
    ASSERT_FALSE(bytes.empty()) << name;
    size_t lineEnds = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
      if (bytes[i] != '\n') continue;
      ++lineEnds;
      EXPECT_TRUE(i > 0 && bytes[i - 1] == '\r') << name << ": a line ending in LF alone at byte " << i;
    }
    EXPECT_GT(lineEnds, 3u) << name;
  }
};

TEST_F(SimulatorTest, ReceiptOverLoopbackTcp) {
  const std::string address = environment("KASOLINK_SIM_TCP");
  if (address.empty()) GTEST_SKIP() << "KASOLINK_SIM_TCP not set (run through scripts/wine-test.sh)";
  sellBread(address);
  EXPECT_EQ(callLogLines().front(), "openFM port name " + address);
  expectCrLfLines("fmlog.txt");
  expectCrLfLines("raw.txt");
}

TEST_F(SimulatorTest, ReceiptOverAComPort) {
  const std::string port = environment("KASOLINK_SIM_COM");
  if (port.empty()) GTEST_SKIP() << "KASOLINK_SIM_COM not set (run through scripts/wine-test.sh)";
  sellBread(port);
  // The item name left in code page 852 (e-acute 0x82, z-caron 0xA7, y-acute 0xEC): the serial
  // link converted it.
  EXPECT_NE(rawLog().find("43 68 6c 82 62 20 a7 69 74 6e ec"), std::string::npos);
  expectCrLfLines("raw.txt");
}

TEST_F(SimulatorTest, ComPortThatDoesNotExistIsNotOpened) {
  // Both spellings of a port name reach the system as \\.\COMn.
  for (const char* port : {"COM199", "\\\\.\\COM199"}) {
    EXPECT_EQ(openFM(port), KASOLINK_ERR_OPEN) << port;
    EXPECT_EQ(sellingDayBegin(1, 0), KASOLINK_ERR_NOT_READY) << port << ": the serial link stays closed";
    closeFM();
  }
}

}  // namespace
}  // namespace kasolink::testkit
