// Table rows for the reading exports that hand an answer to a buffer, a result object or a file,
// and the model of each output form that the tests hold the library's output against.
//
// A row is one export call writing into an Output, the frame the device must receive (without the
// check byte) and the call-log line written before the command ("@" stands for the output file's
// path).
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "kasolink.h"
#include "testkit/link_fixture.h"
#include "testkit/result_object.h"

namespace kasolink::commands {

enum class Form {
  Raw,                 // raw copy into a buffer
  RawCount,            // raw copy and the answer's length in `count`
  Spaced,              // spaced copy, terminated when shorter than the buffer
  Text,                // text copy: up to the first 0x00, terminated, or the empty text
  ResultObject,        // result object, the answer unchanged
  SpacedResultObject,  // result object, 0x00 as blanks and one 0x00 appended
  FileAfter,           // file opened after the answer
  FileBefore,          // file opened before the command
};

bool isBufferForm(Form form);
bool isFileForm(Form form);

using testkit::Result;

// Where a call writes: the buffer (pre-filled with kUntouched bytes), the count, the result
// object and the file.
struct Output {
  static constexpr char kUntouched = '\x5A';
  explicit Output(std::string path, size_t bufferSize = 64) : buffer(bufferSize, kUntouched), path(std::move(path)) {}
  std::string buffer;
  int count = -1;
  Result result;
  std::string path;

  // The buffer; a null pointer for a buffer of 0 bytes.
  char* data() { return buffer.empty() ? nullptr : buffer.data(); }
  int size() const { return static_cast<int>(buffer.size()); }
  // What the call left in the place its form writes to.
  std::string delivered(Form form) const;
};

struct ReadingCase {
  const char* name;
  Form form;
  std::function<int(Output&)> call;
  std::string frame;  // bytes, without the check byte
  std::string log;    // the line written before the command; "@" is the output path
};

inline void PrintTo(const ReadingCase& c, std::ostream* os) { *os << c.name; }
inline std::string readingCaseName(const ::testing::TestParamInfo<ReadingCase>& info) { return info.param.name; }

// What a correct call with `answer` leaves, given the Output as it was before (`before`): the
// model of each form, written independently of the library.
std::string expectedDelivery(Form form, const std::string& answer, const std::string& before);
// The return code of a correct call with `answer` into a buffer of `bufferSize` bytes.
int expectedCode(Form form, const std::string& answer, size_t bufferSize);

// The rows of `rows` whose form passes `keep` (isBufferForm, isFileForm).
std::vector<ReadingCase> rowsWhere(const std::vector<ReadingCase>& rows, bool (*keep)(Form));

// The log line of a row for an output path.
std::string logLineFor(const ReadingCase& row, const std::string& path);

// Runs reading rows against the scripted device.
class ReadingRigTest : public testkit::LinkFixture, public ::testing::WithParamInterface<ReadingCase> {
 protected:
  std::string outputPath() const { return temp.file("answer.bin"); }
  // Runs the row with the device answering `answer` in blocks of 256 bytes (EOT when empty), into
  // an Output with a buffer of `bufferSize`, and checks frame, log line, code and output.
  void expectAnswer(const std::string& answer, size_t bufferSize = 64);
  // Fills the output through a first successful call with `earlier`, so that a later call can
  // show whether it kept or replaced it.
  void prefill(Output& out, const std::string& earlier);
  // Waits until the device has the frame and the library's reply to each block of `answer`.
  void awaitChain(const std::string& answer);
};

// The shared tests of reading_forms_test.cpp: every row, the rows of buffer forms, the rows of
// file forms. A family instantiates them with its table.
class ReadingExportTest : public ReadingRigTest {};
class ReadingBufferTest : public ReadingRigTest {};
class ReadingFileTest : public ReadingRigTest {};

}  // namespace kasolink::commands
