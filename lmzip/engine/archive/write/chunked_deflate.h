// Deflate of a large entry in independent chunks, so that several threads share one entry: each
// chunk is compressed with the 32 KiB of input before it as its dictionary and ends on a byte
// boundary without the final bit (DeflateChunk), an empty chunk behind them carries the final
// block, the chunks' streams are joined in order into one ordinary deflate stream, and the CRC-32
// of the whole is combined from theirs. The chunks' borders depend on the
// data alone, never on the number of threads: the stream is the same byte for byte whether workers
// or the calling thread compress them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>

#include "lmzip/engine/codec/deflate_encoder.h"
#include "lmzip/engine/io/byte_io.h"

namespace lmzip::engine {

class WorkerPool;

// Entries of this many bytes and more are deflated in chunks, of kDeflateChunkSize bytes each
// (the last one shorter). A chunk border costs a few bytes and the indexing of a dictionary:
// 1 MiB keeps that below a percent of the time and far below a per mille of the size, and still
// gives two threads a fair share of a 4 MiB file.
constexpr uint64_t kChunkedDeflateFrom = 4u << 20;
constexpr size_t kDeflateChunkSize = 1u << 20;

struct ChunkedDeflateResult {
  // Of the joined stream: its size, the text/binary look of its first chunk, the level's flag bits
  // and the status (SourceFailed: `in` failed, or `error` holds what whileWaiting threw;
  // SinkStopped: `out` refused a piece).
  DeflateResult deflate;
  uint32_t crc32 = 0;            // of everything read from `in`
  uint64_t uncompressedSize = 0;  // bytes read from `in`
  std::exception_ptr error;
  // With SourceFailed: read at offsets, the input before a chunk was not what the chunks before
  // it had read (the file changed while it was read).
  bool changedWhileRead = false;
};

struct ChunkedDeflateRun {
  // Compresses the chunks, a few of them ahead of what `out` has taken; nullptr: `encoder` on the
  // calling thread, one chunk after the other, straight from `in`.
  WorkerPool* pool = nullptr;
  DeflateEncoder* encoder = nullptr;  // the calling thread's (required: it writes the final block)
  // Called about every 50 ms while the calling thread waits for a worker's chunk (a cancel check;
  // what it throws ends the run, in ChunkedDeflateResult::error).
  std::function<void()> whileWaiting;
  size_t chunkSize = kDeflateChunkSize;  // other sizes for tests only: the stream depends on it
  // With a pool: the same bytes as `in`, from its first byte, read at offsets. Each worker then
  // reads its own chunk and the dictionary before it straight into its encoder's window, and `in`
  // is not read; none: this thread reads the chunks from `in` and the workers compress copies.
  PositionalSource* at = nullptr;
  // With `at` and a pool: called on the calling thread with the bytes joined so far after each
  // chunk (reading in turn, `in` reports its own progress). What it throws ends the run, in
  // ChunkedDeflateResult::error.
  std::function<void(uint64_t bytesJoined)> progress;
};

// Reads `in` (or run.at) to its end and hands the deflate stream of it at `level` to `out`, chunk
// by chunk in their order. Leaving early (a failure, a refusing sink) drops the chunks still
// waiting for a worker and waits for those being compressed, so that no worker reads the source
// after the return.
ChunkedDeflateResult deflateInChunks(int level, ByteSource& in, ByteSink& out, const ChunkedDeflateRun& run);

}  // namespace lmzip::engine
