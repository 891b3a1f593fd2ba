// Opening and closing the link, the states without a link, raw reads and writes, result objects,
// through the public C interface.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "kasolink.h"
#include "testkit/link_fixture.h"

namespace {

using namespace kasolink::testkit;
using Clock = std::chrono::steady_clock;

// Logs into a private directory, no link open.
class NoLinkTest : public ::testing::Test {
 protected:
  // The link is closed before the log is pointed at the private file, because closeFM logs a line
  // even without a link. In the other order, the exact comparisons of lines() would find an extra
  // "closeFM " at the top.
  void SetUp() override {
    closeFM();
    setLogginOn(temp.file("fmlog.txt").c_str());
  }
  // A test may end with its link still open, so it is closed here for the next one. The log goes
  // off while temp still exists, since gtest destroys the fixture's members only after TearDown.
  void TearDown() override {
    closeFM();
    setLogginOff();
  }
  std::vector<std::string> lines() const { return readLines(temp.file("fmlog.txt")); }

  // A loopback port with nothing listening.
  static std::string closedPort() {
    // The device lives just long enough to obtain an address. The returned string is built before
    // the destructor runs, so the caller gets a well-formed address whose listener has gone.
    ScriptedDevice gone;
    return gone.address();
  }

  TempDir temp;
};

TEST_F(NoLinkTest, CommandWritesItsLineAndReportsNoLink) {
  // The missing link shows in the return code alone: the call is logged all the same, with no
  // space between the export's name and "device".
  EXPECT_EQ(repeatParagon(1), KASOLINK_ERR_NOT_READY);
  EXPECT_EQ(lines(), std::vector<std::string>{"repeatParagondevice 1"});
}

TEST_F(NoLinkTest, VersionNeedsNoLink) { EXPECT_EQ(getVersion(), 106); }

TEST_F(NoLinkTest, CloseWithoutLinkOnlyLogs) {
  closeFM();
  closeFM();
  EXPECT_EQ(lines(), (std::vector<std::string>{"closeFM ", "closeFM "}));
}

// A failed open differs from no open at all: commands then return KASOLINK_ERR_LINK, and only
// closeFM brings back KASOLINK_ERR_NOT_READY. The log is compared before the first command, which
// would add its own line.
TEST_F(NoLinkTest, FailedOpenKeepsClosedLinkUntilClose) {
  const std::string address = closedPort();
  EXPECT_EQ(openFM(address.c_str()), KASOLINK_ERR_OPEN);
  EXPECT_EQ(lines(), std::vector<std::string>{"openFM port name " + address});
  EXPECT_EQ(repeatParagon(1), KASOLINK_ERR_LINK) << "the closed link fails on its first send";
  closeFM();
  EXPECT_EQ(repeatParagon(1), KASOLINK_ERR_NOT_READY);
}

struct RefusedOpenCase {
  const char* name;
  std::function<int()> open;
  std::string logLine;
};

// Test names show the case name instead of the case bytes.
void PrintTo(const RefusedOpenCase& c, std::ostream* os) { *os << c.name; }

class RefusedOpenTest : public NoLinkTest, public ::testing::WithParamInterface<RefusedOpenCase> {};

// Here the arguments themselves are refused, so no closed link stays behind and the next command
// reports KASOLINK_ERR_NOT_READY, not KASOLINK_ERR_LINK as after a failed connection.
TEST_P(RefusedOpenTest, ReturnsMinusOneAndCreatesNothing) {
  EXPECT_EQ(GetParam().open(), KASOLINK_ERR_OPEN);
  EXPECT_EQ(lines(), std::vector<std::string>{GetParam().logLine});
  EXPECT_EQ(repeatParagon(1), KASOLINK_ERR_NOT_READY);
}

// The baud rate never shows in the expected lines, as openFMBaud logs under the text of openFM.
// openFMStopBit has its own text, with nothing between the address and "stop bit".
INSTANTIATE_TEST_SUITE_P(
    Names, RefusedOpenTest,
    ::testing::Values(RefusedOpenCase{"BaudWithTcpAddress", [] { return openFMBaud("127.0.0.1:1", 57600); },
                                      "openFM port name 127.0.0.1:1"},
                      RefusedOpenCase{"BaudNotOffered", [] { return openFMBaud("COM3", 9600); },
                                      "openFM port name COM3"},
                      RefusedOpenCase{"StopBitWithTcpAddress", [] { return openFMStopBit("127.0.0.1:1", 2); },
                                      "openFMStopBit port name 127.0.0.1:1stop bit 2"}),
    [](const auto& info) { return std::string(info.param.name); });

// The command before the open leaves a line that the successful open must wipe. Afterwards the log
// grows again: open, command and close make three lines, so the close is at index 2.
TEST_F(NoLinkTest, OpenEmptiesTheCallLog) {
  ScriptedDevice device;
  EXPECT_EQ(repeatParagon(1), KASOLINK_ERR_NOT_READY);
  ASSERT_EQ(openFM(device.address().c_str()), 0);
  EXPECT_EQ(lines(), std::vector<std::string>{"openFM port name " + device.address()});
  EXPECT_EQ(repeatParagon(1), 0);
  closeFM();
  EXPECT_EQ(lines().size(), 3u);
  EXPECT_EQ(lines()[2], "closeFM ");
}

// The command between the second and third open must reach the second device alone. After
// reopening, the first device therefore has one unit but two connections.
TEST_F(NoLinkTest, OpenWhileOpenReleasesTheEarlierLink) {
  ScriptedDevice first, second;
  ASSERT_EQ(openFM(first.address().c_str()), 0);
  ASSERT_EQ(openFM(second.address().c_str()), 0);
  EXPECT_EQ(repeatParagon(1), 0);
  EXPECT_TRUE(first.units().empty());
  EXPECT_EQ(second.units().size(), 1u);
  // The first device sees its connection closed: it accepts the next one.
  ASSERT_EQ(openFM(first.address().c_str()), 0);
  EXPECT_EQ(repeatParagon(1), 0);
  EXPECT_EQ(first.units().size(), 1u);
  EXPECT_EQ(first.connections(), 2);
}

// The raw calls answer a missing link with KASOLINK_ERR_OPEN, where commands give
// KASOLINK_ERR_NOT_READY, and a null buffer on an open link gives the same code.
TEST_F(NoLinkTest, RawExportsNeedLinkAndBuffer) {
  char buffer[4];
  EXPECT_EQ(rawRead(buffer, 4, 100), KASOLINK_ERR_OPEN);
  EXPECT_EQ(rawWrite("ab", 2), KASOLINK_ERR_OPEN);
  ScriptedDevice device;
  ASSERT_EQ(openFM(device.address().c_str()), 0);
  EXPECT_EQ(rawRead(nullptr, 4, 100), KASOLINK_ERR_OPEN);
  EXPECT_EQ(rawWrite(nullptr, 2), KASOLINK_ERR_OPEN);
  setTcpTimeout(1);  // stored only: the link keeps its waits
  EXPECT_EQ(repeatParagon(1), 0);
}

class RawTest : public LinkFixture {};

TEST_F(RawTest, WriteSendsEveryByteIncludingNul) {
  // The zero bytes in the middle would cut the data short if its length were taken as for a C
  // string.
  const char data[] = {'\x1C', '\x00', '\x04', '\x00', 'z'};
  EXPECT_EQ(rawWrite(data, 5), 5);
  // The write can return before the device has read the bytes, so they are polled for up to 200
  // times 5 ms, about one second.
  for (int i = 0; i < 200 && device.received().size() < 5; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(device.received(), std::string(data, 5));
}

TEST_F(RawTest, ReadWithZeroWaitReturnsAtOnce) {
  char buffer[4];
  const auto start = Clock::now();
  EXPECT_EQ(rawRead(buffer, 4, 0), 0);
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(100));
}

TEST_F(RawTest, ReadCountsBytesUntilItsWaitExpires) {
  // sendNow needs a connection the device has already accepted, and opening the link does not by
  // itself guarantee that.
  ASSERT_TRUE(device.waitForConnection());
  device.sendNow(std::string("\x11\x00\x13", 3));
  char buffer[8] = {};
  const auto start = Clock::now();
  EXPECT_EQ(rawRead(buffer, 8, 500), 3);
  // Three bytes do not fill the eight requested, so the read has to sit out its 500 ms. The limit
  // of 450 leaves room for timer tolerance.
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(450));
  EXPECT_EQ(std::string(buffer, 3), std::string("\x11\x00\x13", 3)) << "raw reads filter nothing";
}

// A new object reads as empty, and null is accepted by the destroy call and by both getters, which
// then give 0 and an empty string.
TEST(ResultObjectTest, HoldsBytesWithTheirLength) {
  ResultObject* result = createResultObject();
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(getResultObjectLength(result), 0);
  EXPECT_STREQ(getResultObjectString(result), "");
  destroyResultObject(result);
  destroyResultObject(nullptr);
  EXPECT_EQ(getResultObjectLength(nullptr), 0);
  EXPECT_STREQ(getResultObjectString(nullptr), "");
}

}  // namespace
