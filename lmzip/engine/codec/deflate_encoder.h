// The deflate encoder of the zip writer: turns one ByteSource into an RFC 1951 stream handed to a
// ByteSink, or into the source bytes unchanged when deflating would not make the entry smaller.
//
// One DeflateEncoder holds every buffer (about 450 KB) and is meant to live for a whole write run,
// compressing its entries one after another. Not thread-safe; use one per thread.
#pragma once

#include <cstdint>
#include <memory>

#include "lmzip/engine/codec/decode_status.h"
#include "lmzip/engine/codec/deflate_levels.h"
#include "lmzip/engine/io/byte_io.h"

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
  // Ok; SourceFailed when the source reported a failure (the stream then ends where the input
  // ended); SinkStopped when the sink refused output (the stream is incomplete). Either way the
  // owner of the failing stage knows why.
  DecodeStatus status = DecodeStatus::Ok;
};

// One piece of a stream that is compressed in independent pieces (on several threads) and joined:
// the input just before the piece primes the window, so that matches reach back into it as in one
// run, but none of it is written. A piece that is not the last ends on a byte boundary with an
// empty stored block and no final block, so that the next piece's stream can follow it directly.
struct DeflateChunk {
  const uint8_t* dictionary = nullptr;
  size_t dictionarySize = 0;  // only the last 32 KiB of it are used
  bool last = true;
};

class DeflateEncoder {
 public:
  DeflateEncoder();
  ~DeflateEncoder();
  DeflateEncoder(const DeflateEncoder&) = delete;
  DeflateEncoder& operator=(const DeflateEncoder&) = delete;

  // Compresses everything `in` delivers at `level` (1..9; out-of-range values are clamped) into
  // `out`, in pieces of at most 1024 bytes. A failing source or sink ends the run early (see
  // DeflateResult::status); the encoder stays usable for the next entry. `mayStore` false: always
  // a deflate stream (the method was written in a header before the data).
  DeflateResult deflate(int level, ByteSource& in, ByteSink& out, bool mayStore = true);
  // Compresses one piece of a joined stream (see DeflateChunk): always a deflate stream.
  DeflateResult deflate(int level, ByteSource& in, ByteSink& out, const DeflateChunk& chunk);

 private:
  struct State;
  std::unique_ptr<State> state;
};

}  // namespace lmzip::engine
