// The deflate encoder of the zip writer: turns one source, read through an InputReader, into an
// RFC 1951 stream handed to an OutputWriter, or into the source bytes unchanged when deflating would
// not make the entry smaller.
//
// One DeflateEncoder holds every buffer (about 450 KB) and is meant to live for a whole write run,
// compressing its entries one after another. Not thread-safe; use one per thread.
#pragma once

#include <cstdint>
#include <memory>

#include "lmzip/engine/deflate_io.h"
#include "lmzip/engine/deflate_levels.h"

namespace lmzip::engine {

struct DeflateResult {
  // Bytes handed to the writer.
  uint64_t compressedSize = 0;
  // 8 (deflated), or 0 when the whole source fitted one block that would not shrink and was
  // written unchanged.
  uint16_t compressionMethod = 8;
  // 1 when the start of the source looks like text, else 0.
  uint16_t internalAttributes = 0;
  // General purpose flag bits of the level (see deflateFlagBits), whichever the method.
  uint16_t flagBits = 0;
};

class DeflateEncoder {
 public:
  DeflateEncoder();
  ~DeflateEncoder();
  DeflateEncoder(const DeflateEncoder&) = delete;
  DeflateEncoder& operator=(const DeflateEncoder&) = delete;

  // Compresses everything `in` delivers at `level` (1..9; out-of-range values are clamped) into
  // `out`. Exceptions of the reader or writer pass through; the encoder stays usable.
  DeflateResult deflate(int level, InputReader& in, OutputWriter& out);

 private:
  struct State;
  std::unique_ptr<State> state;
};

}  // namespace lmzip::engine
