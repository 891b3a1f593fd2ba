// The device's frame reader: complete frames, check bytes, fields holding control bytes, noise
// between frames, truncated and over-long frames.
#include "sim/frame_parser.h"

#include <gtest/gtest.h>

#include <ostream>

#include "wire_util.h"

namespace kasolink::sim {
namespace {

using simtest::checked;
using simtest::frame;
using Event = FrameParser::Event;

// Field counts of a few test commands: 0x24 takes 7 fields, 0x2B two, 0x93 none, 0x90 11 or 18.
bool testCounts(uint8_t command, size_t n) {
  switch (command) {
    case 0x24:
      return n == 7;
    case 0x2B:
      return n == 2;
    case 0x93:
      return n == 0;
    case 0x90:
      return n == 11 || n == 18;
    default:
      return true;
  }
}

struct Fed {
  std::vector<Event> events;  // every event other than None, in order
  Frame last;
};

Fed feedAll(FrameParser& parser, const std::string& bytes) {
  Fed fed;
  for (char c : bytes) {
    const Event e = parser.feed(static_cast<uint8_t>(c));
    if (e != Event::None) {
      fed.events.push_back(e);
      fed.last = parser.frame();
    }
  }
  return fed;
}

struct FrameCase {
  const char* name;
  std::string wire;
  Event event;
  uint8_t command;
  std::vector<std::string> fields;
};

// Test names in ctest show the case name, not the bytes of the case.
void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

class FrameParserCases : public ::testing::TestWithParam<FrameCase> {};

TEST_P(FrameParserCases, ReadsFrame) {
  const FrameCase& c = GetParam();
  FrameParser parser(testCounts);
  const Fed fed = feedAll(parser, c.wire);
  ASSERT_EQ(fed.events.size(), 1u);
  EXPECT_EQ(fed.events[0], c.event);
  EXPECT_EQ(fed.last.command, c.command);
  if (c.event == Event::Frame) {
    EXPECT_EQ(fed.last.fields, c.fields);
  }
  EXPECT_FALSE(parser.inFrame());
}

const std::string kDestroy = frame(0x2B, {"0", "x"});

INSTANTIATE_TEST_SUITE_P(
    Wire, FrameParserCases,
    ::testing::Values(
        // The documented example: 1C 01 93 04 has the check byte 8A.
        FrameCase{"NoFields", std::string("\x1C\x01\x93\x04\x8A", 5), Event::Frame, 0x93, {}},
        FrameCase{"TwoFields", checked(kDestroy), Event::Frame, 0x2B, {"0", "x"}},
        FrameCase{"EmptyFields", checked(frame(0x2B, {"", ""})), Event::Frame, 0x2B, {"", ""}},
        FrameCase{"FieldHoldsEotAndFrameStart",
                  checked(frame(0x2B, {"0", std::string("a\x04\x1C"
                                                        "b")})),
                  Event::Frame,
                  0x2B,
                  {"0", std::string("a\x04\x1C"
                                    "b")}},
        // A field that begins with 04: the wrong "check byte" after it shows it is data.
        FrameCase{"FieldStartsWithEot",
                  checked(frame(0x2B, {"0", std::string("\x04z", 2)})),
                  Event::Frame,
                  0x2B,
                  {"0", std::string("\x04z", 2)}},
        FrameCase{"EmptyFieldAfterLeadingEot",
                  checked(frame(0x2B, {std::string("\x04", 1), ""})),
                  Event::Frame,
                  0x2B,
                  {std::string("\x04", 1), ""}},
        FrameCase{
            "BadCheckByte", kDestroy + static_cast<char>(simtest::xorOf(kDestroy) ^ 0x55), Event::BadCheck, 0x2B, {}},
        FrameCase{"NoiseBeforeFrame",
                  std::string("\x11\x06garbage\x00", 10) + checked(kDestroy),
                  Event::Frame,
                  0x2B,
                  {"0", "x"}},
        FrameCase{"OtherDevice", checked(frame(0x93, {}, 0x07)), Event::Frame, 0x93, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FrameParserTest, RejectsBadCheckOfCompleteFrameWithoutWaiting) {
  // Seven fields make a whole itemSale: the byte after 04 is taken as its (wrong) check byte.
  FrameParser parser(testCounts);
  const std::string f = frame(0x24, {"1", "Roll", "1.00", "A", "1.000", "1.00", "ks "});
  const Fed fed = feedAll(parser, f + static_cast<char>(simtest::xorOf(f) + 1));
  ASSERT_EQ(fed.events.size(), 1u);
  EXPECT_EQ(fed.events[0], Event::BadCheck);
}

TEST(FrameParserTest, ReadsFramesBackToBack) {
  FrameParser parser(testCounts);
  const Fed fed = feedAll(parser, checked(kDestroy) + checked(frame(0x93, {})) + checked(kDestroy));
  EXPECT_EQ(fed.events, (std::vector<Event>{Event::Frame, Event::Frame, Event::Frame}));
}

TEST(FrameParserTest, TruncatedFrameIsDroppedWhenTheLinkFallsSilent) {
  FrameParser parser(testCounts);
  const std::string f = checked(kDestroy);
  EXPECT_TRUE(feedAll(parser, f.substr(0, 5)).events.empty());
  EXPECT_TRUE(parser.inFrame());
  EXPECT_EQ(parser.idle(), Event::None);
  EXPECT_FALSE(parser.inFrame());
  // The next frame is read from its own start byte.
  const Fed fed = feedAll(parser, f);
  ASSERT_EQ(fed.events.size(), 1u);
  EXPECT_EQ(fed.last.fields, (std::vector<std::string>{"0", "x"}));
}

TEST(FrameParserTest, OverlongFrameIsDiscardedAndReportedOnce) {
  FrameParser parser(testCounts, 1024);
  const std::string huge = checked(frame(0x2B, {"0", std::string(100000, 'x')}));
  EXPECT_TRUE(feedAll(parser, huge).events.empty());
  EXPECT_TRUE(parser.inFrame());
  EXPECT_EQ(parser.idle(), Event::TooLong);
  EXPECT_EQ(parser.idle(), Event::None);
  EXPECT_EQ(feedAll(parser, checked(kDestroy)).events, std::vector<Event>{Event::Frame});
}

TEST(FrameParserTest, DefaultCapBoundsFieldGrowth) {
  FrameParser parser(testCounts);
  // A frame start followed by megabytes without a field end never completes a frame.
  std::string stream = std::string("\x1C\x01\x2B", 3) + std::string(3 * 1024 * 1024, 'y');
  EXPECT_TRUE(feedAll(parser, stream).events.empty());
  EXPECT_EQ(parser.idle(), Event::TooLong);
}

}  // namespace
}  // namespace kasolink::sim
