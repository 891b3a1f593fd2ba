// Field encodings of command frames, byte for byte.
#include "protocol/frame_builder.h"

#include <gtest/gtest.h>

#include <functional>

#include "testkit/scripted_device.h"

namespace kasolink::protocol {
namespace {

using testkit::hex;
using testkit::toHex;

// Runs a field-writing callback on a new builder for device 1 and command 0x24, finishes the frame
// and compares it as hex text with the expected bytes. A frame is 1C, the device byte, the command
// byte, the fields and a closing 04. A field ends in 00, so a frame without fields is just four
// bytes long. The table cases run with text conversion on; separate tests cover the low byte of
// the device number and conversion switched off.
struct EncodingCase {
  // Also becomes the gtest name suffix, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  std::function<void(FrameBuilder&)> fields;
  std::string expectedHex;  // the whole frame for device 1, command 0x24
};

// Test names show the case name instead of the case bytes.
void PrintTo(const EncodingCase& c, std::ostream* os) { *os << c.name; }

class FrameEncodingTest : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(FrameEncodingTest, WritesFieldBytes) {
  TextConverter converter;
  converter.enabled = true;
  FrameBuilder builder(converter, 1, 0x24);
  GetParam().fields(builder);
  // The expected text goes through hex and back through toHex, so upper-case digits in the table
  // compare equal to the lower-case output.
  EXPECT_EQ(toHex(builder.finish()), toHex(hex(GetParam().expectedHex)));
}

// Numbers travel as ASCII digits: digits4(7) gives 30 30 30 37, but 12345 keeps its five digits,
// so four is a minimum width and not a limit. zeroOrFixed writes a single 30 for 0.0 and also for
// -0.0, without sign or decimals. character('\0') writes 00 plus the field's own 00, while
// byteOrEmpty(' ') leaves only the terminator. text10 and unit3 pad with 20 and cut what is too
// long, so an empty unit still takes three blanks.
INSTANTIATE_TEST_SUITE_P(
    Fields, FrameEncodingTest,
    ::testing::Values(
        EncodingCase{"NoFields", [](FrameBuilder&) {}, "1C 01 24 04"},
        EncodingCase{"Integer", [](FrameBuilder& f) { f.integer(2); }, "1C 01 24 32 00 04"},
        EncodingCase{"NegativeInteger", [](FrameBuilder& f) { f.integer(-1); }, "1C 01 24 2D 31 00 04"},
        EncodingCase{"IntegerMin", [](FrameBuilder& f) { f.integer(INT32_MIN); },
                     "1C 01 24 2D 32 31 34 37 34 38 33 36 34 38 00 04"},
        EncodingCase{"Digits4Pads", [](FrameBuilder& f) { f.digits4(7); }, "1C 01 24 30 30 30 37 00 04"},
        EncodingCase{"Digits4Wide", [](FrameBuilder& f) { f.digits4(12345); }, "1C 01 24 31 32 33 34 35 00 04"},
        EncodingCase{"ShortInteger", [](FrameBuilder& f) { f.shortInteger(-32768); },
                     "1C 01 24 2D 33 32 37 36 38 00 04"},
        EncodingCase{"Fixed2", [](FrameBuilder& f) { f.fixed(2.5, 2); }, "1C 01 24 32 2E 35 30 00 04"},
        EncodingCase{"Fixed3", [](FrameBuilder& f) { f.fixed(1.0, 3); }, "1C 01 24 31 2E 30 30 30 00 04"},
        EncodingCase{"Fixed2Negative", [](FrameBuilder& f) { f.fixed(-2.5, 2); }, "1C 01 24 2D 32 2E 35 30 00 04"},
        EncodingCase{"Fixed2Rounds", [](FrameBuilder& f) { f.fixed(1.2345, 2); }, "1C 01 24 31 2E 32 33 00 04"},
        EncodingCase{"Fixed2Zero", [](FrameBuilder& f) { f.fixed(0.0, 2); }, "1C 01 24 30 2E 30 30 00 04"},
        EncodingCase{"ZeroOrFixedZero", [](FrameBuilder& f) { f.zeroOrFixed(0.0, 4); }, "1C 01 24 30 00 04"},
        EncodingCase{"ZeroOrFixedNegativeZero", [](FrameBuilder& f) { f.zeroOrFixed(-0.0, 2); }, "1C 01 24 30 00 04"},
        EncodingCase{"ZeroOrFixedValue", [](FrameBuilder& f) { f.zeroOrFixed(1.0, 4); },
                     "1C 01 24 31 2E 30 30 30 30 00 04"},
        EncodingCase{"Fixed2Huge", [](FrameBuilder& f) { f.fixed(1e20, 2); },
                     "1C 01 24 31 30 30 30 30 30 30 30 30 30 30 30 30 30 30 30 30 30 30 30 30 2E 30 30 00 04"},
        EncodingCase{"Character", [](FrameBuilder& f) { f.character('A'); }, "1C 01 24 41 00 04"},
        EncodingCase{"CharacterNul", [](FrameBuilder& f) { f.character('\0'); }, "1C 01 24 00 00 04"},
        EncodingCase{"ByteOrEmptyBlank", [](FrameBuilder& f) { f.byteOrEmpty(' '); }, "1C 01 24 00 04"},
        EncodingCase{"ByteOrEmptyLetter", [](FrameBuilder& f) { f.byteOrEmpty('B'); }, "1C 01 24 42 00 04"},
        EncodingCase{"ConvertedText",
                     [](FrameBuilder& f) {
                       // The literal is split because a hex escape takes all hex digits that
                       // follow: "\x8Aa" would be one oversized escape.
                       f.convertedText(
                           "\x8A"
                           "a");
                     },
                     "1C 01 24 E6 61 00 04"},
        EncodingCase{"ConvertedTextKeepsEot",
                     [](FrameBuilder& f) {
                       // An 04 inside text goes out as it is, although the same byte closes the
                       // frame.
                       f.convertedText(
                           "a\x04"
                           "b");
                     },
                     "1C 01 24 61 04 62 00 04"},
        EncodingCase{"EmptyText", [](FrameBuilder& f) { f.convertedText(""); }, "1C 01 24 00 04"},
        EncodingCase{"RawTextNotConverted",
                     [](FrameBuilder& f) {
                       // Raw text skips the converter even though it is enabled: 8A stays 8A here,
                       // where convertedText sends E6.
                       f.rawText(
                           "\x8A"
                           "2,5");
                     },
                     "1C 01 24 8A 32 2C 35 00 04"},
        EncodingCase{"Text10Fills", [](FrameBuilder& f) { f.text10("cash"); },
                     "1C 01 24 63 61 73 68 20 20 20 20 20 20 00 04"},
        EncodingCase{"Text10Cuts", [](FrameBuilder& f) { f.text10("0123456789AB"); },
                     "1C 01 24 30 31 32 33 34 35 36 37 38 39 00 04"},
        EncodingCase{"Unit3Cuts", [](FrameBuilder& f) { f.unit3("kilos"); }, "1C 01 24 6B 69 6C 00 04"},
        EncodingCase{"Unit3Fills", [](FrameBuilder& f) { f.unit3("k"); }, "1C 01 24 6B 20 20 00 04"},
        EncodingCase{"Unit3Empty", [](FrameBuilder& f) { f.unit3(""); }, "1C 01 24 20 20 20 00 04"},
        EncodingCase{"Unit3CutThenConverted", [](FrameBuilder& f) { f.unit3("\x8A\x8A\x8A\x8A"); },
                     "1C 01 24 E6 E6 E6 00 04"},
        EncodingCase{"FieldsInOrder", [](FrameBuilder& f) { f.integer(1).convertedText("x").fixed(2.5, 2); },
                     "1C 01 24 31 00 78 00 32 2E 35 30 00 04"}),
    [](const auto& info) { return std::string(info.param.name); });

// Only the low eight bits reach the frame: 257 is 0x101 and becomes 01, and -1 becomes FF.
TEST(FrameBuilderTest, DeviceNumberKeepsItsLowByte) {
  TextConverter converter;
  // The first element fixes the pair type, which lets the others be plain braces.
  for (auto [device, expected] : {std::pair{1, "1c 01 2a 04"},
                                  {257, "1c 01 2a 04"},
                                  {255, "1c ff 2a 04"},
                                  {-1, "1c ff 2a 04"},
                                  {0, "1c 00 2a 04"}}) {
    FrameBuilder builder(converter, device, 0x2A);
    EXPECT_EQ(toHex(builder.finish()), expected) << device;
  }
}

// Switching conversion off affects the bytes only, not the layout: unit3 still pads 8A to 8A 20
// 20.
TEST(FrameBuilderTest, ConversionOffSendsTextUnchanged) {
  TextConverter converter;
  converter.enabled = false;
  FrameBuilder builder(converter, 1, 0x2B);
  builder.convertedText("\x8A").unit3("\x8A");
  EXPECT_EQ(toHex(builder.finish()), "1c 01 2b 8a 00 8a 20 20 00 04");
}

}  // namespace
}  // namespace kasolink::protocol
