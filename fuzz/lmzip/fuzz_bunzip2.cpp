// bzip2 decoding of arbitrary bytes (method 12), laid out as method_harness.h describes.
#include "method_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return fuzzMethod(12, data, size); }
