// The reading rig (reading_rig.h): output forms modelled, rows run against the scripted device.
#include "commands/reading_rig.h"

#include <algorithm>

namespace kasolink::commands {

using testkit::answerChain;
using testkit::eot;
using testkit::readFile;
using testkit::toHex;
using testkit::withCheck;

// Models what each output form should hold after a call and runs table rows against the scripted
// device to compare. A check first fills the output with an earlier answer, then takes its
// snapshot and log count, scripts the real answer and makes the call. Code and output are compared
// with the model, and only after waiting for the library's replies are the frame and the log line
// checked.
bool isBufferForm(Form form) {
  return form == Form::Raw || form == Form::RawCount || form == Form::Spaced || form == Form::Text;
}

bool isFileForm(Form form) { return form == Form::FileAfter || form == Form::FileBefore; }

std::string Output::delivered(Form form) const {
  if (isBufferForm(form)) return buffer;
  if (isFileForm(form)) return readFile(path);
  return result.bytes();
}

namespace {
std::string spaced(std::string s) {
  std::replace(s.begin(), s.end(), '\0', ' ');
  return s;
}

// Without a 0x00 find returns npos, and substr then takes the whole answer.
std::string textOf(const std::string& answer) { return answer.substr(0, answer.find('\0')); }
}  // namespace

// For buffer forms `before` supplies both the capacity and the bytes expected to survive behind
// the answer; the other forms ignore it.
std::string expectedDelivery(Form form, const std::string& answer, const std::string& before) {
  switch (form) {
    case Form::Raw:
    case Form::RawCount: {
      if (answer.size() > before.size()) return std::string(before.size(), '\0');
      return answer + before.substr(answer.size());
    }
    case Form::Spaced: {
      const size_t n = std::min(answer.size(), before.size());
      std::string out = spaced(answer.substr(0, n));
      // An answer that fills the buffer exactly, or is cut to fit, gets no terminator.
      if (n < before.size()) out += '\0';
      return out + before.substr(out.size());
    }
    case Form::Text: {
      const std::string text = textOf(answer) + '\0';
      // The terminator counts: 64 characters need 65 bytes, so a buffer of 64 gets 0x00 in its
      // first byte and keeps the rest.
      if (text.size() > before.size()) return before.empty() ? before : '\0' + before.substr(1);
      return text + before.substr(text.size());
    }
    case Form::ResultObject:
    case Form::FileAfter:
    case Form::FileBefore:
      return answer;
    case Form::SpacedResultObject:
      return spaced(answer) + '\0';
  }
  return {};
}

int expectedCode(Form form, const std::string& answer, size_t bufferSize) {
  // Spaced is absent because it cuts a long answer and still succeeds.
  const bool tooSmall = ((form == Form::Raw || form == Form::RawCount) && answer.size() > bufferSize) ||
                        (form == Form::Text && textOf(answer).size() + 1 > bufferSize);
  return tooSmall ? KASOLINK_ERR_BUFFER_TOO_SMALL : KASOLINK_OK;
}

std::vector<ReadingCase> rowsWhere(const std::vector<ReadingCase>& rows, bool (*keep)(Form)) {
  std::vector<ReadingCase> out;
  for (const ReadingCase& row : rows) {
    if (keep(row.form)) out.push_back(row);
  }
  return out;
}

std::string logLineFor(const ReadingCase& row, const std::string& path) {
  std::string line = row.log;
  const size_t at = line.find('@');
  if (at != std::string::npos) line.replace(at, 1, path);
  return line;
}

void ReadingRigTest::awaitChain(const std::string& answer) {
  // The frame, then one reply byte per block (ACK, or ETX after the last).
  ASSERT_TRUE(device.waitForUnits(1 + (answer.size() + 255) / 256));
}

void ReadingRigTest::prefill(Output& out, const std::string& earlier) {
  const ReadingCase& row = GetParam();
  device.script(answerChain(earlier));
  const int rc = row.call(out);
  // The earlier answer may itself be too long, as 20 bytes are for a buffer of 10, so success is
  // not assumed.
  ASSERT_EQ(rc, expectedCode(row.form, earlier, out.buffer.size()));
  // Must precede clear(), or a late reply byte would be counted with the next call.
  awaitChain(earlier);
  device.clear();
}

void ReadingRigTest::expectAnswer(const std::string& answer, size_t bufferSize) {
  const ReadingCase& row = GetParam();
  Output out(outputPath(), bufferSize);
  // Whatever the output held before must be replaced, not appended to.
  prefill(out, std::string(20, 'E'));
  // Files and result objects are replaced whole, so only buffers have old bytes to carry over.
  const std::string before =
      row.form == Form::ResultObject || row.form == Form::SpacedResultObject || isFileForm(row.form) ? std::string()
                                                                                                     : out.buffer;
  // Counted after prefill, whose call logs a line too.
  const size_t logLines = callLogLines().size();
  device.script(answer.empty() ? std::vector<testkit::Step>{eot()} : answerChain(answer));
  EXPECT_EQ(row.call(out), expectedCode(row.form, answer, bufferSize));
  EXPECT_EQ(toHex(out.delivered(row.form)), toHex(expectedDelivery(row.form, answer, before)));
  if (row.form == Form::RawCount) {
    EXPECT_EQ(out.count, static_cast<int>(answer.size()));
  }
  awaitChain(answer);
  const auto units = device.units();
  ASSERT_FALSE(units.empty());
  EXPECT_EQ(toHex(units[0].bytes), toHex(withCheck(row.frame)));
  const auto lines = callLogLines();
  ASSERT_EQ(lines.size(), logLines + 1) << callLog();
  EXPECT_EQ(lines.back(), logLineFor(row, out.path));
}

}  // namespace kasolink::commands
