// The call log and the raw byte log as a host sees them on disk.
#include <gtest/gtest.h>

#include "kasolink.h"
#include "testkit/link_fixture.h"

namespace {

using namespace kasolink::testkit;

class LogTest : public LinkFixture {};

// The refusal code 0x21 comes back as decimal 33. A line break is written only when the direction
// changes, so the text ends without one. The check byte is the XOR of the frame: 1c, 01, 2a and 04
// give 33.
TEST_F(LogTest, RawLogAlternatesDirectionsLineByLine) {
  ASSERT_EQ(repeatParagon(1), 0);
  device.script({nak(0x21)});
  ASSERT_EQ(confirmNote(1), 33);
  EXPECT_EQ(rawLog(), "C: 1c 01 2a 04 33 \nS: 06 \nC: 1c 01 e1 04 f8 \nS: 15 21 ");
}

TEST_F(LogTest, RawLogOffWritesNothingAndEmptyNameKeepsTheFile) {
  ASSERT_EQ(repeatParagon(1), 0);
  const std::string before = rawLog();
  seRawLogginOff();
  ASSERT_EQ(repeatParagon(1), 0);
  EXPECT_EQ(rawLog(), before);
  setRawLogginOn("");  // keeps the file name and its content, switches the log back on
  ASSERT_EQ(repeatParagon(1), 0);
  // The break before "C:" belongs to the resumed command, and the one sent while the log was off
  // leaves no trace.
  EXPECT_EQ(rawLog(), before + "\nC: 1c 01 2a 04 33 \nS: 06 ");
}

// A new file must not begin with the line break that a change of direction would otherwise put
// there.
TEST_F(LogTest, NewRawLogFileStartsWithItsTag) {
  ASSERT_EQ(repeatParagon(1), 0);
  setRawLogginOn(temp.file("raw2.txt").c_str());
  ASSERT_EQ(repeatParagon(1), 0);
  EXPECT_EQ(readTextFile(temp.file("raw2.txt")), "C: 1c 01 2a 04 33 \nS: 06 ");
}

TEST_F(LogTest, CallLogOffAndEmptyNameWriteNothing) {
  setLogginOff();
  ASSERT_EQ(repeatParagon(1), 0);
  setLogginOn("");
  ASSERT_EQ(repeatParagon(1), 0);
  // The single line dates from before the log was switched off. Unlike setRawLogginOn, setLogginOn
  // with an empty name does not resume logging.
  EXPECT_EQ(callLogLines().size(), 1u) << callLog();
  setLogginOn(temp.file("fmlog.txt").c_str());
  ASSERT_EQ(repeatParagon(2), 0);
  EXPECT_EQ(callLogLines().back(), "repeatParagondevice 2");
}

TEST_F(LogTest, FailedCommandStillHasItsLine) {
  device.script({nak(0x05)});
  ASSERT_EQ(destroyParagon(1, 4, "why"), 5);
  EXPECT_EQ(callLogLines().back(), "destroyParagondevice 1, row 4, description why");
}

TEST_F(LogTest, UnwritableLogsDoNotDisturbCommands) {
  setLogginOn(temp.file("missing/dir/fmlog.txt").c_str());
  setRawLogginOn(temp.file("missing/dir/raw.txt").c_str());
  EXPECT_EQ(repeatParagon(1), 0);
}

}  // namespace
