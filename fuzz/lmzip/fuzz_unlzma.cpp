// LZMA (zip header, raw LZMA1) decoding of arbitrary bytes (method 14), laid out as method_harness.h describes.
#include "method_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return fuzzMethod(14, data, size); }
