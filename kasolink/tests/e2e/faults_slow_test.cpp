// Fault options that make the library wait out its TCP time-outs (3 s, an XON poke, 3 s more, three
// attempts): a mute device and a busy one.
#include <chrono>

#include "e2e/sim_link.h"

namespace kasolink::e2e {
namespace {

class SlowFaultTest : public SimLinkTest {};

TEST_F(SlowFaultTest, SilentDeviceTimesOut) {
  start({"--silent-after", "1"});
  ASSERT_EQ(sellingDayBegin(1, 0), 0);
  const auto begin = std::chrono::steady_clock::now();
  Result result;
  EXPECT_EQ(getLastParagonResultObject(1, result.object), KASOLINK_ERR_TIMEOUT);
  const auto waited = std::chrono::steady_clock::now() - begin;
  EXPECT_GE(waited, std::chrono::seconds(17));
  EXPECT_LT(waited, std::chrono::seconds(30));
  EXPECT_EQ(getResultObjectLength(result.object), 0);
  // After the acknowledged first command only the library spoke: its frame and XON pokes.
  const std::vector<std::string> raw = rawLogLines();
  ASSERT_EQ(raw.size(), 3u);
  EXPECT_EQ(raw[2].rfind("C: 1c 01 93 04 8a ", 0), 0u) << raw[2];
  size_t pokes = 0;
  for (size_t at = raw[2].find(" 11 "); at != std::string::npos; at = raw[2].find(" 11 ", at + 3)) ++pokes;
  EXPECT_GE(pokes, 3u) << raw[2];
}

TEST_F(SlowFaultTest, BusyDeviceAnswersAfterXoff) {
  start({"--busy", "--delay", "7000"});
  EXPECT_EQ(sellingDayBegin(1, 0), 0) << "XOFF earns another round of waiting";
  bool sawXoff = false;
  for (const std::string& line : rawLogLines()) sawXoff = sawXoff || line.find("S: 13") == 0;
  EXPECT_TRUE(sawXoff);
}

}  // namespace
}  // namespace kasolink::e2e
