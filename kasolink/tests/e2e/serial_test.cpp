// The serial link end to end: the library opens the simulator's pseudo-terminal as a serial port,
// so texts travel in code page 852 on the wire and come back to the host in Windows-1250.
#include "e2e/sim_link.h"

namespace kasolink::e2e {
namespace {

class SerialLinkTest : public SimLinkTest {};

TEST_F(SerialLinkTest, ReceiptWithANonAsciiNameRoundTrips) {
  startSerial();
  const char* name =
      "Chl\xE9"
      "b \x9E"
      "itn\xFD";  // Windows-1250
  const std::vector<int> rcs = codes({sellingDayBegin(1, 0), paragonBegin(1, 1, 0, 0, 0, 0, 0),
                                      itemSale(1, 2, name, 2.49, 'A', 2.0, 1.245, "ks"),
                                      payment(1, 3, 1, 2.49, 5.0, 0.0, "Hotovost"), paragonEnd(1, 4, 0)});
  ASSERT_EQ(rcs, std::vector<int>(5, 0));
  ASSERT_TRUE(paperShows("CHANGE"));
  // The device got code page 852 and printed the right characters.
  EXPECT_NE(paper().find("Chléb žitný"), std::string::npos) << paper();
  EXPECT_EQ(amountAfter(lastReceipt(paper()), "TOTAL EUR"), "2.49");
  EXPECT_EQ(amountAfter(lastReceipt(paper()), "CHANGE"), "2.51");

  // The answer comes back converted to Windows-1250.
  Result last;
  ASSERT_EQ(getLastParagonResultObject(1, last.object), 0);
  EXPECT_NE(last.bytes().find(name), std::string::npos) << last.bytes();

  // On the wire the name left in code page 852: e-acute is 0x82 there, z-caron 0xA7, y-acute 0xEC.
  bool sent852 = false;
  for (const std::string& line : rawLogLines()) {
    if (line.rfind("C: ", 0) == 0 && line.find("43 68 6c 82 62 20 a7 69 74 6e ec") != std::string::npos) sent852 = true;
  }
  EXPECT_TRUE(sent852) << "the item name in code page 852 in the raw log";
}

TEST_F(SerialLinkTest, RefusalIsRepeatedThreeTimesAndReturnsTheCode) {
  startSerial();
  // Without a selling day the device refuses a receipt; the serial link tries three times in all
  // and returns the last code.
  EXPECT_EQ(paragonBegin(1, 1, 0, 0, 0, 0, 0), 20) << "selling day not begun";
  int frames = 0;
  for (const std::string& line : rawLogLines()) {
    if (line.rfind("C: 1c 01 20", 0) == 0) ++frames;
  }
  EXPECT_EQ(frames, 3) << "three attempts on the serial link";
}

}  // namespace
}  // namespace kasolink::e2e
