// ResultObject: the host-owned growable byte string filled by the exports whose names end in
// ResultObject. std::string keeps a 0x00 after the last byte, as getResultObjectString promises.
#pragma once

#include <string>

struct ResultObject {
  std::string bytes;
};

namespace kasolink::api {

// Replaces the whole content (filling exports call this only on success).
inline void fillResultObject(ResultObject* result, std::string answer) { result->bytes = std::move(answer); }

}  // namespace kasolink::api
