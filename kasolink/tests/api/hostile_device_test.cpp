// Devices that misbehave: the host gets a code back within the documented waits and never
// crashes.
#include <gtest/gtest.h>

#include <chrono>

#include "kasolink.h"
#include "testkit/link_fixture.h"

namespace {

using namespace kasolink::testkit;
using Clock = std::chrono::steady_clock;

struct HostileCase {
  const char* name;
  std::vector<Step> script;
  int code;
};

// Test names show the case name instead of the case bytes.
void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

class HostileDeviceTest : public LinkFixture, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileDeviceTest, CommandEndsWithCode) {
  device.script(GetParam().script);
  const auto start = Clock::now();
  EXPECT_EQ(paragonEnd(1, 1, 0), GetParam().code);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
}

INSTANTIATE_TEST_SUITE_P(
    Replies, HostileDeviceTest,
    ::testing::Values(HostileCase{"HangUpWithoutReply", {hangUp()}, KASOLINK_ERR_LINK},
                      HostileCase{"HangUpAfterNak", {hangUp("\x15")}, KASOLINK_ERR_LINK},
                      HostileCase{"Garbage", {bytesReply("\xFF\xFE garbage")}, KASOLINK_ERR_PROTOCOL},
                      HostileCase{"BlockWhereAckBelongs", {bytesReply(block("x", true))}, KASOLINK_ERR_PROTOCOL},
                      HostileCase{"EotWhereAckBelongs", {eot()}, KASOLINK_ERR_PROTOCOL}),
    [](const auto& info) { return std::string(info.param.name); });

// A device that repeats its ACK after the library has taken the first one (a noisy line): the
// late byte waits in the socket and must answer neither the next command nor any later one.
struct LateAckCase {
  const char* name;
  int (*next)();  // the next export, refused by the device with code 42
};

void PrintTo(const LateAckCase& c, std::ostream* os) { *os << c.name; }

class LateRepeatedAckTest : public LinkFixture, public ::testing::WithParamInterface<LateAckCase> {};

TEST_P(LateRepeatedAckTest, NextCommandGetsTheDevicesOwnReply) {
  ASSERT_EQ(repeatParagon(1), 0);
  device.sendNow(hex("06"));
  ASSERT_TRUE(device.waitUntilDelivered());
  device.script({nak(0x2A)});
  EXPECT_EQ(GetParam().next(), 42) << "a refusal must not be reported as success";
  EXPECT_EQ(repeatParagon(1), 0) << "later commands stay in step with their replies";
}

INSTANTIATE_TEST_SUITE_P(Exports, LateRepeatedAckTest,
                         ::testing::Values(LateAckCase{"Command", [] { return repeatParagon(1); }},
                                           LateAckCase{"ReadingExport",
                                                       [] {
                                                         ResultObject* result = createResultObject();
                                                         const int rc = getLastParagonResultObject(1, result);
                                                         destroyResultObject(result);
                                                         return rc;
                                                       }}),
                         [](const auto& info) { return std::string(info.param.name); });

// The discarded byte still appears in the raw log, where it arrived.
TEST_F(LinkFixture, DiscardedLateReplyIsInTheRawLog) {
  ASSERT_EQ(repeatParagon(1), 0);
  device.sendNow(hex("06"));
  ASSERT_TRUE(device.waitUntilDelivered());
  device.script({nak(0x2A)});
  ASSERT_EQ(repeatParagon(1), 42);
  const std::string frame = toHex(withCheck(hex("1C 01 2A 04")));
  EXPECT_EQ(rawLog(), "C: " + frame + " \nS: 06 06 \nC: " + frame + " \nS: 15 2a ");
}

TEST_F(LinkFixture, CommandsAfterHangUpFailFastUntilReopened) {
  device.script({hangUp()});
  EXPECT_EQ(repeatParagon(1), KASOLINK_ERR_LINK);
  const auto start = Clock::now();
  EXPECT_EQ(repeatParagon(1), KASOLINK_ERR_LINK);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
  ASSERT_EQ(openFM(device.address().c_str()), 0);
  EXPECT_EQ(repeatParagon(1), 0);
}

}  // namespace
