// Raw deflate decoder (RFC 1951): stored, fixed-Huffman and dynamic-Huffman blocks, 32 KB window.
//
// One decoder (inflate_buffer.cpp: an 11-bit first level for literals/lengths, 8 bits for
// distances; code and extra bits of a length or distance consumed in one shift) with two ends:
// - streaming (Inflater, inflateStream): input is pulled from a ByteSource in its pieces (at most
//   kInflateChunk bytes each), output is decoded into a window behind 32 KiB of history and pushed
//   to a ByteSink in pieces of at most that window's size, so memory stays bounded whatever the
//   size of the data;
// - whole buffer (inflateInto, inflateBuffer): the stream is in memory and the output goes straight
//   into the destination buffer, without window, flush or copy.
// Hostile input can make decoding fail but never read or write out of bounds.
// Thread-safety: one Inflater per thread; the functions are reentrant.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "lmzip/engine/codec/decode_status.h"
#include "lmzip/engine/io/byte_io.h"

namespace lmzip::engine {

constexpr size_t kInflateChunk = 32768;
// The streaming decoder's output per flush: big enough that the 32 KiB of history each flush moves
// cost little, small enough that the output is still in the cache when the sink takes it.
constexpr size_t kInflateWindowOutput = size_t(256) << 10;

// Decodes one raw deflate stream from `in` into `out`. Stops after the final block; input beyond
// it is left unread in the source's last piece. Returns Ok, BadData, Truncated, SourceFailed or
// SinkStopped. The decoder state (about 320 KB) is allocated per call; reuse an Inflater to keep it.
DecodeStatus inflateStream(ByteSource& in, ByteSink& out);

// Whole-buffer fast path: decodes the raw deflate stream data[0..size) straight into
// out[0..outCapacity) and sets `outSize` to the bytes written. Returns Ok, BadData, Truncated, or
// SinkStopped when the output does not fit. Input beyond the final block is ignored. Keeps no
// state between calls (its tables, about 12 KB, live on the stack).
DecodeStatus inflateInto(const void* data, size_t size, uint8_t* out, size_t outCapacity, size_t& outSize);

// Convenience for whole buffers: decodes `size` bytes of raw deflate data into `out` (resized to
// the output), refusing to produce more than `maxOut` bytes (SinkStopped, with `out` holding at most
// that much). Uses inflateInto; `out` is emptied on BadData and Truncated.
DecodeStatus inflateBuffer(const void* data, size_t size, std::vector<uint8_t>& out, size_t maxOut = SIZE_MAX);

class Inflater {
 public:
  Inflater();
  ~Inflater();
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;
  DecodeStatus run(ByteSource& in, ByteSink& out);

 private:
  struct State;
  std::unique_ptr<State> state;
};

}  // namespace lmzip::engine
