// The link itself on the real simulator: opening, closing and reopening, raw reads and writes,
// both logs, and the simulator's fault options driving the library's error paths.
#include <chrono>
#include <csignal>

#include "e2e/sim_link.h"

namespace kasolink::e2e {
namespace {

using testkit::hex;
using testkit::withCheck;

class LinkTest : public SimLinkTest {};

// The two failures differ in origin: NOT_READY comes from the library, which has no link, while 21
// is the device's own refusal of a second day. Getting 21 therefore proves that the new link works
// and that the day outlived the old one.
TEST_F(LinkTest, CloseAndReopen) {
  start();
  ASSERT_EQ(sellingDayBegin(1, 0), 0);
  closeFM();
  EXPECT_EQ(sellingDayBegin(1, 0), KASOLINK_ERR_NOT_READY) << "no link after closeFM";
  ASSERT_EQ(reopen(), 0);
  EXPECT_EQ(sellingDayBegin(1, 0), 21) << "the device kept its selling day across links";
  EXPECT_EQ(callLogLines().front(), "openFM port name " + sim->tcp) << "a new link starts a new call log";
}

TEST_F(LinkTest, OpenToAPortNobodyListensOn) {
  start();
  // Copied because sim is destroyed below, before the address is used. The simulator has to be
  // gone first, so that nothing listens on the port.
  const std::string address = sim->tcp;
  EXPECT_EQ(sim->stop(SIGTERM), 0);
  sim.reset();
  EXPECT_EQ(openFM(address.c_str()), KASOLINK_ERR_OPEN);
  EXPECT_EQ(sellingDayBegin(1, 0), KASOLINK_ERR_LINK) << "the closed link stays installed";
  closeFM();
  EXPECT_EQ(sellingDayBegin(1, 0), KASOLINK_ERR_NOT_READY);
}

TEST_F(LinkTest, RawWriteAndReadAFrame) {
  start();
  // withCheck appends the check byte. The sample frames here fit an XOR of the bytes before it:
  // 1C^01=1D, ^29=34, ^30=04, ^00=04, ^04=00.
  const std::string frame = withCheck(hex("1C 01 29 30 00 04"));  // sellingDayBegin, sale mode 0
  ASSERT_EQ(rawWrite(frame.data(), static_cast<int>(frame.size())), static_cast<int>(frame.size()));
  char reply[2] = {0, 0};
  // Reads the acknowledgement before the next export, which would otherwise find this leftover
  // byte waiting as its answer.
  ASSERT_EQ(rawRead(reply, 1, 2000), 1);
  EXPECT_EQ(reply[0], '\x06');
  EXPECT_EQ(sellingDayBegin(1, 0), 21) << "the raw frame began the day";
  const std::string bad = hex("1C 01 29 30 00 04 55");  // wrong check byte (00 is right)
  ASSERT_EQ(rawWrite(bad.data(), static_cast<int>(bad.size())), static_cast<int>(bad.size()));
  // A refusal is two bytes, 15 and then the code, where an acceptance is the single byte 06.
  ASSERT_EQ(rawRead(reply, 2, 2000), 2);
  EXPECT_EQ(std::string(reply, 2), hex("15 01"));
}

TEST_F(LinkTest, CallLogAndRawLogOfAReceipt) {
  start();
  const std::vector<int> rcs = codes({sellingDayBegin(1, 0), paragonBegin(1, 1, 0, 0, 0, 0, 0),
                                      itemSale(1, 2, "Pivo", 1.50, 'B', 1.0, 1.50, "ks"),
                                      payment(1, 3, 1, 1.50, 2.0, 0.0, "Hotovost"), paragonEnd(1, 4, 0)});
  ASSERT_EQ(rcs, std::vector<int>(5, 0));
  const std::vector<std::string> expected = {
      "openFM port name " + sim->tcp,
      "sellingDayBegindeviceNumber 1, saleMode 0",
      "paragonBegin Device 1, row 1, sale type 0, comm type 0, paragon type 0, recapitulation 0, graphics header 0",
      "itemSale Device 1, row 2, commodityName Pivo, total price 1.5, vat B, amount 1, unit price 1.5, unit ks",
      "payment device 1, row 3, paymentNumber 1, total 1.5, payedAmount 2, exchangeRate 0, description Hotovost",
      "paragonEnd Device 1, row 4, graphics header 0"};
  // Numbers are logged without trailing zeros, so 1.50 appears as 1.5 and 2.0 as 2.
  EXPECT_EQ(callLogLines(), expected);
  const std::vector<std::string> raw = rawLogLines();
  // Five commands give ten lines, each frame at an even index with its reply right after it. The
  // fatal check also keeps the i + 1 below within the vector.
  ASSERT_EQ(raw.size(), 10u);
  for (size_t i = 0; i < raw.size(); i += 2) {
    EXPECT_EQ(raw[i].substr(0, 9), "C: 1c 01 ") << raw[i];
    EXPECT_EQ(raw[i + 1], "S: 06 ");
  }
  // The log puts a space after each byte, the last one included, hence the space added here.
  EXPECT_EQ(raw[0], "C: " + testkit::toHex(withCheck(hex("1C 01 29 30 00 04"))) + " ");
}

TEST_F(LinkTest, RefusedCommandReturnsTheChosenCode) {
  start({"--refuse", "0x22:77"});
  const std::vector<int> rcs = codes(
      {sellingDayBegin(1, 0), paragonBegin(1, 1, 0, 0, 0, 0, 0), itemSale(1, 2, "Pivo", 1.50, 'B', 1.0, 1.50, "ks"),
       payment(1, 3, 1, 1.50, 0.0, 0.0, "Hotovost"), paragonEnd(1, 4, 0), destroyParagon(1, 5, "odmitnuto")});
  EXPECT_EQ(rcs, (std::vector<int>{0, 0, 0, 0, 77, 0})) << "the refused receipt stays open until cancelled";
  // The fifth command's reply is at index 2 * 4 + 1 = 9, and 4d is 77 in hex. In the call log the
  // same command is at index 5, because the openFM line takes index 0.
  EXPECT_EQ(rawLogLines()[9], "S: 15 4d ");
  EXPECT_EQ(callLogLines()[5], "paragonEnd Device 1, row 4, graphics header 0") << "logged before the exchange";
}

TEST_F(LinkTest, CorruptBlockIsRepeatedAfterTheLibrarysNak) {
  start({"--corrupt-block", "1"});
  const std::vector<int> rcs = codes({sellingDayBegin(1, 0), paragonBegin(1, 1, 0, 0, 0, 0, 0),
                                      itemSale(1, 2, "Pivo", 1.50, 'B', 1.0, 1.50, "ks"),
                                      payment(1, 3, 1, 1.50, 0.0, 0.0, "Hotovost"), paragonEnd(1, 4, 0)});
  ASSERT_EQ(rcs, std::vector<int>(5, 0));
  // The second read is undisturbed and serves as the reference: equal bytes show that the repeated
  // block replaced the damaged one and was not added to it.
  Result first, second;
  ASSERT_EQ(getLastParagonResultObject(1, first.object), 0);
  ASSERT_EQ(getLastParagonResultObject(1, second.object), 0) << "the fault comes once per link";
  EXPECT_EQ(first.bytes(), second.bytes());
  EXPECT_EQ(amountAfter(first.bytes(), "TOTAL EUR"), "1.50");
  // The library refused the corrupted first block once.
  size_t naks = 0;
  // Matches the whole line, so a data frame that contains 15 is not counted, nor is a refusal by
  // the device, which is logged with S.
  for (const std::string& line : rawLogLines()) naks += line == "C: 15 ";
  EXPECT_EQ(naks, 1u);
}

TEST_F(LinkTest, HangUpEndsTheCommandAndANewLinkWorks) {
  start({"--hangup-after", "1"});
  EXPECT_EQ(sellingDayBegin(1, 0), 0);
  Result result;
  EXPECT_EQ(getLastParagonResultObject(1, result.object), KASOLINK_ERR_LINK);
  EXPECT_EQ(getLastParagonResultObject(1, result.object), KASOLINK_ERR_LINK) << "the link stays broken";
  // The new link allows one command again before the next hang-up, so just one is sent after it.
  ASSERT_EQ(reopen(), 0);
  EXPECT_EQ(getLastParagonResultObject(1, result.object), 0) << "the fault counts per link";
}

}  // namespace
}  // namespace kasolink::e2e
