// A POST's body turned into a job: the JSON read, the id checked, every call checked against the
// call table (so that a stored job always runs), and only what makes a call kept.
#pragma once

#include <string>

#include "gateway/call_dispatch.h"
#include "gateway/job_store.h"

namespace kasolink::gateway {

// Throws BadJob with a message for the client (malformed JSON, a missing or bad id, a call the
// gateway refuses); the job returned is queued on `printer` with its calls as posted.
Job jobFromRequest(const std::string& body, const std::string& printer);

}  // namespace kasolink::gateway
