// Journal retrieval through the public C interface against the scripted device: every export of
// the family in its output form (raw copy, spaced copy, result object, spaced result object, file
// opened after the answer, file opened before the command), the frame and the call-log line byte
// for byte; the shared behaviour of the forms runs from reading_forms_test.cpp with these rows.
// Answers longer than the in-memory cap: tests/slow/large_journal_test.cpp.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/reading_rig.h"
#include "commands/sales_cases.h"
#include "kasolink.h"

namespace kasolink::commands {
namespace {

using testkit::answerChain;
using testkit::hex;
using testkit::nak;
using testkit::toHex;
using testkit::withCheck;

// The frame of a journal query on device 1.
std::string journalFrame(uint8_t command, std::initializer_list<std::string> fields = {}) {
  // The device is left to frame's default, device 1, so a row for another device cannot use this
  // helper. A frame is 1C, the device, the command, each field closed by a 00 byte, then 04: the
  // fields P and 12 under 0x9F give 1C 01 9F 50 00 31 32 00 04. An empty field still leaves its
  // 00, so an open date keeps its place. The check bytes are not part of the result.
  return frame(command, fields);
}

// Each row holds a test name, the output form, the call, the expected frame and the expected log
// line, where @ takes the place of the file path. The calls capture nothing and get their buffer,
// result object or path through Output, because the rows are built before a test has set up its
// output. The form must match how the export really delivers its answer, since it decides which
// shared checks apply to the row.
std::vector<ReadingCase> journalCases() {
  // The log lines are compared as literals, so their uneven spacing counts: saveJournalToFile runs
  // straight into "device", and getJournalStructD_Str_ResultObject logs itself with a small "str".
  // Numbers depend on the command: 0x98 sends 7 as 0007 and lets 123456 through uncut, while 0x9F
  // sends 3 as a bare 3; the log shows the plain number in both cases. Device 258 goes out as its
  // low byte, 258 - 256 = 2, but is logged whole.
  return {
      // ---- Journal without selection ----
      {"GetJournal", Form::Raw, [](Output& o) { return getJournal(1, o.data(), o.size()); }, hex("1C 01 9F 04"),
       "getJournal device 1"},
      {"GetJournalDevice258", Form::Raw, [](Output& o) { return getJournal(258, o.data(), o.size()); },
       hex("1C 02 9F 04"), "getJournal device 258"},
      {"GetJournalStrCount", Form::RawCount,
       [](Output& o) { return getJournal_str_count(1, o.data(), o.size(), &o.count); }, hex("1C 01 9F 04"),
       "getJournal_str_count device 1"},
      {"GetJournalStrToFile", Form::FileAfter, [](Output& o) { return getJournal_str_tofile(1, o.path.c_str()); },
       hex("1C 01 9F 04"), "getJournal_str_tofile device 1, fileName @"},
      // ---- D: type and dates; spaced forms ----
      {"GetJournalStructD", Form::Spaced,
       [](Output& o) { return getJournalStructD(1, 'P', "01.02.2026", "28.02.2026", o.data(), o.size()); },
       journalFrame(0x97, {"P", "01.02.2026", "28.02.2026"}),
       "getJournalStructD device 1, journalType P, dateFrom 01.02.2026, dateTo 28.02.2026"},
      {"GetJournalStructDStr", Form::Spaced,
       [](Output& o) { return getJournalStructD_str(1, "Z", "01.02.2026", "", o.data(), o.size()); },
       journalFrame(0x97, {"Z", "01.02.2026", ""}),
       "getJournalStructD_str device 1, journalType Z, dateFrom 01.02.2026, dateTo "},
      // A type passed as a text: the first byte is sent and the text is logged as passed (the NUL
      // of an empty text is sent, nothing is logged).
      {"GetJournalStructDStrLongTypeText", Form::Spaced,
       [](Output& o) { return getJournalStructD_str(1, "PX", "", "", o.data(), o.size()); },
       journalFrame(0x97, {"P", "", ""}), "getJournalStructD_str device 1, journalType PX, dateFrom , dateTo "},
      {"GetJournalStructDStrEmptyType", Form::Spaced,
       [](Output& o) { return getJournalStructD_str(1, "", "", "", o.data(), o.size()); },
       journalFrame(0x97, {kNulByte, "", ""}), "getJournalStructD_str device 1, journalType , dateFrom , dateTo "},
      {"GetJournalStructDResultObject", Form::SpacedResultObject,
       [](Output& o) { return getJournalStructD_ResultObject(1, 'A', "01.01.2026", "02.01.2026", o.result.object); },
       journalFrame(0x97, {"A", "01.01.2026", "02.01.2026"}),
       "getJournalStructD_ResultObject device 1, journalType A, dateFrom 01.01.2026, dateTo 02.01.2026"},
      {"GetJournalStructDStrResultObject", Form::SpacedResultObject,
       [](Output& o) { return getJournalStructD_Str_ResultObject(1, "N", "", "", o.result.object); },
       journalFrame(0x97, {"N", "", ""}),
       "getJournalStructD_str_ResultObject device 1, journalType N, dateFrom , dateTo "},
      {"GetJournalStructDStrToFile", Form::FileAfter,
       [](Output& o) { return getJournalStructD_str_tofile(1, "P", "01.02.2026", "02.02.2026", o.path.c_str()); },
       journalFrame(0x97, {"P", "01.02.2026", "02.02.2026"}),
       "getJournalStructD_str_tofile device 1, journalType P, dateFrom 01.02.2026, dateTo 02.02.2026, "
       "fileName @"},
      // ---- D1 ----
      {"GetJournalStructD1", Form::Raw,
       [](Output& o) { return getJournalStructD1(1, "P", "01.02.2026", "28.02.2026", o.data(), o.size()); },
       journalFrame(0x9A, {"P", "01.02.2026", "28.02.2026"}),
       "getJournalStructD1 device 1, journalType P, dateFrom 01.02.2026, dateTo 28.02.2026"},
      {"GetJournalStructD1ResultObject", Form::ResultObject,
       [](Output& o) { return getJournalStructD1_ResultObject(1, "X", "", "", o.result.object); },
       journalFrame(0x9A, {"X", "", ""}),
       "getJournalStructD1_ResultObject device 1, journalType X, dateFrom , dateTo "},
      // The file form of D1 sends the D query, 0x97.
      {"GetJournalStructD1ToFileSendsTheDQuery", Form::FileAfter,
       [](Output& o) { return getJournalStructD1_tofile(1, "P", "01.02.2026", "", o.path.c_str()); },
       journalFrame(0x97, {"P", "01.02.2026", ""}),
       "getJournalStructD1_tofile device 1, journalType P, dateFrom 01.02.2026, dateTo , fileName @"},
      // ---- Z: numbers zero-padded to 4 digits ----
      {"GetJournalStructZ", Form::Raw, [](Output& o) { return getJournalStructZ(1, 1, 31, o.data(), o.size()); },
       journalFrame(0x98, {"0001", "0031"}), "getJournalStructZ device 1, numberFrom 1, numberTo 31"},
      {"GetJournalStructZFiveDigits", Form::Raw,
       [](Output& o) { return getJournalStructZ(1, 12345, 123456, o.data(), o.size()); },
       journalFrame(0x98, {"12345", "123456"}), "getJournalStructZ device 1, numberFrom 12345, numberTo 123456"},
      {"GetJournalStructZResultObject", Form::ResultObject,
       [](Output& o) { return getJournalStructZ_ResultObject(1, 5, 12, o.result.object); },
       journalFrame(0x98, {"0005", "0012"}), "getJournalStructZ_ResultObject device 1, numberFrom 5, numberTo 12"},
      {"GetJournalStructZToFile", Form::FileAfter,
       [](Output& o) { return getJournalStructZ_tofile(1, 7, 9, o.path.c_str()); },
       journalFrame(0x98, {"0007", "0009"}), "getJournalStructZ_tofile device 1, numberFrom 7, numberTo 9, fileName @"},
      // ---- Z1: the document type's label has no leading comma ----
      {"GetJournalStructZ1", Form::Raw, [](Output& o) { return getJournalStructZ1(1, "P", 1, 2, o.data(), o.size()); },
       journalFrame(0x9B, {"P", "0001", "0002"}), "getJournalStructZ1 device 1docType P, numberFrom 1, numberTo 2"},
      {"GetJournalStructZ1ResultObject", Form::ResultObject,
       [](Output& o) { return getJournalStructZ1_ResultObject(1, "Z", 3, 4, o.result.object); },
       journalFrame(0x9B, {"Z", "0003", "0004"}),
       "getJournalStructZ1_ResultObject device 1docType Z, numberFrom 3, numberTo 4"},
      {"GetJournalStructZ1ToFile", Form::FileBefore,
       [](Output& o) { return getJournalStructZ1_tofile(1, "P", 1, 20, o.path.c_str()); },
       journalFrame(0x9B, {"P", "0001", "0020"}),
       "getJournalStructZ1_tofile device 1docType P, numberFrom 1, numberTo 20, fileName @"},
      // ---- U ----
      {"GetJournalStructU", Form::Raw, [](Output& o) { return getJournalStructU(1, "0003-0012", o.data(), o.size()); },
       journalFrame(0x99, {"0003-0012"}), "getJournalStructU device 1, paragonSn 0003-0012"},
      {"GetJournalStructUResultObject", Form::ResultObject,
       [](Output& o) { return getJournalStructU_ResultObject(1, "0001-0001", o.result.object); },
       journalFrame(0x99, {"0001-0001"}), "getJournalStructU_ResultObject device 1, paragonSn 0001-0001"},
      {"GetJournalStructUToFile", Form::FileAfter,
       [](Output& o) { return getJournalStructU_tofile(1, "0001-0002", o.path.c_str()); },
       journalFrame(0x99, {"0001-0002"}), "getJournalStructU_tofile device 1, paragonSn 0001-0002, fileName @"},
      // ---- Journal by type and number, file opened before the command ----
      {"SaveJournalToFile", Form::FileBefore, [](Output& o) { return saveJournalToFile(1, 'Z', 3, o.path.c_str()); },
       journalFrame(0x9F, {"Z", "3"}), "saveJournalToFiledevice 1, journalType Z, journalNumber 3, journalFile @"},
      {"SaveJournalToFileStr", Form::FileBefore,
       [](Output& o) { return saveJournalToFile_str(1, "P", 12, o.path.c_str()); }, journalFrame(0x9F, {"P", "12"}),
       "saveJournalToFile_strdevice 1, journalType P, journalNumber 12, journalFile @"},
  };
}

// The suite is shared: maintenance_test.cpp instantiates it as well, under its own prefix, so the
// prefix here has to stay different. GoogleTest also needs the generated row names to be unique
// and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Journal, ReadingExportTest, ::testing::ValuesIn(journalCases()), readingCaseName);
// The list is built again and filtered, so a new row in journalCases() gets here without a second
// table, provided isBufferForm accepts it. Such a row runs here in addition to ReadingExportTest.
INSTANTIATE_TEST_SUITE_P(Journal, ReadingBufferTest, ::testing::ValuesIn(rowsWhere(journalCases(), isBufferForm)),
                         readingCaseName);
INSTANTIATE_TEST_SUITE_P(Journal, ReadingFileTest, ::testing::ValuesIn(rowsWhere(journalCases(), isFileForm)),
                         readingCaseName);

// The edge cases named for the spaced copy and the spaced result object.
class JournalSpacedTest : public testkit::LinkFixture {};

// Covers the spaced copy when there is room to spare: 5 answer bytes, 1 terminator and 94
// untouched bytes make up the 100. The NUL inside the answer becomes a space, so a caller can read
// the whole answer as one C string.
TEST_F(JournalSpacedTest, FiveBytesIntoAHundredAreTerminatedAtIndexFive) {
  // The x filling makes each byte the export writes visible, a zero included.
  std::string buffer(100, 'x');
  // The explicit length keeps the NUL inside the answer; without it the string would end at "ab"
  // and there would be nothing to replace.
  device.script(answerChain(std::string("ab\0de", 5)));
  ASSERT_EQ(getJournalStructD(1, 'P', "", "", buffer.data(), 100), 0);
  // Six bytes are compared, so the terminator at index 5 is checked along with the text.
  EXPECT_EQ(buffer.substr(0, 6), std::string("ab de\0", 6));
  EXPECT_EQ(buffer.substr(6), std::string(94, 'x'));
}

// The result object's length counts the closing zero: 10 answer bytes give 11. A caller who wants
// the answer's own length has to subtract one.
TEST_F(JournalSpacedTest, TenBytesGiveAResultObjectOfElevenEndingInZero) {
  Result r;
  // The literal is split because an octal escape takes up to three digits: written in one piece,
  // \056 would be read as a single dot, leaving "0123.789" with 8 characters, and the length of 10
  // would run past the literal's end.
  device.script(
      answerChain(std::string("0123\0"
                              "56789",
                              10)));
  ASSERT_EQ(getJournalStructD_ResultObject(1, 'P', "", "", r.object), 0);
  EXPECT_EQ(getResultObjectLength(r.object), 11);
  EXPECT_EQ(r.bytes(), std::string("0123 56789\0", 11));
}

// Walks through the way a caller learns the size it needs: a first call with too small a buffer
// fails but still sets the count, and a second call uses that count as its capacity.
TEST_F(JournalSpacedTest, TheCountFormReportsTheLengthOfAnAnswerThatDidNotFit) {
  std::string buffer(10, 'x');
  // Starts at a value no answer length can have, so an export that left count alone would be
  // noticed.
  int count = -1;
  device.script(answerChain(std::string(25, 'j')));
  EXPECT_EQ(getJournal_str_count(1, buffer.data(), 10, &count), KASOLINK_ERR_BUFFER_TOO_SMALL);
  // On failure the whole buffer is zeroed: neither the old x bytes nor the first 10 bytes of the
  // answer remain.
  EXPECT_EQ(buffer, std::string(10, '\0'));
  EXPECT_EQ(count, 25);
  // With a large enough buffer the caller gets the answer.
  std::string larger(count, 'x');
  // The retry is a new query to the device, so it needs an answer scripted for it.
  device.script(answerChain(std::string(25, 'j')));
  // Here count is both the capacity going in, 25, and the place where the length is written.
  EXPECT_EQ(getJournal_str_count(1, larger.data(), count, &count), 0);
  // An exact fit succeeds: all 25 bytes are answer, so this form needs no extra byte for a
  // terminator, unlike the spaced copy.
  EXPECT_EQ(larger, std::string(25, 'j'));
}

// getJournalStructZ1_tofile logs its failures: the code, directly followed by the exception's
// message. A file that cannot be opened is no exception: nothing more is logged.
class JournalZ1FailureTest : public testkit::LinkFixture {};

// The device's refusal code, 31, comes back unchanged as the return value and appears twice in the
// last log line, once as the code and once inside the message.
TEST_F(JournalZ1FailureTest, RefusalIsLoggedWithItsMessage) {
  device.script({nak(31)});
  // The path is kept in a variable because the log line must contain exactly the text that was
  // passed.
  const std::string path = temp.file("z1.bin");
  EXPECT_EQ(getJournalStructZ1_tofile(1, "P", 1, 2, path.c_str()), 31);
  const auto lines = callLogLines();
  // Three lines are one from before the call, the call's own line and the exception. The check has
  // to be an ASSERT, since a shorter log would make the indexing below run past the end.
  ASSERT_EQ(lines.size(), 3u) << callLog();
  EXPECT_EQ(lines[1], "getJournalStructZ1_tofile device 1docType P, numberFrom 1, numberTo 2, fileName " + path);
  EXPECT_EQ(lines[2], "getJournalStructZ1_tofile exception 31Torvo error 31");
}

// Here the device hangs up instead of answering. The failure takes the same route into the log as
// a refusal, with a negative code in place of the device's own.
TEST_F(JournalZ1FailureTest, LinkFailureIsLoggedWithItsMessage) {
  device.script({testkit::hangUp()});
  EXPECT_EQ(getJournalStructZ1_tofile(1, "P", 1, 2, temp.file("z1.bin").c_str()), KASOLINK_ERR_LINK);
  const auto lines = callLogLines();
  ASSERT_EQ(lines.size(), 3u) << callLog();
  EXPECT_EQ(lines[2], "getJournalStructZ1_tofile exception -10201Torvo error -10201");
}

// The return code is the same as for a lost link, so only the log tells the two apart: two lines
// here, three there. No answer is scripted because this export opens its file before it sends the
// command.
TEST_F(JournalZ1FailureTest, MissingFolderLogsNoException) {
  EXPECT_EQ(getJournalStructZ1_tofile(1, "P", 1, 2, temp.file("missing/z1.bin").c_str()), KASOLINK_ERR_LINK);
  EXPECT_EQ(callLogLines().size(), 2u) << callLog();
}

// The same refusal as in the first test, through saveJournalToFile, which also opens its file
// first. The code still reaches the caller, but the log ends with the call's own line.
TEST_F(JournalZ1FailureTest, OtherFileExportsLogNoException) {
  device.script({nak(31)});
  EXPECT_EQ(saveJournalToFile(1, 'Z', 1, temp.file("j.bin").c_str()), 31);
  EXPECT_EQ(callLogLines().size(), 2u) << callLog();
}

}  // namespace
}  // namespace kasolink::commands
