// A job's calls: checked and parsed from JSON against the call table when the job is posted (so a
// stored job always runs), run one by one on the printer's worker.
#pragma once

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "gateway/call_table.h"

namespace kasolink::gateway {

// A job the gateway refuses; the message names the call and the argument.
class BadJob : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ParsedCall {
  const CallSpec* spec = nullptr;
  Args args;
};

// What the worker and the reconciliation need to know of a job's calls.
struct JobShape {
  bool receipt = false;     // holds paragonBegin ... paragonEnd
  bool leavesOpen = false;  // begins a receipt it does not end
  bool readOnly = false;    // only reading exports (get...): safe to run again at any time
};

// Throws BadJob for anything but an array of 1..1000 {"call": EXPORT, "args": [...]} objects with
// arguments of the export's kinds, and for more than one receipt in a job.
std::vector<ParsedCall> parseCalls(const nlohmann::json& calls);
JobShape shapeOf(const std::vector<ParsedCall>& calls);

struct CallOutcome {
  int code = 0;
  nlohmann::json result;  // null, or the answer (text, or base64 of bytes)
};

CallOutcome runCall(int device, const ParsedCall& call);

}  // namespace kasolink::gateway
