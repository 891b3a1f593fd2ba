// The last receipt read back into the host's result object. The answer replaces the object's
// content unchanged (0x00 bytes kept); the call-log line, written after a successful exchange,
// gives the answer's length and then the answer's bytes on a line of their own.
#include "api/command.h"
#include "kasolink.h"

namespace kasolink::commands {
namespace {

using namespace api;

// The device number is not logged: the line is the length, then the answer.
constexpr auto kGetLastParagonResultObject = command("getLastParagonResultObject (", 0x93, nullptr);

}  // namespace
}  // namespace kasolink::commands

using namespace kasolink::commands;

extern "C" {

KASOLINK_API int getLastParagonResultObject(int device, ResultObject* result) {
  return kGetLastParagonResultObject.fillLogged(
      result,
      [](auto& line, const std::string& answer) {
        line.add("", static_cast<int>(answer.size())).literal(" bytes)\n").literal(answer);
      },
      device);
}

}  // extern "C"
