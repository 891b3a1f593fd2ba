// Compression of one new entry's data: the stored copy, the deflate encoder or a library encoder, through encryption
// when a password is set (traditional with its 12-byte header, or WinZip AES with salt, verifier
// and authentication code), with the CRC-32 and size of what was read and progress per piece. Where the bytes go is the
// sink's business: the archive being written, or a buffer or spill file of a worker thread that the writer appends
// later, so that several entries can be compressed at once without changing this stage.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "lmzip/engine/codec/decode_status.h"
#include "lmzip/engine/crypto/aes_strength.h"
#include "lmzip/engine/io/byte_io.h"

namespace lmzip::engine {

class DeflateEncoder;
class WorkerPool;

struct EntryCompression {
  uint16_t method = 8;   // 0 stored, 8 deflate, or another row of the writer's method table
  int level = 6;         // in the method's own range; deflate at 0 stores
  std::string password;  // empty: no encryption
  // With a password: WinZip AES of this strength; none: traditional encryption.
  std::optional<AesStrength> aes;
  // Random bytes: the ten of the traditional encryption header, or the AES salt (only called with
  // a password).
  std::function<void(uint8_t* buffer, size_t size)> randomBytes;
  // Called before each piece of the CRC pass of an encrypted entry, and every so often while the
  // chunks of a chunked entry are waited for (the message pump and cancel check, which may throw:
  // the run then stops with that exception in `error`).
  std::function<void()> beforePiece;
  // Deflate in independent chunks (chunked_deflate.h): entries of kChunkedDeflateFrom bytes and
  // more, whatever the thread count, so that the archive does not depend on it. `chunkPool`: the
  // workers that compress the chunks; none: the calling thread.
  bool chunked = false;
  WorkerPool* chunkPool = nullptr;
  // The entry has a data descriptor (it is written front to back, to a pipe): a traditional
  // encryption header then checks the entry's DOS date-time instead of its CRC, each file is read
  // once, and the method stays the one asked for (its header is out already).
  std::optional<uint32_t> descriptorTime;
};

struct CompressedEntry {
  // Ok; SourceFailed (the source's owner knows why, unless `error` holds a failure of the
  // progress callback); SinkStopped (the sink's owner knows why).
  DecodeStatus status = DecodeStatus::Ok;
  std::exception_ptr error;       // an exception thrown by the progress callback
  // The second pass of an encrypted entry read other bytes, or the chunks of a large one read
  // on several threads do not fit together (with SourceFailed): the file changed while read.
  bool changedWhileRead = false;
  uint32_t crc32 = 0;
  uint64_t uncompressedSize = 0;
  uint64_t compressedSize = 0;      // bytes handed to the sink, encryption header (and AES code) included
  uint16_t method = 0;              // 0 stored, 8 deflated, ... (for AES: the method inside)
  bool aes = false;                 // encrypted with WinZip AES
  uint16_t flags = 0;               // level bits 1-2 of deflate (bit 1: LZMA's end marker), bit 0 when encrypted
  uint16_t internalAttributes = 0;  // 1 text, 0 binary (deflate's look at the data; 0 stored)
};

class EntryCompressor {
 public:
  EntryCompressor();
  ~EntryCompressor();
  EntryCompressor(const EntryCompressor&) = delete;
  EntryCompressor& operator=(const EntryCompressor&) = delete;

  // Reads `source` to its end and hands the entry's data to `sink`. `progress` gets the bytes read
  // of this entry so far after every piece (it may throw: the run stops with that exception in
  // `error`). With a password and traditional encryption the source is read twice, first for the
  // CRC-32 that the header needs, then rewound; AES needs no CRC in front and reads it once.
  CompressedEntry compress(RewindableSource& source, ByteSink& sink, const EntryCompression& settings,
                           const std::function<void(uint64_t bytesRead)>& progress);

 private:
  std::unique_ptr<DeflateEncoder> encoder;  // made on the first deflated entry, kept for the run
};

}  // namespace lmzip::engine
