// The stages an entry's data passes through when it is read: the archive window (compressed bytes
// of one entry, in chunks of at most 32 KB, continuing on the next volume of a multi-volume set),
// the decryption, the decompressor of the method table, and the check sink (size limit, CRC-32,
// progress, output). Stages never throw into a decoder: a failure is kept as an exception and the
// stage refuses to go on; the caller rethrows it once the decoder has returned.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>

#include "lmzip/engine/crypto/data_cipher.h"
#include "lmzip/engine/io/byte_io.h"
#include "lmzip/engine/platform/stream.h"

namespace lmzip::engine {

constexpr size_t kChunkSize = 32768;

class ArchiveWindow : public ByteSource {
 public:
  // Reads `remaining` bytes from `stream` at its current position. `beforeChunk` runs before each
  // chunk (message pump, cancel check; it may throw). `nextVolume` returns the stream of the next
  // volume positioned at its start, or nullptr when there is none (then a short read is
  // "Premature end of file reached"). Without `nextVolume` at all (a pipe read until the data's
  // own end) a short read is passed on as it is.
  ArchiveWindow(platform::TStream& stream, uint64_t remaining, std::function<void()> beforeChunk,
                std::function<platform::TStream*()> nextVolume)
      : stream(&stream), remaining(remaining), beforeChunk(std::move(beforeChunk)), nextVolume(std::move(nextVolume)) {}
  ptrdiff_t read(uint8_t* buf, size_t max) override;
  std::exception_ptr error;

 private:
  platform::TStream* stream;
  uint64_t remaining;
  std::function<void()> beforeChunk;
  std::function<platform::TStream*()> nextVolume;
};

// Decrypts the entry's data, which ends `dataSize` bytes into `inner` (an AES entry's
// authentication code follows it there). With no cipher (an unencrypted entry) the bytes pass
// unchanged.
class DecryptingSource : public ByteSource {
 public:
  DecryptingSource(ByteSource& inner, DataCipher* cipher, uint64_t dataSize)
      : inner(inner), cipher(cipher), remaining(dataSize) {}
  ptrdiff_t read(uint8_t* buf, size_t max) override;
  // After the decoder: passes what it left of the data through the cipher (so that an
  // authentication code covers every byte), then reads `size` bytes that follow the data into
  // `trailer`. False when the source failed or ended early.
  bool finish(uint8_t* trailer, size_t size);

 private:
  ByteSource& inner;
  DataCipher* cipher;
  uint64_t remaining;
};

// Counts, checks and forwards the decoded bytes. Output beyond `limit` is refused: the bytes up to
// the limit are passed on and `oversize` is set.
class CheckingSink : public ByteSink {
 public:
  CheckingSink(ByteSink* output, uint64_t limit, std::function<void(uint64_t written)> progress)
      : output(output), limit(limit), progress(std::move(progress)) {}
  bool write(const uint8_t* data, size_t size) override;
  uint32_t crc() const { return crcValue; }
  uint64_t written() const { return count; }
  bool oversize = false;
  bool writeFailed = false;
  std::exception_ptr error;

 private:
  ByteSink* output;  // nullptr: test only
  uint64_t limit;
  std::function<void(uint64_t)> progress;
  uint32_t crcValue = 0;
  uint64_t count = 0;
};

}  // namespace lmzip::engine
