// A device that never answers: three attempts of 3 s wait, XON poke, 3 s wait each.
#include <gtest/gtest.h>

#include <chrono>

#include "kasolink.h"
#include "testkit/link_fixture.h"

namespace {

using namespace kasolink::testkit;
using Clock = std::chrono::steady_clock;

class SilentDeviceTest : public LinkFixture {};

TEST_F(SilentDeviceTest, CommandTimesOutAfterThreePokedAttempts) {
  device.setResponder([](const Unit&) { return silence(); });
  const auto start = Clock::now();
  EXPECT_EQ(paragonEnd(1, 1, 0), KASOLINK_ERR_TIMEOUT);
  const auto elapsed = Clock::now() - start;
  EXPECT_GE(elapsed, std::chrono::milliseconds(17500));
  EXPECT_LT(elapsed, std::chrono::seconds(21));

  const std::string frame = toHex(withCheck(hex("1C 01 22 31 00 30 00 04")));
  EXPECT_EQ(unitHex(), (std::vector<std::string>{frame, "11", frame, "11", frame, "11"}));
  EXPECT_EQ(rawLog(), "C: " + frame + " 11 " + frame + " 11 " + frame + " 11 ");
}

TEST_F(SilentDeviceTest, BusyDeviceAnsweringPokesWithXoffKeepsTheCommandAlive) {
  // Busy twice (XOFF to the poke), then the acknowledgement: about 9 s, one attempt.
  int pokes = 0;
  device.setResponder([&pokes](const Unit& u) {
    if (u.bytes != "\x11") return silence();
    return ++pokes < 3 ? bytesReply("\x13") : ack();
  });
  EXPECT_EQ(paragonEnd(1, 1, 0), 0);
  int frames = 0;
  for (const Unit& u : device.units()) frames += u.kind == Unit::Kind::Frame;
  EXPECT_EQ(frames, 1);
}

}  // namespace
