// Fuzz target: the gateway's reading of a posted job (kasolink/gateway/job_request.h), the body as
// the fuzz input. Every input must give a job or a BadJob; a job's calls must be what the worker
// can run: they parse again after the store's text round trip (dump, parse), equal to what was
// posted, with every argument of its kind. Every message must be text a JSON answer can carry.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "gateway/call_dispatch.h"
#include "gateway/job_request.h"

namespace {

using namespace kasolink::gateway;

void check(bool ok) {
  if (!ok) std::abort();
}

void checkArgument(const ArgSpec& spec, const ArgValue& value) {
  switch (spec.kind) {
    case ArgKind::Byte:
      check(value.integer >= 0 && value.integer <= 9);
      break;
    case ArgKind::Short:
      check(value.integer >= -32768 && value.integer <= 65535);
      break;
    case ArgKind::Double:
      check(std::isfinite(value.real));
      break;
    case ArgKind::Char:
      check(value.text.size() == 1 && value.text[0] != '\0');
      break;
    case ArgKind::Text:
      check(value.text.find('\0') == std::string::npos);
      break;
    case ArgKind::HostFile:
      check(false);  // never callable
      break;
    default:
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string body(reinterpret_cast<const char*>(data), size);
  Job job;
  try {
    job = jobFromRequest(body, "shop");
  } catch (const BadJob& e) {
    // The message goes to the client in {"error": MESSAGE}.
    (void)nlohmann::json({{"error", e.what()}}).dump();
    return 0;
  }
  const std::vector<ParsedCall> calls = parseCalls(job.calls);
  for (const ParsedCall& call : calls) {
    check(call.args.size() == call.spec->args.size());
    for (size_t i = 0; i < call.args.size(); ++i) checkArgument(call.spec->args[i], call.args[i]);
  }
  (void)shapeOf(calls);
  // As the store keeps it and reads it back; a repeated post compares equal.
  const nlohmann::json stored = nlohmann::json::parse(job.calls.dump());
  check(stored == job.calls);
  check(parseCalls(stored).size() == calls.size());
  (void)job.toJson().dump();
  return 0;
}
