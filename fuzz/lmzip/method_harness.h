// The body of the fuzz targets of the decoders in the method table that have no harness of their
// own: arbitrary bytes decoded as an entry of `method`, through the table as the reader uses it.
// The first byte gives the input piece size (0: one piece) and the entry's general purpose flags
// (bit 1 of it: LZMA's end marker), the next two the announced size / 16 (big-endian); the rest
// is the stream. Output is bounded as the reader bounds it; only crashes, leaks and hangs count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "lmzip/engine/codec/methods.h"

inline int fuzzMethod(uint16_t method, const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const size_t piece = data[0] ? data[0] : SIZE_MAX;
  const uint16_t flags = data[0] & 0x02;
  const uint64_t announced = (uint64_t(data[1]) << 8 | data[2]) * 16;
  const lmzip::engine::CompressionMethodInfo* m = lmzip::engine::findCompressionMethod(method);
  if (!m) std::abort();
  std::vector<uint8_t> out;
  lmzip::engine::MemorySource src(data + 3, size - 3, piece);
  lmzip::engine::VectorSink sink(out, announced + 1);  // as the reader's check sink: one byte over stops
  m->decode(src, sink, {method, flags, size - 3, announced});
  return 0;
}
