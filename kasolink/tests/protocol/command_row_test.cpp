// Command rows: the descriptors that turn an export's arguments into its call-log line and its
// frame. The _int variants must log and send exactly what the base export does.
#include "api/command.h"

#include <gtest/gtest.h>

#include "link/tcp_driver.h"
#include "testkit/scripted_device.h"

namespace kasolink::api {
namespace {

using testkit::toHex;

// Checks the two outputs a command row makes from one argument list: the text of logLine and the
// bytes of frame. The expected frames start with 0x1C, the device number and the command code, go
// on with the fields and end with 0x04. Three payment rows describe the same command for doubles,
// scaled integers and ready texts, so their results can be compared; smaller rows cover the
// remaining descriptors. The fixture supplies the channel whose converter frame applies to text
// fields.
TEST(CallLogFormatTest, DoublesUseDefaultStreamFormatting) {
  // Default formatting keeps six significant digits: 123456 stays whole while 1234567 becomes
  // 1.23457e+06. Small values change to an exponent below 0.0001.
  struct Case {
    double value;
    const char* text;
  } cases[] = {{10.5, "10.5"},     {20.0, "20"},        {1.0, "1"},         {1234567.0, "1.23457e+06"},
               {0.1, "0.1"},       {-2.5, "-2.5"},      {1.2345, "1.2345"}, {0.0001, "0.0001"},
               {0.00001, "1e-05"}, {123456.0, "123456"}};
  for (const Case& c : cases) EXPECT_EQ(formatDouble(c.value), c.text) << c.text;
}

// Shaped like the payment family: it exercises every kind of descriptor at once.
constexpr auto kPayment =
    command("payment ", 0x30, "device ", integer(", row "), integer(", paymentNumber "), fixed2(", total "),
            zeroOrFixed(", payedAmount ", 2), zeroOrFixed(", exchangeRate ", 4), text10(", description "));
// Each scaled wrapper divides the integer by its factor before the inner descriptor sees it: 1050
// over 100 gives 10.5, and 10000 over 10000 gives 1. The factor must match the decimals of the
// descriptor it wraps, 100 for two and 10000 for four.
constexpr auto kPaymentInt = command("payment_int ", 0x30, "device ", integer(", row "), integer(", paymentNumber "),
                                     scaled(fixed2(", total "), 100), scaled(zeroOrFixed(", payedAmount ", 2), 100),
                                     scaled(zeroOrFixed(", exchangeRate ", 4), 10000), text10(", description "));
constexpr auto kPaymentStr =
    command("payment_str ", 0x30, "device ", integer(", row "), integer(", paymentNumber "), rawText(", total "),
            rawText(", payedAmount "), rawText(", exchangeRate "), text10(", description "));

class CommandRowTest : public ::testing::Test {
 protected:
  // Frames only: the link is never opened.
  link::TcpDriver driver{"unused", link::silentTrace()};
  // Must stay below the driver: members are constructed in the order they are declared, and the
  // channel is built from the driver.
  protocol::DeviceChannel channel{driver};
};

TEST_F(CommandRowTest, BaseVariantLogsAndEncodes) {
  EXPECT_EQ(kPayment.logLine(1, 2, 3, 10.5, 20.0, 1.0, "cash").text(),
            "payment device 1, row 2, paymentNumber 3, total 10.5, payedAmount 20, exchangeRate 1, description cash");
  // The total goes out as 10.50 although the log shows 10.5, a zero amount shrinks to a single 0,
  // and cash is padded with spaces to ten characters. The length 29 is needed because the string
  // holds NULs. The literals are split so that an escape does not absorb the digit after it: \x30
  // followed directly by 2 would read as one escape.
  EXPECT_EQ(toHex(kPayment.frame(channel, 1, 2, 3, 10.5, 0.0, 0.0, "cash")), toHex(std::string("\x1C\x01\x30"
                                                                                               "2\0"
                                                                                               "3\0"
                                                                                               "10.50\0"
                                                                                               "0\0"
                                                                                               "0\0"
                                                                                               "cash      \0\x04",
                                                                                               29)));
}

TEST_F(CommandRowTest, IntVariantLogsAndSendsTheConvertedDoubles) {
  EXPECT_EQ(kPaymentInt.logLine(1, 2, 3, 1050, 2000, 10000, "cash").text(),
            "payment_int device 1, row 2, paymentNumber 3, total 10.5, payedAmount 20, exchangeRate 1, "
            "description cash");
  EXPECT_EQ(kPaymentInt.frame(channel, 1, 2, 3, 1050, 2000, 10000, "cash"),
            kPayment.frame(channel, 1, 2, 3, 10.5, 20.0, 1.0, "cash"));
  // Edge values: -1 is less than one whole unit and must keep its sign as -0.01, and 12345 must
  // keep all four decimals as 1.2345.
  EXPECT_EQ(kPaymentInt.frame(channel, 1, 2, 3, -1, 0, 12345, "x"),
            kPayment.frame(channel, 1, 2, 3, -0.01, 0.0, 1.2345, "x"));
}

TEST_F(CommandRowTest, StrVariantSendsTextsByteForByte) {
  EXPECT_EQ(kPaymentStr.logLine(1, 2, 3, "10.50", "20", "1", "cash").text(),
            "payment_str device 1, row 2, paymentNumber 3, total 10.50, payedAmount 20, exchangeRate 1, "
            "description cash");
  // The comma in 2,5 shows that the amount is neither parsed nor reformatted.
  const std::string frame = kPaymentStr.frame(channel, 1, 2, 3, "2,5", "20", "1", "cash");
  EXPECT_NE(frame.find(std::string("2,5\0"
                                   "20\0"
                                   "1\0",
                                   9)),
            std::string::npos);
}

TEST_F(CommandRowTest, SecretsNeverReachTheLog) {
  constexpr auto kSetPassword = command("setPassword", 0x70, "Device ", secret(", password "), integer(", level "));
  for (const char* password : {"", "p", "a much longer password"}) {
    const std::string line = kSetPassword.logLine(1, password, 2).text();
    // The mask is five asterisks even for an empty password, so the log does not give away the
    // length.
    EXPECT_EQ(line, "setPasswordDevice 1, password *****, level 2");
  }
  // The first 70 is the command code and the second is the letter p; the password itself does go
  // to the device.
  EXPECT_EQ(toHex(kSetPassword.frame(channel, 1, "pw", 2)), "1c 01 70 70 77 00 32 00 04");
}

TEST_F(CommandRowTest, CharacterCodesAndPartialDescriptors) {
  constexpr auto kRow =
      command("printReport ", 0x40, nullptr, firstByteOf(character(", type ")), byteOrEmpty(", vat "),
              unlogged(integer("hidden ")), unsent(integer(", note ")), digits4(", from "), shortInteger(", port "));
  // The null device label keeps the device number out of the log, though the frame still carries
  // it as 09. The unlogged 5 is missing here too, and the blank vat is logged as a space.
  EXPECT_EQ(kRow.logLine(9, "Z", ' ', 5, 6, 7, -3).text(), "printReport , type Z, vat  , note 6, from 7, port -3");
  // A code text logs the byte it sends; an empty or null text logs nothing after its label.
  EXPECT_EQ(kRow.logLine(9, "ZQ", 'A', 5, 6, 7, 1).text(), "printReport , type Z, vat A, note 6, from 7, port 1");
  // The cast gives both elements the type const char*; with a bare nullptr the list's element type
  // could not be deduced.
  for (const char* empty : {"", static_cast<const char*>(nullptr)}) {
    EXPECT_EQ(kRow.logLine(9, empty, 'A', 5, 6, 7, 1).text(), "printReport , type , vat A, note 6, from 7, port 1");
  }
  // The blank vat becomes an empty field, a lone 00. The unlogged 5 is sent as 35 00, the note 6
  // is left out, and 7 is padded to 0007.
  EXPECT_EQ(toHex(kRow.frame(channel, 9, "Z", ' ', 5, 6, 7, -3)), "1c 09 40 5a 00 00 35 00 30 30 30 37 00 2d 33 00 04");
  EXPECT_EQ(toHex(kRow.frame(channel, 9, "", 'A', 5, 6, 7, 1)), "1c 09 40 00 00 41 00 35 00 30 30 30 37 00 31 00 04")
      << "an empty code text sends its terminating NUL";
}

TEST_F(CommandRowTest, CodeTextLoggedAsPassedStillSendsOnlyItsFirstByte) {
  constexpr auto kRow = command("getJournalStructD_str ", 0x97, "device ",
                                firstByteOfLoggedAsPassed(character(", journalType ")), integer(", n "));
  // The log keeps the whole DX, where firstByteOf would log only D; the frame carries just 44 and
  // its NUL.
  EXPECT_EQ(kRow.logLine(1, "DX", 2).text(), "getJournalStructD_str device 1, journalType DX, n 2");
  EXPECT_EQ(toHex(kRow.frame(channel, 1, "DX", 2)), "1c 01 97 44 00 32 00 04");
  // An empty or null text logs nothing after its label and sends the NUL.
  for (const char* empty : {"", static_cast<const char*>(nullptr)}) {
    EXPECT_EQ(kRow.logLine(1, empty, 2).text(), "getJournalStructD_str device 1, journalType , n 2");
    EXPECT_EQ(toHex(kRow.frame(channel, 1, empty, 2)), "1c 01 97 00 00 32 00 04");
  }
}

TEST_F(CommandRowTest, NullTextIsTakenAsEmpty) {
  constexpr auto kRow = command("destroyParagon", 0x2B, "device ", integer(", row "), text(", description "));
  EXPECT_EQ(kRow.logLine(1, 0, nullptr).text(), "destroyParagondevice 1, row 0, description ");
  // 30 00 is row 0, and the next 00 is the empty description: a null text still takes up its
  // field, so the field count stays the same.
  EXPECT_EQ(toHex(kRow.frame(channel, 1, 0, nullptr)), "1c 01 2b 30 00 00 04");
}

TEST_F(CommandRowTest, SerialChannelConvertsTextFieldsOnly) {
  // Each test gets its own fixture object, so this setting does not carry over to other tests.
  channel.converter.enabled = true;
  constexpr auto kRow = command("x ", 0x24, "Device ", text(", name "), rawText(", price "), unit3(", unit "));
  // The same byte 8A goes in three times: text and unit3 send it as E6, while rawText leaves it
  // alone. The unit is then filled up to three characters with spaces.
  EXPECT_EQ(toHex(kRow.frame(channel, 1, "\x8A", "\x8A", "\x8A")), "1c 01 24 e6 00 8a 00 e6 20 20 00 04");
}

}  // namespace
}  // namespace kasolink::api
