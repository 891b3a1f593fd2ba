// Text conversion in the configuration and printing frames: with the channel's converter on (as
// on a serial link), every text field of these families passes through the Windows-1250 -> code
// page 852 map (passwords, escape sequences and barcodes included), numbers never; the QR text is
// converted before it is cut into blocks; the call log keeps the caller's bytes.
//
// Windows-1250 bytes used and their code page 852 values: 8A -> E6, E1 -> A0, E8 -> 9F, FC -> 81.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/internal/converting_link.h"
#include "kasolink.h"

namespace kasolink::commands {
namespace {

using testkit::toHex;

std::vector<SalesCase> conversionCases() {
  return {
      {"PasswordAndHeaderTextAreConverted", [] { return setHeader(1, "\x8A", 1, "\xE1\xE8"); },
       frame(0xBC, {"\xE6", "1", "\xA0\x9F"}), "setHeader device 1, password *****, rowNumber 1, text \xE1\xE8"},
      {"EscapeSequenceAboveHexEightyIsConverted", [] { return setEscapeSequence(1, "\x1B\xFC\x80"); },
       frame(0xC7, {"\x1B\x81\x80"}), "setEscapeSequenceDevice 1, sequence \x1B\xFC\x80"},
      {"VatLetterAndNumbersAreNot", [] { return setVAT(1, "p", '\x8A', 20.0, 1.5); },
       frame(0xBE, {"p", "\x8A", "20", "1.5"}),
       "setVATdevice 1, password *****, vat \x8A, vatValue 20, reverseConstant 1.5"},
      {"AllVatsDateIsConverted",
       [] { return setAllVats3(1, "p", 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, "\xE8"); },
       frame(0x90,
             {"p", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16", "\x9F"}),
       "setAllVatsdevice 1, password *****, vatValueA 1, reverseConstantA 2, vatValueB 3, reverseConstantB 4, "
       "vatValueC 5, reverseConstantC 6, vatValueD 7, reverseConstantD 8, vatValueE 9, reverseConstantE 10, "
       "vatValueF 11, reverseConstantF 12, vatValueG 13, reverseConstantG 14, vatValueH 15, reverseConstantH 16, "
       "date \xE8"},
      {"DispFParameterIsConverted", [] { return setDispF(1, "\xE1", 1, 2, "\x8A"); },
       frame(0xDB, {"\xA0", "1", "2", "\xE6"}), "setDispFdevice 1dispF 1dispT 2parameter \x8A"},
      {"ServicePasswordIsConverted", [] { return initELJ(1, "\xFC"); }, frame(0xF3, {"\x81"}),
       "initELJDevice 1, servicePassword *****"},
      {"DkpIsConverted", [] { return fiscalization(1, "p", "\xE1"); }, frame(0xB0, {"p", "\xA0"}),
       "fiscalizationdevice 1, password *****, dkp \xE1"},
      {"BarcodeIsConverted", [] { return printBC(1, 5, "K\xE8"); }, frame(0x37, {"5", "K\x9F"}),
       "printBCdevice 1, codeType 5, code K\xE8"},
      {"DisplayTextsAreConverted", [] { return printDisplay(1, 0, "\xE1", "\x8A"); },
       frame(0xC5, {"0", "\xA0", "\xE6"}), "printDisplaydevice 1, displayType 0, escSequence \xE1, text \x8A"},
      {"AnnouncementIsConverted", [] { return printAnnouncementNF(1, 2, "\xFC"); }, frame(0x32, {"2", "\x81"}),
       "printAnnouncementNFdevice 1, rowNumber 2, text \xFC"},
  };
}

class ConfigurationTextConversionTest : public ConvertingLinkTest {};

TEST_P(ConfigurationTextConversionTest, ConvertsTheTextFields) { expectConvertedRow(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Configuration, ConfigurationTextConversionTest, ::testing::ValuesIn(conversionCases()),
                         [](const ::testing::TestParamInfo<SalesCase>& info) { return std::string(info.param.name); });

using QrTextConversionTest = ConvertingLinkTest;

// The QR text goes out converted, in blocks, and is logged as passed.
TEST_F(QrTextConversionTest, QrTextIsConvertedInItsBlocks) {
  ASSERT_EQ(printQRCode(1, "Q\x8A\xE1"), 0);
  ASSERT_TRUE(device.waitForUnits(2));
  const auto units = device.units();
  ASSERT_EQ(units.size(), 2u);
  EXPECT_EQ(toHex(units[1].bytes), toHex(testkit::block("Q\xE6\xA0", true)));
  EXPECT_EQ(callLogLines().back(), "printQRCodedevice 1text Q\x8A\xE1");
}

}  // namespace
}  // namespace kasolink::commands
