// The command exports as a table the gateway calls by name: each row holds the arguments a job
// gives in JSON (kind and name, in order), what the export answers, and a function making the C
// call. The rows are generated from kasolink.h at build time (gen_call_table.py).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ResultObject;

namespace kasolink::gateway {

enum class ArgKind {
  Int,       // JSON integer
  Short,     // JSON integer, -32768..65535
  Double,    // JSON number
  Bool,      // JSON true/false
  Char,      // JSON string of one character (its byte is sent)
  Byte,      // JSON integer 0..9 sent as a digit character
  Text,      // JSON string, sent in Windows-1250
  HostFile,  // a file name on the gateway's host: refused (see call_dispatch.cpp)
  Data,      // JSON string holding base64: the bytes are sent unchanged
};

enum class AnswerKind { None, Text, Bytes };

struct ArgSpec {
  ArgKind kind;
  const char* name;
};

// One parsed argument: the field of its kind is set.
struct ArgValue {
  int64_t integer = 0;
  double real = 0;
  bool flag = false;
  std::string text;  // Windows-1250 bytes (Text, Char) or raw bytes (Data)
};
using Args = std::vector<ArgValue>;

// What one call answers: the buffer or result object the export fills, then the answer's bytes.
class Answer {
 public:
  Answer() = default;
  ~Answer();
  Answer(const Answer&) = delete;
  Answer& operator=(const Answer&) = delete;

  char* buffer();
  int bufferSize() const;
  int* count() { return &count_; }
  ResultObject* resultObject();
  void takeText();     // up to the first 0x00
  void takeRaw();      // the buffer less its trailing 0x00 bytes
  void takeCounted();  // the first count() bytes
  void takeResult(bool spaced);
  int takeReturnedText(const char* text);

  std::string bytes;     // the answer
  bool present = false;  // the export answers something

 private:
  std::vector<char> buffer_;
  int count_ = 0;
  ResultObject* result_ = nullptr;
};

using Invoke = int (*)(int device, const Args& args, Answer& answer);

struct CallSpec {
  const char* name;
  std::vector<ArgSpec> args;
  AnswerKind answer;
  Invoke invoke;
};

// Every command export of kasolink.h, in the header's order.
const std::vector<CallSpec>& callTable();

}  // namespace kasolink::gateway
