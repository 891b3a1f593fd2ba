// The last receipt read back, into the host's buffer (a spaced copy without terminator: 0x00 shown
// as blanks, the rest of the buffer untouched) or into a result object (unchanged, 0x00 bytes
// kept). The call-log line, written after a successful exchange, gives the answer's length and
// then the answer's bytes on a line of their own.
#include "api/answer_forms.h"
#include "api/command.h"
#include "api/logged_read.h"
#include "kasolink.h"

namespace kasolink::commands {
namespace {

using namespace api;

// The device number is not logged: the line is the length, then the answer.
constexpr auto kGetLastParagon = command("getLastParagon (", 0x93, nullptr);
constexpr auto kGetLastParagonResultObject = command("getLastParagonResultObject (", 0x93, nullptr);

void addLengthAndAnswer(CallLogLine& line, const std::string& answer) {
  line.add("", static_cast<int>(answer.size())).literal(" bytes)\n").literal(answer);
}

}  // namespace
}  // namespace kasolink::commands

using namespace kasolink::commands;

extern "C" {

KASOLINK_API int getLastParagon(int device, char* buffer, int bufferLen) {
  return readThenLog(
      kGetLastParagon,
      [&](std::string answer) {
        spacedCopy(answer, buffer, bufferLen, false);
        return answer;
      },
      addLengthAndAnswer, device);
}

KASOLINK_API int getLastParagonResultObject(int device, ResultObject* result) {
  return kGetLastParagonResultObject.fillLogged(
      result, [](auto& line, const std::string& answer) { addLengthAndAnswer(line, answer); }, device);
}

}  // extern "C"
