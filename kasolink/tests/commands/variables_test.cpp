// Variables, the last receipt, interval data, receipt identifiers and sendUnspecifiedData through
// the public C interface: the variable value rules in all three variable exports, call-log lines
// written after success only, the per-thread text of getVariableStr, the spaced copy of the last
// receipt, the text and result-object forms (sharing reading_forms_test.cpp), and the host's own
// frame sent unchanged.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "commands/reading_rig.h"
#include "commands/sales_cases.h"
#include "kasolink.h"

namespace kasolink::commands {
namespace {

using testkit::answerChain;
using testkit::eot;
using testkit::LinkFixture;
using testkit::nak;
using testkit::Step;
using testkit::toHex;
using testkit::withCheck;

// The tests load a scripted device with answers, call an export, then compare the return code, the
// caller's output, the recorded request and the call log. The script must be set before the call,
// since the call consumes it. The log is shared by all calls of a test, so tests compare its end,
// or count lines before and after. Variable exports are checked by value, buffer size, refusal and
// thread; the identifier rows go through the shared reading suites. answering() sends a lone eot()
// for an empty answer, which has no data to chain.
std::vector<Step> answering(const std::string& answer) {
  return answer.empty() ? std::vector<Step>{eot()} : answerChain(answer);
}

// ---- The value of a variable ----

struct ValueCase {
  const char* name;
  std::string answer;
  // The expected value in full; it may contain 00 bytes, which only the result object and the log
  // can show.
  std::string value;
};

// GoogleTest finds this by argument lookup when it prints a parameter; without it a failure would
// show the raw bytes of the struct.
void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.name; }

// An answer of one or two bytes gives an empty value. A longer one loses a single closing CR LF or
// LF CR pair, and a lone CR or LF stays. So "12" becomes empty while "123" stays whole, and
// "a\r\n\r\n" keeps its first pair.
std::vector<ValueCase> valueCases() {
  // The last row passes explicit lengths because a std::string built from a plain literal would
  // stop at the 00 inside it.
  return {
      {"CrLfStripped", "12\r\n", "12"},
      {"LfCrStripped", "12\n\r", "12"},
      {"NoLineEndTakenWhole", "123", "123"},
      {"TwoBytesGiveEmpty", "12", ""},
      {"OneByteGivesEmpty", "7", ""},
      {"EmptyAnswerGivesEmpty", "", ""},
      {"LineEndAloneGivesEmpty", "\r\n", ""},
      {"OnlyTheLastLineEndGoes", "a\r\n\r\n", "a\r\n"},
      {"CrAloneKept", "12\r", "12\r"},
      {"LfAloneKept", "12\n", "12\n"},
      {"OneCharacterAndLineEnd", "x\r\n", "x"},
      {"ZeroByteInside", std::string("ab\0c\r\n", 6), std::string("ab\0c", 4)},
  };
}

// LinkFixture carries no parameter of its own, so the parameter interface is mixed in here.
class VariableValueTest : public LinkFixture, public ::testing::WithParamInterface<ValueCase> {
 protected:
  // The name must include its trailing space, and the caller adds the line end.
  std::string logLine(const char* name, const std::string& value) {
    return std::string(name) + "device 1, variableCode DATE, result " + value;
  }
};

TEST_P(VariableValueTest, EveryVariableExportDeliversTheSameValue) {
  const ValueCase& c = GetParam();
  // Readers of a C text stop at the first 00, so "ab\0c" is expected as "ab" there. Without a 00,
  // find gives npos and the whole value is kept.
  const std::string text = c.value.substr(0, c.value.find('\0'));
  // getVariable: the value as text.
  char result[32];
  // The non-zero filling makes the comparison below prove that the terminator was written, not
  // left over from an empty buffer.
  std::memset(result, 'Z', sizeof result);
  device.script(answering(c.answer));
  ASSERT_EQ(getVariable(1, "DATE", result, sizeof result), 0);
  EXPECT_EQ(std::string(result, text.size() + 1), text + '\0');
  // getVariableResultObject: the whole value, 0x00 bytes kept.
  Result r;
  device.script(answering(c.answer));
  ASSERT_EQ(getVariableResultObject(1, "DATE", r.object), 0);
  EXPECT_EQ(toHex(r.bytes()), toHex(c.value));
  // getVariableStr: the value as a text held by the library.
  device.script(answering(c.answer));
  EXPECT_EQ(std::string(getVariableStr(1, "DATE")), text);
  // Each line is written after the answer and shows the value.
  ASSERT_TRUE(device.waitForUnits(3));
  const std::string log = callLog();
  // The result-object call is logged under the name getVariable, hence the two equal lines.
  const std::string expected = logLine("getVariable ", c.value) + "\n" + logLine("getVariable ", c.value) + "\n" +
                               logLine("getVariableStr ", c.value) + "\n";
  // Guards the subtraction below: with a shorter log it would wrap around and substr would throw.
  ASSERT_GE(log.size(), expected.size());
  // Only the end of the log is compared, because earlier calls may have written lines. Values can
  // contain line ends, so splitting into lines would not work, and hex keeps 00, CR and LF
  // readable.
  EXPECT_EQ(toHex(log.substr(log.size() - expected.size())), toHex(expected));
  EXPECT_EQ(toHex(device.units()[0].bytes), toHex(withCheck(frame(0x92, {"DATE"}))));
}

INSTANTIATE_TEST_SUITE_P(Values, VariableValueTest, ::testing::ValuesIn(valueCases()),
                         [](const auto& info) { return std::string(info.param.name); });

class VariableTest : public LinkFixture {};

// "12345" needs six bytes with its terminator and the buffer has three, so only the first byte is
// set to 00 and 'y' and 'z' survive.
TEST_F(VariableTest, ValueLongerThanTheResultLeavesTheEmptyTextAndWritesNoLine) {
  char result[3] = {'x', 'y', 'z'};
  const size_t lines = callLogLines().size();
  device.script(answerChain("12345\r\n"));
  EXPECT_EQ(getVariable(1, "DOCNUM", result, 3), KASOLINK_ERR_BUFFER_TOO_SMALL);
  EXPECT_EQ(std::string(result, 3), std::string("\0yz", 3));
  EXPECT_EQ(callLogLines().size(), lines);
  // Two characters and the terminator fit into 3 bytes.
  device.script(answerChain("12\r\n"));
  EXPECT_EQ(getVariable(1, "DOCNUM", result, 3), 0);
  EXPECT_EQ(std::string(result, 3), std::string("12\0", 3));
}

TEST_F(VariableTest, RefusalWritesNoLineAndKeepsTheOutputs) {
  char result[8] = "kept";
  Result r;
  // Fills the result object first, so that the refusal can be seen to keep old content. This call
  // writes a log line, so the lines are counted after it.
  device.script(answerChain("old\r\n"));
  ASSERT_EQ(getVariableResultObject(1, "X", r.object), 0);
  const size_t lines = callLogLines().size();
  // One refusal for each of the three calls below. getVariableStr has no return code, so it
  // reports failure as the text "Error".
  device.script({nak(32), nak(32), nak(32)});
  EXPECT_EQ(getVariable(1, "X", result, sizeof result), 32);
  EXPECT_EQ(getVariableResultObject(1, "X", r.object), 32);
  EXPECT_STREQ(getVariableStr(1, "X"), "Error");
  EXPECT_STREQ(result, "kept");
  EXPECT_EQ(r.bytes(), "old");
  EXPECT_EQ(callLogLines().size(), lines);
}

TEST_F(VariableTest, VariableCodeIsAConvertedTextField) {
  device.script(answerChain("1\r\n"));
  EXPECT_STREQ(getVariableStr(2, "VAT_A"), "1");
  // The device number 2 is given explicitly, since frame() otherwise builds for device 1.
  EXPECT_EQ(toHex(device.units()[0].bytes), toHex(withCheck(frame(0x92, {"VAT_A"}, 2))));
}

TEST_F(VariableTest, GetVariableStrWithoutLinkIsError) {
  closeFM();
  EXPECT_STREQ(getVariableStr(1, "DATE"), "Error");
}

// The text of getVariableStr belongs to the calling thread: another thread's call does not
// overwrite it.
TEST_F(VariableTest, GetVariableStrTextIsHeldPerThread) {
  device.script(answerChain("first\r\n"));
  // The pointer itself is kept, not a copy, so the later check looks at the library's own storage.
  const char* mine = getVariableStr(1, "A");
  ASSERT_STREQ(mine, "first");
  std::string theirs;
  std::thread other([&] {
    device.script(answerChain("second\r\n"));
    // Copied while the thread still runs, because its text may not outlive it.
    theirs = getVariableStr(1, "B");
  });
  // Joining first makes it safe to read theirs and keeps the two threads from using the device at
  // the same time.
  other.join();
  EXPECT_EQ(theirs, "second");
  EXPECT_STREQ(mine, "first");
  // The next call on this thread replaces this thread's text.
  device.script(answerChain("third\r\n"));
  EXPECT_STREQ(getVariableStr(1, "C"), "third");
}

// ---- The last receipt into a buffer ----

class LastParagonTest : public LinkFixture {};

// Of the five answer bytes four fit: the 00 becomes a space, giving "A BC", and the last two bytes
// stay 'x' because no terminator is added.
TEST_F(LastParagonTest, SpacedCopyWithoutTerminator) {
  char buffer[6] = {'x', 'x', 'x', 'x', 'x', 'x'};
  device.script(answerChain(std::string("A\0BCD", 5)));
  ASSERT_EQ(getLastParagon(1, buffer, 4), 0);
  EXPECT_EQ(std::string(buffer, 6), "A BCxx");
  ASSERT_TRUE(device.waitForUnits(2));
  // The request has no fields; its 04 is the closing byte, not the buffer size.
  EXPECT_EQ(toHex(device.units()[0].bytes), toHex(withCheck(hex("1C 01 93 04"))));
  // The log keeps the whole unspaced answer, including the byte that did not fit. The length is 25
  // for the heading with its line end, 5 for the answer and 1 for the last line end.
  EXPECT_EQ(callLog().substr(callLog().find("getLastParagon")), std::string("getLastParagon (5 bytes)\nA\0BCD\n", 31));
}

TEST_F(LastParagonTest, ShortAnswerLeavesTheRestUntouched) {
  char buffer[6] = {'x', 'x', 'x', 'x', 'x', 'x'};
  device.script(answerChain("ab"));
  ASSERT_EQ(getLastParagon(1, buffer, 6), 0);
  EXPECT_EQ(std::string(buffer, 6), "abxxxx");
}

TEST_F(LastParagonTest, EmptyAnswer) {
  char buffer[2] = {'x', 'x'};
  device.script({eot()});
  ASSERT_EQ(getLastParagon(1, buffer, 2), 0);
  EXPECT_EQ(std::string(buffer, 2), "xx");
  EXPECT_NE(callLog().find("getLastParagon (0 bytes)\n\n"), std::string::npos);
}

TEST_F(LastParagonTest, FailureWritesNoLine) {
  char buffer[2] = {'x', 'x'};
  const size_t lines = callLogLines().size();
  device.script({nak(29)});
  EXPECT_EQ(getLastParagon(1, buffer, 2), 29);
  EXPECT_EQ(std::string(buffer, 2), "xx");
  EXPECT_EQ(callLogLines().size(), lines);
}

// ---- Interval data and receipt identifiers: text copies and result objects ----

std::vector<ReadingCase> idCases() {
  // Numbers are sent as decimal texts, and a type text sends only its first byte.
  // getParagonIDs_str logs under the base name, while the result-object exports log under their
  // own names. For "PQ" the log shows just P, and an empty type sends a 00 but logs nothing.
  return {
      {"GetIntervalFPD", Form::Text,
       [](Output& o) { return getIntervalFPD(1, 1, "01.01.2026", "31.01.2026", o.data(), o.size()); },
       frame(0x9C, {"1", "01.01.2026", "31.01.2026"}),
       "getIntervalFPD device 1, printType 1, dateFrom 01.01.2026, dateTo 31.01.2026"},
      {"GetIntervalFPC", Form::Text, [](Output& o) { return getIntervalFPC(1, 0, 1, 12, o.data(), o.size()); },
       frame(0x9D, {"0", "1", "12"}), "getIntervalFPC device 1, printType 0, numberFrom 1, numberTo 12"},
      // The identifier exports' labels have no leading comma.
      {"GetParagonIDs", Form::Text, [](Output& o) { return getParagonIDs(1, 'D', "5", o.data(), o.size()); },
       frame(0xAF, {"D", "5"}), "getParagonIDsdevice 1inputType Dinput 5"},
      {"GetParagonIDsStr", Form::Text,
       [](Output& o) { return getParagonIDs_str(1, "S", "0001-0002", o.data(), o.size()); },
       frame(0xAF, {"S", "0001-0002"}), "getParagonIDsdevice 1inputType Sinput 0001-0002"},
      {"GetParagonIDsStrEmptyType", Form::Text,
       [](Output& o) { return getParagonIDs_str(1, "", "5", o.data(), o.size()); }, frame(0xAF, {kNulByte, "5"}),
       "getParagonIDsdevice 1inputType input 5"},
      {"GetParagonIDsResultObject", Form::ResultObject,
       [](Output& o) { return getParagonIDs_ResultObject(1, 'P', "3", o.result.object); }, frame(0xAF, {"P", "3"}),
       "getParagonIDs_ResultObjectdevice 1inputType Pinput 3"},
      {"GetParagonIDsStrResultObject", Form::ResultObject,
       [](Output& o) { return getParagonIDs_str_ResultObject(1, "PQ", "3", o.result.object); }, frame(0xAF, {"P", "3"}),
       "getParagonIDs_str_ResultObjectdevice 1inputType Pinput 3"},
      // The input is a raw text: never converted.
      {"GetParagonIDsInputIsRaw", Form::Text,
       [](Output& o) { return getParagonIDs(1, 'S', "\x8A", o.data(), o.size()); }, frame(0xAF, {"S", "\x8A"}),
       "getParagonIDsdevice 1inputType Sinput \x8A"},
  };
}

INSTANTIATE_TEST_SUITE_P(Identifiers, ReadingExportTest, ::testing::ValuesIn(idCases()), readingCaseName);
// The result-object rows pass no buffer or size, so only rows chosen by isBufferForm go through
// the buffer tests.
INSTANTIATE_TEST_SUITE_P(Identifiers, ReadingBufferTest, ::testing::ValuesIn(rowsWhere(idCases(), isBufferForm)),
                         readingCaseName);

// ---- The host's own frame ----

class UnspecifiedDataTest : public LinkFixture {};

TEST_F(UnspecifiedDataTest, TheTextIsSentAsItIsWithItsCheckByte) {
  device.script({testkit::ack()});  // acknowledges the first of the loose bytes
  ASSERT_EQ(sendUnspecifiedData("ABC"), 0);
  // Without an opening 1C the bytes count as single units: three letters and the check byte. The
  // call can return on the first acknowledgement, so the rest must be waited for.
  ASSERT_TRUE(device.waitForUnits(4));
  EXPECT_EQ(toHex(device.received()), toHex(withCheck("ABC")));
  EXPECT_EQ(callLogLines().back(), "sendUnspecifiedData data ABC");
}

// Bytes from 1C to 04 arrive as one unit, and the library appends the check byte, so the host
// leaves it out. Unlike the variable exports, a refused call is still logged.
TEST_F(UnspecifiedDataTest, AFrameBuiltByTheHostIsAcknowledged) {
  device.script({nak(7)});
  EXPECT_EQ(sendUnspecifiedData("\x1C\x01\x2A\x04"), 7);
  ASSERT_EQ(device.units().size(), 1u);
  EXPECT_EQ(toHex(device.units()[0].bytes), toHex(withCheck(hex("1C 01 2A 04"))));
  EXPECT_EQ(callLogLines().back(), "sendUnspecifiedData data \x1C\x01\x2A\x04");
}

TEST_F(UnspecifiedDataTest, WithoutLinkLogsAndReturnsNotReady) {
  closeFM();
  EXPECT_EQ(sendUnspecifiedData("x"), KASOLINK_ERR_NOT_READY);
  EXPECT_EQ(callLogLines().back(), "sendUnspecifiedData data x");
}

}  // namespace
}  // namespace kasolink::commands
