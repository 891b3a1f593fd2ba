// ResultObject: the host-owned growable byte string filled by the exports whose names end in
// ResultObject. std::string keeps a 0x00 after the last byte, as getResultObjectString promises.
#pragma once

#include <string>

#include "api/call_log.h"

struct ResultObject {
  std::string bytes;
};

namespace kasolink::api {

// Replaces the whole content (filling exports call this only on success).
inline void fillResultObject(ResultObject* result, std::string answer) { result->bytes = std::move(answer); }

// The success of a reading export that logs its result: the answer replaces the object's content
// (a null object is skipped rather than crashing the host), then `line` is written when the call
// log is on.
inline void deliverLogged(ResultObject* result, std::string answer, const CallLogLine& line) {
  if (result) fillResultObject(result, std::move(answer));
  if (callLogEnabled()) writeCallLog(line);
}

}  // namespace kasolink::api
