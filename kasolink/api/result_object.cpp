// The result-object exports.
#include "api/result_object.h"

#include <new>

#include "kasolink.h"

extern "C" {

// Lets a C host create, read and destroy a ResultObject; creation returns null when memory runs
// out, and the other exports accept null.
KASOLINK_API ResultObject* createResultObject(void) { return new (std::nothrow) ResultObject; }

KASOLINK_API void destroyResultObject(ResultObject* result) { delete result; }

KASOLINK_API int getResultObjectLength(ResultObject* result) {
  return result ? static_cast<int>(result->bytes.size()) : 0;
}

// The pointer goes stale once the object is refilled or destroyed.
KASOLINK_API const char* getResultObjectString(ResultObject* result) { return result ? result->bytes.c_str() : ""; }

}  // extern "C"
