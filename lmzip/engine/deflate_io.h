// The two byte channels through which the archive writer drives the deflate encoder: an input
// reader that supplies the source file and an output writer that takes the compressed bytes.
//
// The archive writer implements both: its reader adds every piece to the entry's CRC-32 and reports
// progress, its writer encrypts when a password is set, counts the bytes and honours a cancel
// request. Either may throw (a read error, a full disk, a cancel); the exception leaves the encoder
// unchanged in a state that the next entry may reuse.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace lmzip::engine {

class InputReader {
 public:
  virtual ~InputReader() = default;
  // Copies up to `size` bytes of the source into `buffer` and returns how many it copied. A return
  // of 0 means the source is at its end; a shorter read than asked is not an end.
  virtual size_t read(uint8_t* buffer, size_t size) = 0;
};

class OutputWriter {
 public:
  virtual ~OutputWriter() = default;
  // Takes `size` bytes of output. The bytes may be changed in place (encryption), so the caller
  // hands over a buffer it owns and rewrites before the next call.
  virtual void write(uint8_t* data, size_t size) = 0;
};

// A reader over bytes held in memory, handing out at most `piece` bytes per call (the encoder asks
// for 32768 at most; a smaller piece exercises short reads).
class MemoryInputReader final : public InputReader {
 public:
  MemoryInputReader(const void* data, size_t size, size_t piece = SIZE_MAX)
      : source(static_cast<const uint8_t*>(data)), total(size), pieceLimit(piece) {}
  size_t read(uint8_t* buffer, size_t size) override {
    size_t n = total - position;
    if (n > size) n = size;
    if (n > pieceLimit) n = pieceLimit;
    if (n != 0) std::memcpy(buffer, source + position, n);
    position += n;
    return n;
  }

 private:
  const uint8_t* source;
  size_t total;
  size_t pieceLimit;
  size_t position = 0;
};

// A writer that appends everything to a byte vector.
class VectorOutputWriter final : public OutputWriter {
 public:
  void write(uint8_t* data, size_t size) override { bytes.insert(bytes.end(), data, data + size); }
  std::vector<uint8_t> bytes;
};

}  // namespace lmzip::engine
