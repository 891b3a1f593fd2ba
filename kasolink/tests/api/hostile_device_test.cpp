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
