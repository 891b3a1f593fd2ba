// Deflate64 decoding of arbitrary bytes (method 9), laid out as method_harness.h describes.
#include "method_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return fuzzMethod(9, data, size); }
