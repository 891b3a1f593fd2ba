// Barcodes, QR codes, display and free text: the single-frame commands as table rows, and
// printQRCode's frame followed by its text as data blocks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/sales_cases.h"
#include "commands/sales_rig.h"
#include "kasolink.h"

namespace kasolink::commands {
namespace {

using testkit::block;
using testkit::toHex;
using testkit::withCheck;

// Frames are given without their check byte. Fields follow the command byte, each closed by a zero
// byte, and 04 ends the frame: printBC with type 2 starts 1C 01 37 32 00. The log texts must match
// byte for byte, including their uneven separators: setQRparm runs its labels together where
// setBCparm puts commas.
std::vector<SalesCase> printingCases() {
  return {
      {"PrintBc", [] { return printBC(1, 2, "8586000123456"); }, frame(0x37, {"2", "8586000123456"}),
       "printBCdevice 1, codeType 2, code 8586000123456"},
      {"SetBcParm", [] { return setBCparm(1, 1, 0, 80, 3); }, frame(0xD5, {"1", "0", "80", "3"}),
       "setBCparmdevice 1, textPosition 1, textFont 0, height 80, width 3"},
      {"SetQrParmExample", [] { return setQRparm(1, 2, 4, 1, 0, 0); }, hex("1C 01 EC 32 00 34 00 31 00 30 00 30 00 04"),
       "setQRparmdevice 1model 2moduleWidth 4errorCorrectionLevel 1leftMargin 0viewMode 0"},
      {"PrintDisplay", [] { return printDisplay(1, 0, "\x1B[H", "Spolu 12.50"); },
       frame(0xC5, {"0", "\x1B[H", "Spolu 12.50"}),
       "printDisplaydevice 1, displayType 0, escSequence \x1B[H, text Spolu 12.50"},
      {"ClearDisplayEmptyEscapeSequence", [] { return clearDisplay(1, 1, ""); }, frame(0xC6, {"1", ""}),
       "clearDisplaydevice 1, displayType 1, escSequence "},
      {"PrintAnnouncement", [] { return printAnnouncement(1, 3, "Akcia tyzdna"); }, frame(0x31, {"3", "Akcia tyzdna"}),
       "printAnnouncementdevice 1, rowNumber 3, text Akcia tyzdna"},
      {"PrintAnnouncementNfDiffersOnlyInTheCommand", [] { return printAnnouncementNF(1, 3, "Akcia tyzdna"); },
       frame(0x32, {"3", "Akcia tyzdna"}), "printAnnouncementNFdevice 1, rowNumber 3, text Akcia tyzdna"},
  };
}

// Every row runs three times: accepted by the device, refused by it, and without a link.
class PrintingTest : public SalesExportTest {};

TEST_P(PrintingTest, SendsFrameAndLogsLine) { expectRow(GetParam()); }
TEST_P(PrintingTest, ReturnsTheDeviceRefusalCode) { expectRefusal(GetParam()); }
TEST_P(PrintingTest, WithoutLinkLogsAndReturnsNotReady) { expectNotReady(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Barcodes, PrintingTest, ::testing::ValuesIn(printingCases()), caseName);

// printQRCode: the frame 1C dev ED 04, then the text in blocks of at most 256 bytes, the last
// ending in ETX.
struct QrCase {
  const char* name;
  // The text is generated from this length, so the sizes in blocks must add up to it.
  size_t length;
  std::vector<size_t> blocks;  // data bytes of each block
};

class QrCodeTest : public SalesRigTest, public ::testing::WithParamInterface<QrCase> {};

// The letters repeat every 26 bytes, which does not divide 256. The second block of a long text
// therefore starts with W, not A, and a block sent twice or from a wrong offset shows up in the
// comparison.
TEST_P(QrCodeTest, SendsTheFrameThenTheTextInBlocks) {
  const QrCase& c = GetParam();
  std::string text;
  for (size_t i = 0; i < c.length; ++i) text += static_cast<char>('A' + i % 26);
  EXPECT_EQ(printQRCode(1, text.c_str()), 0);
  // The units arrive asynchronously, hence the wait. The exact count after it also rejects a
  // surplus unit that is already there.
  ASSERT_TRUE(device.waitForUnits(1 + c.blocks.size()));
  const auto units = device.units();
  ASSERT_EQ(units.size(), 1 + c.blocks.size());
  EXPECT_EQ(toHex(units[0].bytes), toHex(withCheck(hex("1C 01 ED 04"))));
  size_t offset = 0;
  for (size_t i = 0; i < c.blocks.size(); ++i) {
    // Only the final block is built as the last one. For 300 bytes, block 0 covers offsets 0 to
    // 255 without the end mark, and block 1 takes the remaining 44 from offset 256 with it.
    EXPECT_EQ(toHex(units[1 + i].bytes), toHex(block(text.substr(offset, c.blocks[i]), i + 1 == c.blocks.size())))
        << "block " << i;
    offset += c.blocks[i];
  }
  EXPECT_EQ(callLogLines().back(), "printQRCodedevice 1text " + text);
}

// The edges matter here: 256 bytes fill one block with no empty block after it, and an empty text
// sends no block at all, not even one holding just the end mark.
INSTANTIATE_TEST_SUITE_P(Barcodes, QrCodeTest,
                         ::testing::Values(QrCase{"ShortText", 11, {11}}, QrCase{"Exactly256", 256, {256}},
                                           QrCase{"ThreeHundredBytesInTwoBlocks", 300, {256, 44}},
                                           QrCase{"EmptyTextSendsTheFrameOnly", 0, {}}),
                         [](const ::testing::TestParamInfo<QrCase>& info) { return std::string(info.param.name); });

class QrCodeFailureTest : public SalesRigTest {};

// A refused frame: its code, and the text is not sent.
TEST_F(QrCodeFailureTest, RefusedFrameSendsNoText) {
  // The refusal code 0x2A is returned as decimal 42, and the single unit counted below is the
  // refused frame itself.
  device.script({testkit::nak(0x2A)});
  EXPECT_EQ(printQRCode(1, "https://example.org"), 42);
  EXPECT_EQ(device.units().size(), 1u);
}

// A block the device refuses three times: the upload fails with the TCP link's upload code.
TEST_F(QrCodeFailureTest, RefusedBlockGivesTheUploadCode) {
  // The first answer accepts the frame and the next three refuse the same block. The caller then
  // gets KASOLINK_ERR_TCP, not the device's code 5, unlike a refusal of the frame.
  device.script({testkit::ack(), testkit::nak(5), testkit::nak(5), testkit::nak(5)});
  EXPECT_EQ(printQRCode(1, "https://example.org"), KASOLINK_ERR_TCP);
}

// closeFM writes a line of its own, so the command's line is looked for at the end of the log.
// Nothing may have reached the device.
TEST_F(QrCodeFailureTest, WithoutLinkLogsAndReturnsNotReady) {
  closeFM();
  EXPECT_EQ(printQRCode(1, "abc"), KASOLINK_ERR_NOT_READY);
  EXPECT_EQ(callLogLines().back(), "printQRCodedevice 1text abc");
  EXPECT_TRUE(device.received().empty());
}

}  // namespace
}  // namespace kasolink::commands
