// Fiscal settings: VAT rates in their three number forms and the all-letters commands, the texts,
// parameters, password, printer, date and exchange-rate setters. Each row is the call, the frame
// the device must receive and the call-log line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/sales_cases.h"
#include "commands/sales_rig.h"
#include "kasolink.h"

namespace kasolink::commands {
namespace {

// The three setAllVats variants share 0x90 and differ only in how many fields they send and how
// they convert them.
constexpr uint8_t kVatCode = 0xBE, kAllVatsCode = 0x90;

// Serves setVAT and setVAT_str, which both log under the name setVAT. setVAT_int logs its own
// name, so its rows spell the line out.
std::string vatLog(const std::string& rest) { return "setVATdevice 1, password *****, " + rest; }

// The labels and values of the pairs A..E of a setAllVats line, all given as one number each.
std::string fivePairsLog(const std::vector<std::string>& v) {
  // Starts empty because each pair brings its own leading comma, which lets the result follow
  // "password *****" directly.
  std::string line;
  // Eight letters limit v to 16 values; the ten-value rows use A to E, the sixteen-value rows A to
  // H.
  const char* letters = "ABCDEFGH";
  // Values come in pairs, rate first: {"20", "16.67"} gives ", vatValueA 20, reverseConstantA
  // 16.67". An odd last value would be dropped by the division.
  for (size_t i = 0; i < v.size() / 2; ++i) {
    line +=
        std::string(", vatValue") + letters[i] + " " + v[2 * i] + ", reverseConstant" + letters[i] + " " + v[2 * i + 1];
  }
  return line;
}

// In the setVAT rows the rate is cut to a whole number towards zero: 20.9 sends 20, -0.5 sends 0
// and -7.9 sends -7. A rate that does not fit 32 bits, such as NaN or 3e9, sends -2147483648. The
// reverse constant keeps six significant digits, so 16.666666 becomes 16.6667 and 2000000 becomes
// 2e+06, while a negative one becomes an empty field. The log shows the rate before it is cut.
std::vector<SalesCase> settingsCases() {
  // The integer forms scale first and then follow the same rules: setVAT_int turns 2050 into 20.5,
  // sends 20 and logs 20.5, and turns -100 into -1, which is an empty field.
  // setEuroExchangeRate_int divides by 10000, so 301260 is sent as 30.1260 with four fixed
  // decimals but logged as 30.126. Device 0x102 is logged as 258 and sent as 02. Log texts without
  // separators, such as "device 1baud 9600", are expected exactly so.
  return {
      // The worked examples.
      {"SetVatExample", [] { return setVAT(1, "p", 'A', 20.0, 16.6667); },
       hex("1C 01 BE 70 00 41 00 32 30 00 31 36 2E 36 36 36 37 00 04"),
       vatLog("vat A, vatValue 20, reverseConstant 16.6667")},
      {"SetVatNegativeReverseConstantIsAnEmptyField", [] { return setVAT(1, "p", 'A', 20.0, -1.0); },
       hex("1C 01 BE 70 00 41 00 32 30 00 00 04"), vatLog("vat A, vatValue 20, reverseConstant -1")},
      {"SetVatDropsTheFractionOfTheRate", [] { return setVAT(1, "p", 'B', 20.9, 0.0); },
       frame(kVatCode, {"p", "B", "20", "0"}), vatLog("vat B, vatValue 20.9, reverseConstant 0")},
      {"SetVatTruncatesTowardsZero", [] { return setVAT(1, "p", 'B', -0.5, 0.0); },
       frame(kVatCode, {"p", "B", "0", "0"}), vatLog("vat B, vatValue -0.5, reverseConstant 0")},
      {"SetVatNegativeRateKeepsItsWholePart", [] { return setVAT(1, "p", 'B', -7.9, 1.0); },
       frame(kVatCode, {"p", "B", "-7", "1"}), vatLog("vat B, vatValue -7.9, reverseConstant 1")},
      {"SetVatReverseConstantKeepsSixDigits", [] { return setVAT(1, "p", 'C', 10.0, 16.666666); },
       frame(kVatCode, {"p", "C", "10", "16.6667"}), vatLog("vat C, vatValue 10, reverseConstant 16.6667")},
      {"SetVatLargeReverseConstantInExponentForm", [] { return setVAT(1, "p", 'C', 10.0, 2000000.0); },
       frame(kVatCode, {"p", "C", "10", "2e+06"}), vatLog("vat C, vatValue 10, reverseConstant 2e+06")},
      {"SetVatRateWithoutAnIntegerSendsTheIndefiniteValue", [] { return setVAT(1, "p", 'D', kNaN, 1e10); },
       frame(kVatCode, {"p", "D", "-2147483648", "1e+10"}), vatLog("vat D, vatValue nan, reverseConstant 1e+10")},
      {"SetVatRateBeyond32BitsSendsTheIndefiniteValue", [] { return setVAT(1, "p", 'D', 3e9, 0.0); },
       frame(kVatCode, {"p", "D", "-2147483648", "0"}), vatLog("vat D, vatValue 3e+09, reverseConstant 0")},
      {"SetVatEmptyPasswordIsAnEmptyFieldAndStillHidden", [] { return setVAT(1, "", 'A', 20.0, 0.0); },
       frame(kVatCode, {"", "A", "20", "0"}), vatLog("vat A, vatValue 20, reverseConstant 0")},
      {"SetVatStrSendsTheFirstByteOfTheLetter", [] { return setVAT_str(1, "p", "AB", 20.5, 16.67); },
       frame(kVatCode, {"p", "A", "20", "16.67"}), vatLog("vat A, vatValue 20.5, reverseConstant 16.67")},
      {"SetVatIntDividesByHundred", [] { return setVAT_int(1, "p", "A", 2050, 1694); },
       frame(kVatCode, {"p", "A", "20", "16.94"}),
       "setVAT_intdevice 1, password *****, vat A, vatValue 20.5, reverseConstant 16.94"},
      {"SetVatIntWholeRateSendsTheSameRate", [] { return setVAT_int(1, "p", "A", 2000, -100); },
       frame(kVatCode, {"p", "A", "20", ""}),
       "setVAT_intdevice 1, password *****, vat A, vatValue 20, reverseConstant -1"},
      {"SetAllVatsExample", [] { return setAllVats(1, "p", 20.0, 16.67, 10.0, 9.09, 0, 0, 0, 0, 0, 0); },
       frame(kAllVatsCode, {"p", "20", "16", "10", "9", "0", "0", "0", "0", "0", "0"}),
       "setAllVatsdevice 1, password *****" +
           fivePairsLog({"20", "16.67", "10", "9.09", "0", "0", "0", "0", "0", "0"})},
      {"SetAllVats2SendsSixteenTruncatedValuesAndTheDate",
       [] {
         // The sixteen numbers are rate and reverse constant for A to H. Here the reverse
         // constants are cut to whole numbers too, unlike in setVAT: 16.67 sends 16, 4.76 sends 4,
         // and the final -0.9 sends 0 instead of an empty field. setAllVats3 below takes ints and
         // converts nothing, so its 1667 and -1 reach the device as they are.
         return setAllVats2(1, "p", 20.0, 16.67, 10.5, 9.09, 5.0, 4.76, 0, 0, 0, 0, 19.99, 16.66, 7.0, 6.54, 1.2, -0.9,
                            "01.01.2026");
       },
       frame(kAllVatsCode,
             {"p", "20", "16", "10", "9", "5", "4", "0", "0", "0", "0", "19", "16", "7", "6", "1", "0", "01.01.2026"}),
       "setAllVatsdevice 1, password *****" +
           fivePairsLog({"20", "16.67", "10.5", "9.09", "5", "4.76", "0", "0", "0", "0", "19.99", "16.66", "7", "6.54",
                         "1.2", "-0.9"}) +
           ", date 01.01.2026"},
      {"SetAllVats3SendsItsIntsUnchanged",
       [] { return setAllVats3(1, "p", 20, 1667, 10, 909, 5, 476, 0, 0, -1, 0, 19, 1666, 7, 654, 1, 2, "2026"); },
       frame(kAllVatsCode, {"p", "20", "1667", "10", "909", "5", "476", "0", "0", "-1", "0", "19", "1666", "7", "654",
                            "1", "2", "2026"}),
       "setAllVatsdevice 1, password *****" +
           fivePairsLog(
               {"20", "1667", "10", "909", "5", "476", "0", "0", "-1", "0", "19", "1666", "7", "654", "1", "2"}) +
           ", date 2026"},
      {"SetParameter", [] { return setParameter(1, "p", 12, -3); }, frame(0xBD, {"p", "12", "-3"}),
       "setParameterdevice 1, password *****, paramNumber 12, paramValue -3"},
      {"SetPParameter", [] { return setPParameter(1, "p", 2, 40); }, frame(0xD6, {"p", "2", "40"}),
       "setPParameterdevice 1, password *****, paramType 2, value 40"},
      {"SetHeader", [] { return setHeader(1, "p", 2, "Obchod u rohu"); }, frame(0xBC, {"p", "2", "Obchod u rohu"}),
       "setHeader device 1, password *****, rowNumber 2, text Obchod u rohu"},
      {"SetAdditionalHeader", [] { return setAdditionalHeader(1, "Vitajte"); }, frame(0xC1, {"Vitajte"}),
       "setAdditionalHeader device 1, text Vitajte"},
      {"SetAdditionalFooter", [] { return setAdditionalFooter(1, "Dakujeme"); }, frame(0xC2, {"Dakujeme"}),
       "setAdditionalFooter device 1, text Dakujeme"},
      {"SetSuperFooterEmptyText", [] { return setSuperFooter(1, ""); }, frame(0xCE, {""}),
       "setSuperFooter device 1, text "},
      {"SetPostline", [] { return setPostline(1, "Po riadku"); }, frame(0xC4, {"Po riadku"}),
       "setPostline device 1, description Po riadku"},
      {"SetPasswordHidesBoth", [] { return setPassword(1, "old", "new"); }, frame(0xB7, {"old", "new"}),
       "setPasswordDevice 1, oldPassword *****, newPassword *****"},
      {"SetPrinterType", [] { return setPrinterType(1, "svc", 3, 1); }, frame(0xB6, {"svc", "3", "1"}),
       "setPrinterTypeDevice 1, servicePassword *****, printerType 3, printFormat 1"},
      {"SetDateTime", [] { return setDateTime(1, "01.02.2026 10:20"); }, frame(0xBF, {"01.02.2026 10:20"}),
       "setDateTimedevice 1, date 01.02.2026 10:20"},
      {"SetEuroExchangeRateExample", [] { return setEuroExchangeRate(1, 30.126); },
       hex("1C 01 B2 33 30 2E 31 32 36 30 00 04"), "setEuroExchangeRate device 1, exchangeRate 30.126"},
      {"SetEuroExchangeRateRoundsToFourDecimals", [] { return setEuroExchangeRate(1, 25.12345678); },
       frame(0xB2, {"25.1235"}), "setEuroExchangeRate device 1, exchangeRate 25.1235"},
      {"SetEuroExchangeRateIntDividesByTenThousand", [] { return setEuroExchangeRate_int(1, 301260); },
       frame(0xB2, {"30.1260"}), "setEuroExchangeRate_int device 1, exchangeRate_2 30.126"},
      {"SetPrnColumns", [] { return setPRNcolumns(1, 48); }, frame(0xD8, {"48"}), "setPRNcolumnsdevice 1, width 48"},
      {"SetPrnBdExample", [] { return setPRNBd(1, 9600); }, hex("1C 01 B4 39 36 30 30 00 04"),
       "setPRNBddevice 1baud 9600"},
      {"SetDeltaSiLogsOnlyTheDevice", [] { return setDeltaSI(1, "p", 77); }, frame(0xDA, {"p", "77"}),
       "setDeltaSIdevice 1"},
      {"SetDispFLogsNoPassword", [] { return setDispF(1, "p", 2, 3, "abc"); }, frame(0xDB, {"p", "2", "3", "abc"}),
       "setDispFdevice 1dispF 2dispT 3parameter abc"},
      {"SetEscapeSequence", [] { return setEscapeSequence(1, "\x1B@"); }, frame(0xC7, {"\x1B@"}),
       "setEscapeSequenceDevice 1, sequence \x1B@"},
      {"DeviceNumberSendsOnlyItsLowByte", [] { return setPRNcolumns(0x102, 40); }, frame(0xD8, {"40"}, 0x02),
       "setPRNcolumnsdevice 258, width 40"},
  };
}

class SettingsTest : public SalesExportTest {};

TEST_P(SettingsTest, SendsFrameAndLogsLine) { expectRow(GetParam()); }
// The frame is compared again here, so a row's encoding must not depend on how the device answers.
TEST_P(SettingsTest, ReturnsTheDeviceRefusalCode) { expectRefusal(GetParam()); }
// Arguments are still converted for the log when no link is open, so the expected text matches the
// successful call.
TEST_P(SettingsTest, WithoutLinkLogsAndReturnsNotReady) { expectNotReady(GetParam()); }
// The rows are built once when the suite is registered, before any device or link of a test
// exists; the calls in them run later, inside the tests.
INSTANTIATE_TEST_SUITE_P(Settings, SettingsTest, ::testing::ValuesIn(settingsCases()), caseName);

// setPreline is the one setter that writes no call-log line, with or without a link.
class PrelineTest : public SalesRigTest {};

// Cannot go through expectRow, which demands exactly one new log line; this test makes the same
// frame check by hand and expects the line count to stay put.
TEST_F(PrelineTest, SendsItsFrameWithoutALogLine) {
  const size_t linesBefore = callLogLines().size();
  EXPECT_EQ(setPreline(1, "Pred riadkom"), 0);
  const auto units = device.units();
  // Stops before units[0] is read if nothing arrived.
  ASSERT_EQ(units.size(), 1u);
  EXPECT_EQ(testkit::toHex(units[0].bytes), testkit::toHex(testkit::withCheck(frame(0xC3, {"Pred riadkom"}))));
  EXPECT_EQ(callLogLines().size(), linesBefore);
}

TEST_F(PrelineTest, RefusalAndMissingLinkWriteNoLineEither) {
  // Taken before the refused call, so the single added line found after closeFM also proves that
  // the refusal logged nothing.
  const size_t linesBefore = callLogLines().size();
  device.script({testkit::nak(0x2A)});
  EXPECT_EQ(setPreline(1, "x"), 42);
  closeFM();
  // A new baseline after closing, because closeFM logs and setPreline must not.
  const size_t afterClose = callLogLines().size();
  EXPECT_EQ(afterClose, linesBefore + 1) << "only closeFM's line";
  // The missing link is reported through the return code alone, since no log line records the
  // attempt.
  EXPECT_EQ(setPreline(1, "x"), KASOLINK_ERR_NOT_READY);
  EXPECT_EQ(callLogLines().size(), afterClose);
}

}  // namespace
}  // namespace kasolink::commands
