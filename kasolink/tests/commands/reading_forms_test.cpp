// The behaviour every reading export shares through its output form, run for each family's rows
// (the families instantiate these tests with their tables): answers with 0x00 bytes, empty answers
// and answers of many blocks in every form, buffers too small, failures that must leave the output
// as it was, calls without a link, and files that cannot be created.
#include <gtest/gtest.h>
#include <filesystem>

#include <string>
#include <vector>

#include "commands/reading_rig.h"
#include "kasolink.h"

namespace kasolink::commands {
namespace {

using testkit::answerChain;
using testkit::hex;
using testkit::nak;
using testkit::toHex;
using testkit::withCheck;

// An answer with 0x00 bytes in several places, line breaks and bytes above 0x7F.
const std::string kAnswerWithZeros(
    "HEAD\0"
    "1\0P\n\xE6\0\0LINE\0"
    "END\n\0",
    22);

TEST_P(ReadingExportTest, AnswerWithZeroBytesReachesTheOutputInItsForm) { expectAnswer(kAnswerWithZeros); }

TEST_P(ReadingExportTest, EmptyAnswer) { expectAnswer(""); }

TEST_P(ReadingExportTest, AnswerOfManyBlocksIsJoinedInOrder) {
  std::string answer;
  for (int i = 0; i < 1000; ++i) answer.push_back(static_cast<char>(i % 253));
  expectAnswer(answer, 2000);
}

TEST_P(ReadingExportTest, AnswerFillingTheBufferExactly) { expectAnswer(std::string(64, 'f'), 64); }

// A refusal, a hang-up part way through the answer or a protocol violation: the code is returned,
// the log line was written before, and the output is as it was (a result object, a buffer and an
// existing file opened after the answer are untouched; a file opened before the command exists,
// empty or partly written).
TEST_P(ReadingExportTest, FailureLeavesTheOutputAsItWas) {
  const ReadingCase& row = GetParam();
  struct Failure {
    std::vector<testkit::Step> steps;
    int code;
  };
  const Failure failures[] = {
      {{nak(31)}, 31},
      {{testkit::bytesReply(testkit::block(std::string(256, 'p'), false)), testkit::hangUp()}, KASOLINK_ERR_LINK},
      {{testkit::bytesReply(hex("15 00"))}, KASOLINK_ERR_PROTOCOL},
  };
  for (const Failure& f : failures) {
    SCOPED_TRACE(f.code);
    if (device.connections() > 0) {
      closeFM();
      ASSERT_EQ(openFM(device.address().c_str()), 0);
    }
    Output out(outputPath());
    prefill(out, "earlier");
    const std::string before = out.delivered(row.form);
    const size_t logLines = callLogLines().size();
    device.script(f.steps);
    EXPECT_EQ(row.call(out), f.code);
    if (row.form == Form::FileBefore) {
      const std::string partial = out.delivered(row.form);
      EXPECT_TRUE(partial.empty() || partial == std::string(256, 'p')) << toHex(partial);
    } else {
      EXPECT_EQ(toHex(out.delivered(row.form)), toHex(before));
    }
    if (row.form == Form::RawCount) {
      EXPECT_EQ(out.count, 7) << "the count of the earlier call";
    }
    const auto lines = callLogLines();
    ASSERT_GE(lines.size(), logLines + 1);
    EXPECT_EQ(lines[logLines], logLineFor(row, out.path));
  }
}

TEST_P(ReadingExportTest, WithoutLinkNothingIsSentAndTheLineIsWritten) {
  const ReadingCase& row = GetParam();
  Output out(outputPath());
  closeFM();
  const size_t logLines = callLogLines().size();
  EXPECT_EQ(row.call(out), KASOLINK_ERR_NOT_READY);
  EXPECT_EQ(out.buffer, std::string(64, Output::kUntouched));
  EXPECT_EQ(out.result.bytes(), "");
  EXPECT_FALSE(std::filesystem::exists(out.path)) << "no file is created";
  EXPECT_TRUE(device.received().empty());
  const auto lines = callLogLines();
  ASSERT_EQ(lines.size(), logLines + 1);
  EXPECT_EQ(lines.back(), logLineFor(row, out.path));
}

// ---- Buffer forms ----

// Raw copies: the whole buffer is zeroed and KASOLINK_ERR_BUFFER_TOO_SMALL returned (the count
// form still reports the answer's length); spaced copies fill the buffer without a terminator.
TEST_P(ReadingBufferTest, AnswerLongerThanTheBuffer) {
  expectAnswer(std::string("0123456789\0abcdefghijklmn", 25), 10);
}

TEST_P(ReadingBufferTest, AnswerOneByteShorterThanTheBuffer) { expectAnswer(std::string(9, 's'), 10); }

TEST_P(ReadingBufferTest, NullBufferIsNeverWritten) {
  const ReadingCase& row = GetParam();
  Output out(outputPath(), 0);  // hands over a null pointer and 0 bytes
  device.script(answerChain("abc"));
  EXPECT_EQ(row.call(out), expectedCode(row.form, "abc", 0));
  if (row.form == Form::RawCount) {
    EXPECT_EQ(out.count, 3);
  }
}

// ---- File forms ----

// A file in a missing folder: opened before the command, it fails before any traffic; opened after
// the answer, the whole answer is read first and then dropped.
TEST_P(ReadingFileTest, FileThatCannotBeCreated) {
  const ReadingCase& row = GetParam();
  Output out(temp.file("missing/answer.bin"));
  const size_t logLines = callLogLines().size();
  device.script(answerChain(std::string(600, 'a')));
  EXPECT_EQ(row.call(out), KASOLINK_ERR_LINK);
  if (row.form == Form::FileBefore) {
    EXPECT_TRUE(device.received().empty()) << toHex(device.received());
  } else {
    ASSERT_TRUE(device.waitForUnits(4));
    EXPECT_EQ(toHex(device.units()[0].bytes), toHex(withCheck(row.frame)));
    EXPECT_EQ(toHex(device.units()[3].bytes), "03") << "the whole answer was read";
  }
  const auto lines = callLogLines();
  ASSERT_EQ(lines.size(), logLines + 1) << callLog();
  EXPECT_EQ(lines.back(), logLineFor(row, out.path));
}

// The file holds exactly the answer: an existing longer file is truncated.
TEST_P(ReadingFileTest, ExistingLongerFileIsReplaced) {
  const ReadingCase& row = GetParam();
  Output out(outputPath());
  prefill(out, std::string(5000, 'L'));
  device.script(answerChain("short"));
  ASSERT_EQ(row.call(out), 0);
  EXPECT_EQ(testkit::readFile(out.path), "short");
}

}  // namespace
}  // namespace kasolink::commands
