// The zip LZMA method (14): the method's own header and liblzma's raw LZMA1 coder.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "lmzip/engine/codec/liblzma_step.h"
#include "lmzip/engine/codec/library_codecs.h"

namespace lmzip::engine {
namespace {

constexpr size_t kHeaderSize = 4;      // encoder version (2 bytes), property size (2 bytes)
constexpr size_t kPropertiesSize = 5;  // lc/lp/pb byte, dictionary size (4 bytes)
constexpr uint32_t kSmallestDictionary = 4096;

}  // namespace

DecodeStatus unlzma(ByteSource& in, ByteSink& out, bool endMarker, uint64_t expectedSize) {
  uint8_t header[kHeaderSize + kPropertiesSize];
  size_t have = 0;
  lzma_stream s = LZMA_STREAM_INIT;
  LzmaStreamGuard guard{s};
  lzma_options_lzma options{};
  lzma_filter filters[2] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
  return pumpStream(in, out, [&](PumpBuffers& b) {
    if (have < sizeof header) {
      const size_t n = std::min(b.inAvail, sizeof header - have);
      std::memcpy(header + have, b.in, n);
      b.in += n;
      b.inAvail -= n;
      have += n;
      if (have < sizeof header) return StepResult::Continue;
      if ((header[2] | header[3] << 8) != kPropertiesSize) return StepResult::BadData;
      lzma_filter parsed{LZMA_FILTER_LZMA1EXT, nullptr};
      if (lzma_properties_decode(&parsed, nullptr, header + kHeaderSize, kPropertiesSize) != LZMA_OK) {
        return StepResult::BadData;
      }
      options = *static_cast<lzma_options_lzma*>(parsed.options);
      free(parsed.options);
      // No match reaches further back than the entry is long: a larger dictionary (up to 4 GiB
      // in a hostile header) would only take memory.
      options.dict_size = static_cast<uint32_t>(
          std::clamp<uint64_t>(expectedSize, kSmallestDictionary, std::max(options.dict_size, kSmallestDictionary)));
      // Some writers put the end marker after a known size as well: it is accepted either way.
      options.ext_flags = LZMA_LZMA1EXT_ALLOW_EOPM;
      options.ext_size_low = endMarker ? UINT32_MAX : static_cast<uint32_t>(expectedSize);
      options.ext_size_high = endMarker ? UINT32_MAX : static_cast<uint32_t>(expectedSize >> 32);
      if (lzma_raw_decoder(&s, filters) != LZMA_OK) return StepResult::BadData;
      if (b.inAvail == 0 && !b.inputEnded) return StepResult::Continue;
    }
    return lzmaStep(s, b);
  });
}

DecodeStatus lzmaCompress(int level, ByteSource& in, ByteSink& out) {
  lzma_options_lzma options{};
  if (lzma_lzma_preset(&options, static_cast<uint32_t>(std::clamp(level, 0, 9)))) return DecodeStatus::BadData;
  lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
  uint8_t header[kHeaderSize + kPropertiesSize] = {static_cast<uint8_t>(LZMA_VERSION_MAJOR),
                                                   static_cast<uint8_t>(LZMA_VERSION_MINOR), kPropertiesSize, 0};
  if (lzma_properties_encode(filters, header + kHeaderSize) != LZMA_OK) return DecodeStatus::BadData;
  if (!out.write(header, sizeof header)) return DecodeStatus::SinkStopped;
  lzma_stream s = LZMA_STREAM_INIT;
  LzmaStreamGuard guard{s};
  if (lzma_raw_encoder(&s, filters) != LZMA_OK) return DecodeStatus::BadData;
  return pumpStream(in, out, [&](PumpBuffers& b) { return lzmaStep(s, b); });
}

}  // namespace lmzip::engine
