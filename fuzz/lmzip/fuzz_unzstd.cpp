// Zstandard decoding of arbitrary bytes (method 93), laid out as method_harness.h describes.
#include "method_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return fuzzMethod(93, data, size); }
