// Journal retrieval: the device's journal read back into the host's result object. The answer
// (any number of blocks, 0x00 bytes included) replaces the object's content; the call-log line is
// written after a successful exchange and carries the answer.
#include "api/command.h"
#include "kasolink.h"

namespace kasolink::commands {
namespace {

using namespace api;

// The result-object form logs under the plain name of the journal export.
constexpr auto kGetJournalResultObject = command("getJournal ", 0x9F, "device ");

}  // namespace
}  // namespace kasolink::commands

using namespace kasolink::commands;

extern "C" {

KASOLINK_API int getJournal_ResultObject(int device, ResultObject* result) {
  return kGetJournalResultObject.fillLogged(
      result, [](auto& line, const std::string& answer) { line.add(", result ", answer); }, device);
}

}  // extern "C"
