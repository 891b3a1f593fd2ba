// Shrink decoding of arbitrary bytes; the first two bytes give the expected size.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "lmzip/engine/codec/legacy_decoders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint64_t expected = (uint64_t(data[0]) << 8 | data[1]) * 16;
  std::vector<uint8_t> out;
  lmzip::engine::MemorySource src(data + 2, size - 2);
  lmzip::engine::VectorSink sink(out);
  lmzip::engine::unshrink(src, sink, expected);
  return 0;
}
