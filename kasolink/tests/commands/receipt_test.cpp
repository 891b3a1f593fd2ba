// Receipt lifecycle exports through the public C interface: frames byte for byte, call-log lines
// byte for byte, device refusals.
#include <gtest/gtest.h>

#include <functional>

#include "kasolink.h"
#include "testkit/link_fixture.h"

namespace {

using namespace kasolink::testkit;

// One row pairs an export call with what it must leave on the wire and in the call log. The name
// becomes the suffix of the gtest name, so it must be unique and hold only letters, digits and
// underscores.
struct ReceiptCase {
  const char* name;
  std::function<int()> call;
  std::string frameHex;  // the frame without its check byte
  std::string logLine;
};

// Test names show the case name instead of the case bytes.
void PrintTo(const ReceiptCase& c, std::ostream* os) { *os << c.name; }

class ReceiptTest : public LinkFixture, public ::testing::WithParamInterface<ReceiptCase> {};

TEST_P(ReceiptTest, SendsFrameAndLogsLine) {
  const ReceiptCase& c = GetParam();
  ASSERT_EQ(c.call(), 0);
  // Fatal on purpose of the next line, which indexes units[0].
  ASSERT_EQ(device.units().size(), 1u);
  EXPECT_EQ(toHex(device.units()[0].bytes), toHex(withCheck(hex(c.frameHex))));
  const auto lines = callLogLines();
  // One line is already in the log before the call, so the export's own line is the second. A
  // missing or extra line stops the test before lines[1] is read.
  ASSERT_EQ(lines.size(), 2u) << callLog();
  EXPECT_EQ(lines[1], c.logLine);
}

// Number arguments travel as decimal ASCII, each closed by 00, after 1C, device and command and
// before the final 04: row 2 is sent as 32 00, row -1 as 2D 31 00. Only the low byte of the device
// number fits the frame, so 257 (0x101) goes out as 01 while the log still says 257. An empty
// description leaves just its closing 00, and text bytes pass unescaped, even an 04 inside the
// frame. The uneven spacing in log texts such as "repeatParagondevice 1" is part of the expected
// bytes.
INSTANTIATE_TEST_SUITE_P(
    Exports, ReceiptTest,
    ::testing::Values(
        ReceiptCase{"ParagonBegin", [] { return paragonBegin(1, 2, 0, 1, 0, 0, 1); },
                    "1C 01 20 32 00 30 00 31 00 30 00 30 00 31 00 04",
                    "paragonBegin Device 1, row 2, sale type 0, comm type 1, paragon type 0, "
                    "recapitulation 0, graphics header 1"},
        ReceiptCase{"ParagonBeginNegative", [] { return paragonBegin(1, -1, -1, 0, 0, 0, 0); },
                    "1C 01 20 2D 31 00 2D 31 00 30 00 30 00 30 00 30 00 04",
                    "paragonBegin Device 1, row -1, sale type -1, comm type 0, paragon type 0, "
                    "recapitulation 0, graphics header 0"},
        ReceiptCase{"ParagonEnd", [] { return paragonEnd(1, 7, 0); }, "1C 01 22 37 00 30 00 04",
                    "paragonEnd Device 1, row 7, graphics header 0"},
        ReceiptCase{"SellingDayBegin", [] { return sellingDayBegin(1, 0); }, "1C 01 29 30 00 04",
                    "sellingDayBegindeviceNumber 1, saleMode 0"},
        ReceiptCase{"RepeatParagon", [] { return repeatParagon(1); }, "1C 01 2A 04", "repeatParagondevice 1"},
        ReceiptCase{"RepeatParagonDevice257", [] { return repeatParagon(257); }, "1C 01 2A 04",
                    "repeatParagondevice 257"},
        ReceiptCase{"DestroyParagon", [] { return destroyParagon(1, 0, "x"); }, "1C 01 2B 30 00 78 00 04",
                    "destroyParagondevice 1, row 0, description x"},
        ReceiptCase{"DestroyParagonEmpty", [] { return destroyParagon(1, 3, ""); }, "1C 01 2B 33 00 00 04",
                    "destroyParagondevice 1, row 3, description "},
        ReceiptCase{"DestroyParagonTcpKeepsText", [] { return destroyParagon(2, 0, "\x8A\x04"); },
                    "1C 02 2B 30 00 8A 04 00 04", "destroyParagondevice 2, row 0, description \x8A\x04"},
        ReceiptCase{"PrintJobCancel", [] { return printJobCancel(1); }, "1C 01 E0 04", "printJobCancel device 1"},
        ReceiptCase{"ConfirmNote", [] { return confirmNote(3); }, "1C 03 E1 04", "confirmNote device 3"}),
    [](const auto& info) { return std::string(info.param.name); });

class ReceiptRefusalTest : public LinkFixture {};

TEST_F(ReceiptRefusalTest, DeviceCodeIsReturnedAndNothingRetried) {
  // A single scripted refusal, used up by the first call, so the second one is acknowledged again.
  // The code 0x2A is the 42 expected below.
  device.script({nak(0x2A)});
  EXPECT_EQ(paragonEnd(1, 1, 0), 42);
  EXPECT_EQ(device.units().size(), 1u);
  EXPECT_EQ(paragonEnd(1, 1, 0), 0) << "the link stays usable after a refusal";
}

TEST_F(ReceiptRefusalTest, LifecycleRunsInOrder) {
  EXPECT_EQ(sellingDayBegin(1, 1), 0);
  EXPECT_EQ(paragonBegin(1, 1, 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(paragonEnd(1, 2, 0), 0);
  const auto units = device.units();
  ASSERT_EQ(units.size(), 3u);
  // Byte 0 is 1C and byte 1 the device number, so byte 2 holds the command code.
  EXPECT_EQ(static_cast<uint8_t>(units[0].bytes[2]), 0x29);
  EXPECT_EQ(static_cast<uint8_t>(units[1].bytes[2]), 0x20);
  EXPECT_EQ(static_cast<uint8_t>(units[2].bytes[2]), 0x22);
}

}  // namespace
