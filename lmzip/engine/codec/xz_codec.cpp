// The zip xz method (95): xz streams through liblzma.
#include <algorithm>

#include "lmzip/engine/codec/liblzma_step.h"
#include "lmzip/engine/codec/library_codecs.h"

namespace lmzip::engine {
namespace {

// What the decoder may allocate: enough for the xz tool's largest preset (-9e: a 64 MiB
// dictionary, about 65 MiB to decode) whatever the entry, and for a dictionary as large as the
// entry itself beyond that.
constexpr uint64_t kBaseMemoryLimit = uint64_t(96) << 20;
constexpr uint64_t kLargestMemoryLimit = uint64_t(4) << 30;

}  // namespace

DecodeStatus unxz(ByteSource& in, ByteSink& out, uint64_t expectedSize, bool firstStreamOnly) {
  lzma_stream s = LZMA_STREAM_INIT;
  LzmaStreamGuard guard{s};
  const uint64_t limit = kBaseMemoryLimit + std::min(expectedSize, kLargestMemoryLimit);
  if (lzma_stream_decoder(&s, limit, firstStreamOnly ? 0 : LZMA_CONCATENATED) != LZMA_OK) return DecodeStatus::BadData;
  return pumpStream(in, out, [&](PumpBuffers& b) { return lzmaStep(s, b); });
}

DecodeStatus xzCompress(int level, ByteSource& in, ByteSink& out) {
  lzma_stream s = LZMA_STREAM_INIT;
  LzmaStreamGuard guard{s};
  // CRC-32 in the stream: the entry has its own CRC-32 too, and every xz reader knows this check.
  if (lzma_easy_encoder(&s, static_cast<uint32_t>(std::clamp(level, 0, 9)), LZMA_CHECK_CRC32) != LZMA_OK) {
    return DecodeStatus::BadData;
  }
  return pumpStream(in, out, [&](PumpBuffers& b) { return lzmaStep(s, b); });
}

}  // namespace lmzip::engine
