// A result object owned by one test: created with it, destroyed with it.
#pragma once

#include <string>

#include "kasolink.h"

namespace kasolink::testkit {

class Result {
 public:
  Result() : object(createResultObject()) {}
  ~Result() { destroyResultObject(object); }
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;
  // The object's bytes, 0x00 bytes included.
  std::string bytes() const {
    return std::string(getResultObjectString(object), static_cast<size_t>(getResultObjectLength(object)));
  }
  ResultObject* object;
};

}  // namespace kasolink::testkit
