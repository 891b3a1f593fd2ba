// The chunked deflate of large entries on the fuzzer's bytes: the first byte picks the level
// (1-9), the chunk size (a few bytes to past the 32 KiB dictionary) and how many times the rest is
// repeated into the input, so that chunk borders fall at every alignment. The joined stream must
// inflate back to the input, its CRC and size must be the input's, and two workers must write the
// same stream as the calling thread alone, whether they read their chunks at offsets themselves or
// are given copies read in turn.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "lmzip/engine/archive/util/worker_pool.h"
#include "lmzip/engine/archive/write/chunked_deflate.h"
#include "lmzip/engine/codec/crc32.h"
#include "lmzip/engine/codec/inflate.h"

namespace {

std::vector<uint8_t> compress(int level, const std::vector<uint8_t>& input, size_t chunkSize,
                              lmzip::engine::WorkerPool* pool, bool atOffsets,
                              lmzip::engine::ChunkedDeflateResult& result) {
  static lmzip::engine::DeflateEncoder encoder;  // reused across inputs, as in a write run
  lmzip::engine::ChunkedDeflateRun run;
  run.pool = pool;
  run.encoder = &encoder;
  run.chunkSize = chunkSize;
  lmzip::engine::MemorySource source(input.data(), input.size());
  if (atOffsets) run.at = source.positional();
  std::vector<uint8_t> stream;
  lmzip::engine::VectorSink sink(stream);
  result = lmzip::engine::deflateInChunks(level, source, sink, run);
  return stream;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int level = 1 + data[0] % 9;
  const size_t chunkSizes[4] = {7, 1000, 33000, 70000};
  const size_t chunkSize = chunkSizes[(data[0] / 9) % 4];
  const unsigned repeats = (data[0] & 0x80) ? 1 + 150000 / (size + 1) : 1;
  std::vector<uint8_t> input;
  for (unsigned r = 0; r < repeats; ++r) input.insert(input.end(), data + 1, data + size);

  lmzip::engine::ChunkedDeflateResult here;
  const std::vector<uint8_t> stream = compress(level, input, chunkSize, nullptr, false, here);
  if (here.deflate.status != lmzip::engine::DecodeStatus::Ok || here.deflate.compressedSize != stream.size() ||
      here.uncompressedSize != input.size() || here.crc32 != lmzip::engine::crc32(0, input.data(), input.size())) {
    std::abort();
  }
  std::vector<uint8_t> back;
  if (lmzip::engine::inflateBuffer(stream.data(), stream.size(), back, input.size()) !=
          lmzip::engine::DecodeStatus::Ok ||
      back != input) {
    std::abort();
  }
  static lmzip::engine::WorkerPool pool(2);
  for (const bool atOffsets : {false, true}) {
    lmzip::engine::ChunkedDeflateResult there;
    if (compress(level, input, chunkSize, &pool, atOffsets, there) != stream || there.crc32 != here.crc32 ||
        there.uncompressedSize != input.size() || there.deflate.status != lmzip::engine::DecodeStatus::Ok) {
      std::abort();
    }
  }
  return 0;
}
