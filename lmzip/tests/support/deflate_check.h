// Test helpers for the deflate encoder: compress a byte string with the engine, and decode raw
// deflate streams with every independent decoder the tests trust. Header-only so that only the
// test programs that include it need zlib.
#pragma once

#include <libdeflate.h>
#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "lmzip/engine/codec/deflate_encoder.h"
#include "lmzip/engine/codec/inflate.h"
#include "lmzip/engine/io/byte_io.h"

namespace lmzip::test {

using Bytes = std::vector<uint8_t>;

struct Compressed {
  engine::DeflateResult result;
  Bytes bytes;
};

inline Compressed compressBytes(engine::DeflateEncoder& encoder, int level, const Bytes& input,
                                size_t readPiece = SIZE_MAX) {
  engine::MemorySource reader(input.data(), input.size(), readPiece);
  Compressed c;
  engine::VectorSink writer(c.bytes);
  c.result = encoder.deflate(level, reader, writer);
  return c;
}

inline Compressed compressBytes(int level, const Bytes& input, size_t readPiece = SIZE_MAX) {
  engine::DeflateEncoder encoder;
  return compressBytes(encoder, level, input, readPiece);
}

// zlib's raw inflate (window bits -15). Empty when the stream is invalid, does not end where the
// data ends, or decodes to a size other than `expectedSize`.
inline std::optional<Bytes> zlibInflateRaw(const Bytes& stream, size_t expectedSize) {
  z_stream z{};
  if (inflateInit2(&z, -15) != Z_OK) return std::nullopt;
  Bytes out(expectedSize + 1);
  z.next_in = const_cast<Bytef*>(stream.data());
  z.avail_in = static_cast<uInt>(stream.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  int rc = inflate(&z, Z_FINISH);
  size_t produced = z.total_out;
  bool consumedAll = z.avail_in == 0;
  inflateEnd(&z);
  if (rc != Z_STREAM_END || !consumedAll || produced != expectedSize) return std::nullopt;
  out.resize(produced);
  return out;
}

// zlib's raw deflate at `level`, the size reference for the engine; empty on failure.
inline Bytes zlibDeflateRaw(int level, const Bytes& input) {
  z_stream z{};
  if (deflateInit2(&z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
  Bytes out(deflateBound(&z, input.size()));
  z.next_in = const_cast<Bytef*>(input.data());
  z.avail_in = static_cast<uInt>(input.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  int rc = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return rc == Z_STREAM_END ? out : Bytes{};
}

// The engine's own inflate, held to the same rule: the whole stream decodes to exactly
// `expectedSize` bytes.
inline std::optional<Bytes> engineInflateRaw(const Bytes& stream, size_t expectedSize) {
  Bytes out;
  if (engine::inflateBuffer(stream.data(), stream.size(), out, expectedSize + 1) != engine::DecodeStatus::Ok ||
      out.size() != expectedSize)
    return std::nullopt;
  return out;
}

// The engine's streaming decoder, fed in 4 KB pieces.
inline std::optional<Bytes> engineStreamInflateRaw(const Bytes& stream, size_t expectedSize) {
  Bytes out;
  engine::MemorySource src(stream.data(), stream.size(), 4096);
  engine::VectorSink sink(out, expectedSize + 1);
  if (engine::inflateStream(src, sink) != engine::DecodeStatus::Ok || out.size() != expectedSize) {
    return std::nullopt;
  }
  return out;
}

// libdeflate's raw decoder; it must consume the whole stream and produce exactly `expectedSize`.
inline std::optional<Bytes> libdeflateInflateRaw(const Bytes& stream, size_t expectedSize) {
  libdeflate_decompressor* d = libdeflate_alloc_decompressor();
  if (d == nullptr) return std::nullopt;
  Bytes out(expectedSize + 1);
  size_t inUsed = 0;
  size_t produced = 0;
  const auto rc =
      libdeflate_deflate_decompress_ex(d, stream.data(), stream.size(), out.data(), out.size(), &inUsed, &produced);
  libdeflate_free_decompressor(d);
  if (rc != LIBDEFLATE_SUCCESS || inUsed != stream.size() || produced != expectedSize) return std::nullopt;
  out.resize(produced);
  return out;
}

// libdeflate's raw compressor at `level` (1..12); empty on failure.
inline Bytes libdeflateDeflateRaw(int level, const Bytes& input) {
  libdeflate_compressor* c = libdeflate_alloc_compressor(level);
  if (c == nullptr) return {};
  Bytes out(libdeflate_deflate_compress_bound(c, input.size()));
  out.resize(libdeflate_deflate_compress(c, input.data(), input.size(), out.data(), out.size()));
  libdeflate_free_compressor(c);
  return out;
}

struct RawDecoder {
  const char* name;
  std::optional<Bytes> (*inflate)(const Bytes& stream, size_t expectedSize);
};

// Every decoder a deflate stream of the engine must satisfy.
inline const std::vector<RawDecoder>& rawDecoders() {
  static const std::vector<RawDecoder> decoders = {
      {"zlib", zlibInflateRaw},
      {"libdeflate", libdeflateInflateRaw},
      {"engine", engineInflateRaw},
      {"engine stream", engineStreamInflateRaw},
  };
  return decoders;
}

inline Bytes randomBytes(size_t size, uint32_t seed) {
  std::mt19937 rng(seed);
  Bytes b(size);
  for (auto& x : b) x = static_cast<uint8_t>(rng() >> 24);
  return b;
}

// The first `limit` bytes of a corpus file (all of it when limit is SIZE_MAX). The corpus is made
// by the sample_data test fixture; a missing or short file throws, naming it, so that no case
// passes on empty input.
inline Bytes corpusFile(const std::string& name, size_t limit = SIZE_MAX) {
  const std::string path = std::string(LMZIP_CORPUS_DIR) + "/" + name;
  std::ifstream f(path, std::ios::binary | std::ios::ate);
  if (!f) throw std::runtime_error("sample data missing: " + path + " (scripts/make-sample-data.sh makes it)");
  const auto fileSize = static_cast<size_t>(f.tellg());
  Bytes b(fileSize < limit ? fileSize : limit);
  f.seekg(0);
  f.read(reinterpret_cast<char*>(b.data()), static_cast<std::streamsize>(b.size()));
  if (static_cast<size_t>(f.gcount()) != b.size()) throw std::runtime_error("cannot read " + path);
  return b;
}

}  // namespace lmzip::test
