// The reading exports that fill a result object and log their result (journal, last receipt),
// through the public C interface against the scripted device: the frame byte for byte, the
// answer (one or many blocks, 0x00 bytes kept) replacing the object's content, the call-log line
// written after success only, and the object and log left alone on every failure.
#include <gtest/gtest.h>

#include <string>

#include "kasolink.h"
#include "testkit/link_fixture.h"
#include "testkit/result_object.h"

namespace {

using namespace kasolink::testkit;

struct ReadingCase {
  const char* name;
  int (*call)(int device, ResultObject* result);
  int device;
  std::string frameHex;  // without the check byte
  // The call-log text (line breaks included) a successful call with `answer` appends.
  std::string (*logText)(const std::string& answer);
};

void PrintTo(const ReadingCase& c, std::ostream* os) { *os << c.name; }

class ReadingTest : public LinkFixture, public ::testing::WithParamInterface<ReadingCase> {
 protected:
  // Fills `result` with `earlier` through a first successful call, so that later checks can see
  // whether a call replaced or kept the object's content.
  void prefill(Result& result, const std::string& earlier) {
    device.script(answerChain(earlier));
    ASSERT_EQ(GetParam().call(GetParam().device, result.object), 0);
    ASSERT_EQ(result.bytes(), earlier);
    // The library's ACK after each block but the last, and its ETX after the last, may still be on
    // their way: the frame and one byte per block.
    ASSERT_TRUE(device.waitForUnits(1 + (earlier.size() + 255) / 256));
    device.clear();
  }
  // Runs the export on a device that answers `answer` in blocks of `blockSize`: 0, the frame sent
  // once, the object holding exactly the answer, the log line appended after it.
  void expectAnswer(const std::string& answer, size_t blockSize) {
    const ReadingCase& c = GetParam();
    Result result;
    prefill(result, std::string(300, 'E'));
    const std::string logBefore = callLog();
    device.script(answer.empty() ? std::vector<Step>{eot()} : answerChain(answer, blockSize));
    ASSERT_EQ(c.call(c.device, result.object), 0);
    EXPECT_EQ(result.bytes(), answer);
    EXPECT_EQ(getResultObjectLength(result.object), static_cast<int>(answer.size()));
    EXPECT_EQ(getResultObjectString(result.object)[answer.size()], '\0');
    ASSERT_FALSE(device.units().empty());
    EXPECT_EQ(toHex(device.units()[0].bytes), toHex(withCheck(hex(c.frameHex))));
    EXPECT_EQ(callLog(), logBefore + c.logText(answer));
  }
  // A failing call returns `code`, leaves the earlier content and writes no log line.
  void expectFailure(std::vector<Step> steps, int code) {
    const ReadingCase& c = GetParam();
    Result result;
    prefill(result, "earlier content");
    const std::string logBefore = callLog();
    device.script(std::move(steps));
    EXPECT_EQ(c.call(c.device, result.object), code);
    EXPECT_EQ(result.bytes(), "earlier content");
    EXPECT_EQ(callLog(), logBefore);
  }
};

TEST_P(ReadingTest, OneBlockAnswerWithZeroBytes) { expectAnswer(std::string("AB\0C\nD\0", 7), 256); }

TEST_P(ReadingTest, ManyBlocksJoinedInOrder) {
  std::string answer;
  for (int i = 0; i < 700; ++i) answer.push_back(static_cast<char>(i % 251));  // 0x00 bytes inside
  expectAnswer(answer, 256);
  // Three blocks: the library acknowledged the first two and closed the chain with ETX.
  ASSERT_TRUE(device.waitForUnits(4));
  const auto units = device.units();
  ASSERT_EQ(units.size(), 4u);
  EXPECT_EQ(toHex(units[1].bytes), "06");
  EXPECT_EQ(toHex(units[2].bytes), "06");
  EXPECT_EQ(toHex(units[3].bytes), "03");
}

TEST_P(ReadingTest, EmptyAnswerEmptiesTheObject) { expectAnswer("", 256); }

TEST_P(ReadingTest, ShorterAnswerReplacesLongerContent) { expectAnswer("xy", 256); }

TEST_P(ReadingTest, CorruptBlockIsRefusedAndItsRepeatAccepted) {
  const ReadingCase& c = GetParam();
  Result result;
  const std::string first(256, 'a');
  device.script(
      {bytesReply(block(first, false, true)), bytesReply(block(first, false)), bytesReply(block("tail", true))});
  ASSERT_EQ(c.call(c.device, result.object), 0);
  EXPECT_EQ(result.bytes(), first + "tail");
  ASSERT_TRUE(device.waitForUnits(2));
  const auto units = device.units();
  ASSERT_GE(units.size(), 2u);
  EXPECT_EQ(toHex(units[1].bytes), "15") << "the library refuses the bad block";
}

// A block with a good check byte but a terminator that is neither ETB nor ETX is refused; the
// device repeats it and the answer holds its data once.
TEST_P(ReadingTest, BlockWithUnknownTerminatorIsRefusedAndItsRepeatKeptOnce) {
  const ReadingCase& c = GetParam();
  Result result;
  const std::string first(256, 'a');
  device.script(
      {bytesReply(blockEndingIn(first, 0x05)), bytesReply(block(first, false)), bytesReply(block("tail", true))});
  ASSERT_EQ(c.call(c.device, result.object), 0);
  EXPECT_EQ(result.bytes(), first + "tail");
  ASSERT_TRUE(device.waitForUnits(2));
  EXPECT_EQ(toHex(device.units()[1].bytes), "15") << "the library refuses the odd block";
}

TEST_P(ReadingTest, DeviceRefusalKeepsObjectAndWritesNoLine) { expectFailure({nak(31)}, 31); }

TEST_P(ReadingTest, HangUpMidAnswerKeepsObjectAndWritesNoLine) {
  expectFailure({bytesReply(block(std::string(256, 'p'), false)), hangUp()}, KASOLINK_ERR_LINK);
}

TEST_P(ReadingTest, NakWithoutCodeIsAProtocolError) {
  expectFailure({bytesReply(hex("15 00"))}, KASOLINK_ERR_PROTOCOL);
}

TEST_P(ReadingTest, WithoutLinkNothingIsSentOrLogged) {
  const ReadingCase& c = GetParam();
  Result result;
  prefill(result, "kept");
  closeFM();
  const std::string logBefore = callLog();
  EXPECT_EQ(c.call(c.device, result.object), KASOLINK_ERR_NOT_READY);
  EXPECT_EQ(result.bytes(), "kept");
  EXPECT_EQ(callLog(), logBefore);
  EXPECT_TRUE(device.units().empty());
}

TEST_P(ReadingTest, LogOffWritesNothingButFillsTheObject) {
  const ReadingCase& c = GetParam();
  Result result;
  const std::string logBefore = callLog();
  setLogginOff();
  device.script(answerChain("journal"));
  EXPECT_EQ(c.call(c.device, result.object), 0);
  EXPECT_EQ(result.bytes(), "journal");
  EXPECT_EQ(callLog(), logBefore);
}

TEST_P(ReadingTest, NullObjectRunsTheCommandAndFillsNothing) {
  const ReadingCase& c = GetParam();
  const std::string logBefore = callLog();
  device.script(answerChain("abc"));
  EXPECT_EQ(c.call(c.device, nullptr), 0);
  EXPECT_EQ(callLog(), logBefore + c.logText("abc"));
}

INSTANTIATE_TEST_SUITE_P(
    Exports, ReadingTest,
    ::testing::Values(
        ReadingCase{"GetJournalResultObject", getJournal_ResultObject, 1, "1C 01 9F 04",
                    [](const std::string& answer) { return "getJournal device 1, result " + answer + "\n"; }},
        ReadingCase{"GetJournalResultObjectDevice258", getJournal_ResultObject, 258, "1C 02 9F 04",
                    [](const std::string& answer) { return "getJournal device 258, result " + answer + "\n"; }},
        ReadingCase{"GetLastParagonResultObject", getLastParagonResultObject, 2, "1C 02 93 04",
                    [](const std::string& answer) {
                      return "getLastParagonResultObject (" + std::to_string(answer.size()) + " bytes)\n" + answer +
                             "\n";
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
