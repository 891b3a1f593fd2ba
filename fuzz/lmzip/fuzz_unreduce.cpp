// Reduce decoding of arbitrary bytes; byte 0 picks the factor, bytes 1-2 the expected size.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "lmzip/engine/codec/legacy_decoders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const unsigned factor = 1 + data[0] % 4;
  const uint64_t expected = (uint64_t(data[1]) << 8 | data[2]) * 16;
  std::vector<uint8_t> out;
  lmzip::engine::MemorySource src(data + 3, size - 3);
  lmzip::engine::VectorSink sink(out);
  lmzip::engine::unreduce(src, sink, factor, expected);
  return 0;
}
