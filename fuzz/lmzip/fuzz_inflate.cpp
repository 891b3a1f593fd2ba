// Raw deflate decoding of arbitrary bytes, fed in pieces whose size comes from the first byte.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "lmzip/engine/codec/inflate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const size_t piece = data[0] ? data[0] : SIZE_MAX;
  std::vector<uint8_t> out;
  lmzip::engine::MemorySource src(data + 1, size - 1, piece);
  lmzip::engine::VectorSink sink(out, 1 << 22);
  lmzip::engine::inflateStream(src, sink);
  return 0;
}
