// The engine's one byte-stream interface: every stage that moves an entry's bytes reads from a
// ByteSource and writes to a ByteSink. Reading an entry: the archive window feeds the decryption,
// the decryption a decompressor, the decompressor the CRC/size check and the file. Writing one:
// the source file (with its CRC and progress) feeds the deflate encoder or the stored copy, which
// feeds the encryption and the archive. The codecs in the middle know nothing of files or archives.
//
// Sources and sinks never throw into a codec: they return a failure and keep the reason (usually
// as an exception_ptr) for their owner, which rethrows it once the codec has returned. So a codec
// needs no exception safety, and a cancel or a full disk stops it at its next read or write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace lmzip::engine {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to `max` bytes into `buf`. Returns the count read, 0 at the end of the data, or -1 on
  // failure (the source keeps the reason for its owner).
  virtual ptrdiff_t read(uint8_t* buf, size_t max) = 0;
};

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Takes `size` bytes. Returns false to stop the producer (limit reached, write failed, cancel).
  virtual bool write(const uint8_t* data, size_t size) = 0;
};

// A source whose bytes can be read at any offset, by several threads at once and without moving
// the position of ByteSource::read (a regular file, a buffer): each thread that compresses a part
// of a large entry reads that part itself, straight into its encoder's window.
class PositionalSource {
 public:
  virtual ~PositionalSource() = default;
  // Reads up to `max` bytes from `offset` bytes past the first. Returns the count read (possibly
  // fewer than there are: call again), 0 at or past the end of the data, or -1 on failure (the
  // source keeps the reason for its owner).
  virtual ptrdiff_t readAt(uint8_t* buf, size_t max, uint64_t offset) = 0;
};

// A source that can start again from its beginning: the writer reads a file twice when it
// encrypts (once for the CRC-32 that the encryption header needs, once to compress it).
class RewindableSource : public ByteSource {
 public:
  // Goes back to the first byte; false when that is not possible.
  virtual bool rewind() = 0;
  // The same bytes read at any offset; none where the data can only be read in turn (a pipe).
  virtual PositionalSource* positional() { return nullptr; }
};

// A source over a buffer in memory, handing it out in pieces of at most `piece` bytes (tests use
// small pieces to exercise the decoders' refill paths), in turn or at any offset.
class MemorySource : public RewindableSource, public PositionalSource {
 public:
  MemorySource(const void* data, size_t size, size_t piece = SIZE_MAX)
      : data(static_cast<const uint8_t*>(data)), size(size), piece(piece ? piece : 1) {}
  ptrdiff_t read(uint8_t* buf, size_t max) override {
    size_t n = size - pos;
    if (n > max) n = max;
    if (n > piece) n = piece;
    if (n) std::memcpy(buf, data + pos, n);
    pos += n;
    return static_cast<ptrdiff_t>(n);
  }
  bool rewind() override {
    pos = 0;
    return true;
  }
  PositionalSource* positional() override { return this; }
  ptrdiff_t readAt(uint8_t* buf, size_t max, uint64_t offset) override {
    if (offset >= size) return 0;
    size_t n = size - static_cast<size_t>(offset);
    if (n > max) n = max;
    if (n > piece) n = piece;
    std::memcpy(buf, data + offset, n);
    return static_cast<ptrdiff_t>(n);
  }
  size_t consumed() const { return pos; }

 private:
  const uint8_t* data;
  size_t size;
  size_t piece;
  size_t pos = 0;
};

// A sink that appends to a vector, refusing to grow past `limit` bytes.
class VectorSink : public ByteSink {
 public:
  explicit VectorSink(std::vector<uint8_t>& out, size_t limit = SIZE_MAX) : out(out), limit(limit) {}
  bool write(const uint8_t* data, size_t size) override {
    if (size > limit - out.size()) return false;
    out.insert(out.end(), data, data + size);
    return true;
  }

 private:
  std::vector<uint8_t>& out;
  size_t limit;
};

inline uint16_t loadLe16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t loadLe32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline uint64_t loadLe64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);  // x86-64 and every target we build for is little-endian
  return v;
}
inline void storeLe16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
inline void storeLe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
inline void storeLe64(uint8_t* p, uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = uint8_t(v >> (8 * i));
}

}  // namespace lmzip::engine
