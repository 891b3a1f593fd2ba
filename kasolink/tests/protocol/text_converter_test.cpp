// TextConverter against the system's own code-page tables (glibc iconv), byte by byte.
#include "protocol/text_converter.h"

#include "protocol/cp1250_cp852_table.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <optional>

namespace kasolink::protocol {
namespace {

// The code page 852 byte of a Windows-1250 byte according to iconv, or nothing when the
// character does not exist in one of the two code pages.
std::optional<uint8_t> iconvCp852(uint8_t cp1250) {
  // iconv_open takes the target code page first and the source second.
  iconv_t cd = iconv_open("CP852", "CP1250");
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
  char in[1] = {static_cast<char>(cp1250)};
  char out[8];
  char* inPtr = in;
  char* outPtr = out;
  size_t inLeft = 1, outLeft = sizeof out;
  size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  // Accepts only a conversion that produced exactly one byte; iconv lowers outLeft by the number
  // of bytes written, so it must be 7 of 8.
  if (rc == static_cast<size_t>(-1) || outLeft != sizeof out - 1) return std::nullopt;
  return static_cast<uint8_t>(out[0]);
}

TEST(TextConverterTest, AgreesWithIconvOnAll256Bytes) {
  TextConverter converter;
  size_t convertible = 0;
  for (int b = 0; b < 256; ++b) {
    // Adds the byte value to the failure messages, which would otherwise not tell which pass of
    // the loop failed.
    SCOPED_TRACE(b);
    const auto expected = iconvCp852(static_cast<uint8_t>(b));
    if (b < 0x80) {
      ASSERT_TRUE(expected.has_value());
      EXPECT_EQ(converter.toDevice[b], b) << "ASCII must pass unchanged";
      continue;
    }
    if (expected) {
      ++convertible;
      EXPECT_EQ(converter.toDevice[b], *expected);
      EXPECT_EQ(converter.fromDevice[*expected], b) << "reverse map";
    } else {
      EXPECT_EQ(converter.toDevice[b], b) << "byte without an entry must pass unchanged";
    }
  }
  // Both counts are needed: the first says how many upper bytes iconv can convert, the second that
  // the table has no more and no fewer pairs.
  EXPECT_EQ(convertible, 99u);
  EXPECT_EQ(TextConverter::pairCount(), 99u);
}

TEST(TextConverterTest, FromDeviceReversesThePairsAndKeepsOtherBytes) {
  TextConverter converter;
  // Marks the device bytes that occur as a pair's value, so the second loop can expect the others
  // to map to themselves.
  std::array<bool, 256> isValue{};
  for (const CodePagePair& pair : kCp1250ToCp852) {
    // If two pairs shared a value, the reverse map could keep only one of them.
    EXPECT_FALSE(isValue[pair.cp852]) << "two keys share the value " << int(pair.cp852);
    isValue[pair.cp852] = true;
    EXPECT_EQ(converter.fromDevice[pair.cp852], pair.cp1250);
  }
  for (int b = 0; b < 256; ++b) {
    if (!isValue[b]) {
      EXPECT_EQ(converter.fromDevice[b], b) << b;
    }
  }
}

struct ConversionCase {
  const char* name;
  std::string windows1250;
  std::string cp852;
};

// Test names show the case name instead of the case bytes.
void PrintTo(const ConversionCase& c, std::ostream* os) { *os << c.name; }

class TextConversionTest : public ::testing::TestWithParam<ConversionCase> {};

// Runs the same text through one converter before and after it is switched off, so the flag must
// take effect at the call and not at construction.
TEST_P(TextConversionTest, ConvertsBothWaysWhenEnabledOnly) {
  const ConversionCase& c = GetParam();
  TextConverter converter;
  EXPECT_EQ(converter.forDevice(c.windows1250), c.cp852);
  std::string answer = c.cp852;
  converter.fromDeviceInPlace(answer);
  EXPECT_EQ(answer, c.windows1250);

  converter.enabled = false;
  EXPECT_EQ(converter.forDevice(c.windows1250), c.windows1250);
  // The in-place call has overwritten answer, so it starts again from the device text.
  answer = c.cp852;
  converter.fromDeviceInPlace(answer);
  EXPECT_EQ(answer, c.cp852);
}

// A byte is looked up once only: E1 becomes A0, although A0 is itself a key that becomes FF. FB
// maps to itself. The text with a NUL is built with its length, as the literal would otherwise end
// at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Examples, TextConversionTest,
    ::testing::Values(ConversionCase{"SCaron", "\x8A", "\xE6"}, ConversionCase{"NoBreakSpace", "\xA0", "\xFF"},
                      ConversionCase{"AAcute", "\xE1", "\xA0"}, ConversionCase{"CCaron", "\xE8", "\x9F"},
                      ConversionCase{"UDiaeresis", "\xFC", "\x81"}, ConversionCase{"UDoubleAcute", "\xFB", "\xFB"},
                      ConversionCase{"CCedilla", "\xC7", "\x80"},
                      ConversionCase{"AsciiAndControl", std::string("a\x04\x00Z", 4), std::string("a\x04\x00Z", 4)},
                      ConversionCase{"Empty", "", ""}, ConversionCase{"Word", "\x8A\x9A\xE8", "\xE6\xE7\x9F"}),
    [](const auto& info) { return std::string(info.param.name); });

// Pass-through is one way only: 80 goes out as 80, but an 80 from the device is read as C7, the
// pair of the CCedilla case.
TEST(TextConverterTest, BytesWithoutEntryGoOutUnchanged) {
  TextConverter converter;
  for (int b : {0x80, 0x81, 0x89, 0x8B, 0x90, 0x99, 0x9B, 0xA6, 0xA9, 0xAE, 0xB1, 0xB5, 0xB6, 0xB7}) {
    const std::string text(1, static_cast<char>(b));
    EXPECT_EQ(converter.forDevice(text), text) << b;
  }
}

}  // namespace
}  // namespace kasolink::protocol
