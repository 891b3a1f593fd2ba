// Compresses the fuzzer's bytes with the engine's deflate encoder and checks that zlib's raw inflate
// and the engine's whole-buffer inflate give them back. The first byte picks the level (1-9) and the read piece size,
// the rest is the source; a large source is built by repeating it, so that window slides and block cuts are reached.
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "lmzip/engine/codec/deflate_encoder.h"
#include "lmzip/engine/codec/inflate.h"
#include "lmzip/engine/io/byte_io.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int level = 1 + data[0] % 9;
  const size_t pieces[4] = {1, 1000, 32768, SIZE_MAX};
  const size_t piece = pieces[(data[0] / 9) % 4];
  const unsigned repeats = (data[0] & 0x80) ? 1 + 200000 / (size + 1) : 1;
  std::vector<uint8_t> input;
  for (unsigned r = 0; r < repeats; ++r) input.insert(input.end(), data + 1, data + size);

  static lmzip::engine::DeflateEncoder encoder;  // reused across inputs, as in a write run
  lmzip::engine::MemorySource reader(input.data(), input.size(), piece);
  std::vector<uint8_t> compressed;
  lmzip::engine::VectorSink writer(compressed);
  const auto result = encoder.deflate(level, reader, writer);
  if (result.status != lmzip::engine::DecodeStatus::Ok || result.compressedSize != compressed.size()) std::abort();
  if (result.compressionMethod == 0) {
    if (compressed != input) std::abort();
    return 0;
  }
  std::vector<uint8_t> out(input.size() + 1);
  z_stream z{};
  if (inflateInit2(&z, -15) != Z_OK) std::abort();
  z.next_in = compressed.data();
  z.avail_in = static_cast<uInt>(compressed.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  const int rc = inflate(&z, Z_FINISH);
  const size_t produced = z.total_out;
  inflateEnd(&z);
  if (rc != Z_STREAM_END || produced != input.size() || z.avail_in != 0) std::abort();
  out.resize(produced);
  if (out != input) std::abort();
  std::vector<uint8_t> engineOut;
  if (lmzip::engine::inflateBuffer(compressed.data(), compressed.size(), engineOut, input.size()) !=
          lmzip::engine::DecodeStatus::Ok ||
      engineOut != input) {
    std::abort();
  }
  return 0;
}
