// Raw deflate decoding of arbitrary bytes, fed in pieces whose size comes from the first byte, by
// both decoders: the streaming one and the whole-buffer fast path. They must agree on success, and
// on success on every output byte (failures may differ in kind: one decoder may run out of input
// where the other first meets an invalid code in the zero bits past the end).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "lmzip/engine/codec/inflate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const size_t piece = data[0] ? data[0] : SIZE_MAX;
  constexpr size_t kLimit = 1 << 22;
  std::vector<uint8_t> streamed;
  lmzip::engine::MemorySource src(data + 1, size - 1, piece);
  lmzip::engine::VectorSink sink(streamed, kLimit);
  const auto streamStatus = lmzip::engine::inflateStream(src, sink);
  std::vector<uint8_t> whole;
  const auto wholeStatus = lmzip::engine::inflateBuffer(data + 1, size - 1, whole, kLimit);
  const bool streamOk = streamStatus == lmzip::engine::DecodeStatus::Ok;
  if (streamOk != (wholeStatus == lmzip::engine::DecodeStatus::Ok)) std::abort();
  if (streamOk && streamed != whole) std::abort();
  return 0;
}
