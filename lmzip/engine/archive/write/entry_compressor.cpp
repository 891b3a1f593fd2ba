// One new entry's data: CRC pre-pass and encryption header (traditional) or salt and verifier
// (AES), stored copy, deflate or a library encoder, encryption of every byte that leaves the compressor, the AES
// authentication code behind the data (see entry_compressor.h; PKWARE APPNOTE 6.1 for the
// traditional encryption, crypto/winzip_aes.h for AES).
#include "lmzip/engine/archive/write/entry_compressor.h"

#include <cstring>
#include <exception>
#include <vector>

#include "lmzip/engine/archive/errors.h"
#include "lmzip/engine/archive/format/zip_format.h"
#include "lmzip/engine/archive/write/chunked_deflate.h"
#include "lmzip/engine/codec/crc32.h"
#include "lmzip/engine/codec/deflate_encoder.h"
#include "lmzip/engine/codec/write_methods.h"
#include "lmzip/engine/crypto/winzip_aes.h"
#include "lmzip/engine/crypto/zip_crypto.h"

namespace lmzip::engine {

namespace {

constexpr size_t kStoredPiece = 32768;
constexpr size_t kCrcPassPiece = 65528;

// Adds every piece read to the CRC-32 (unless `checksum` is off: chunks are checked apart) and
// the count, and reports progress.
class CountingSource : public ByteSource {
 public:
  CountingSource(ByteSource& inner, const std::function<void(uint64_t)>& progress) : inner(inner), progress(progress) {}
  ptrdiff_t read(uint8_t* buf, size_t max) override {
    if (error) return -1;
    const ptrdiff_t n = inner.read(buf, max);
    if (n <= 0) return n;
    if (checksum) crc = crc32(crc, buf, static_cast<size_t>(n));
    count += static_cast<uint64_t>(n);
    if (progress) {
      try {
        progress(count);
      } catch (...) {
        error = std::current_exception();
        return -1;
      }
    }
    return n;
  }
  bool checksum = true;
  uint32_t crc = 0;
  uint64_t count = 0;
  std::exception_ptr error;

 private:
  ByteSource& inner;
  const std::function<void(uint64_t)>& progress;
};

// Encrypts a copy of what it is given (the codecs' buffers must stay as they are) and passes it
// on, counting.
class EncryptingSink : public ByteSink {
 public:
  EncryptingSink(ByteSink& inner, DataCipher* crypto) : inner(inner), crypto(crypto) {}
  bool write(const uint8_t* data, size_t size) override {
    count += size;
    if (!crypto) return inner.write(data, size);
    while (size > 0) {
      const size_t n = size < sizeof scratch ? size : sizeof scratch;
      std::memcpy(scratch, data, n);
      crypto->encrypt(scratch, n);
      if (!inner.write(scratch, n)) return false;
      data += n;
      size -= n;
    }
    return true;
  }
  uint64_t count = 0;

 private:
  ByteSink& inner;
  DataCipher* crypto;
  uint8_t scratch[16384];
};

DecodeStatus copyStored(ByteSource& in, ByteSink& out) {
  std::vector<uint8_t> buf(kStoredPiece);
  for (;;) {
    const ptrdiff_t n = in.read(buf.data(), buf.size());
    if (n < 0) return DecodeStatus::SourceFailed;
    if (n == 0) return DecodeStatus::Ok;
    if (!out.write(buf.data(), static_cast<size_t>(n))) return DecodeStatus::SinkStopped;
  }
}

}  // namespace

EntryCompressor::EntryCompressor() = default;
EntryCompressor::~EntryCompressor() = default;

CompressedEntry EntryCompressor::compress(RewindableSource& source, ByteSink& sink, const EntryCompression& settings,
                                          const std::function<void(uint64_t)>& progress) {
  CompressedEntry result;
  std::unique_ptr<DataCipher> crypto;
  WinZipAes* aes = nullptr;
  uint32_t firstCrc = 0;
  uint64_t firstSize = 0;
  if (!settings.password.empty() && settings.aes) {
    // Salt and verifier in front; nothing depends on the data, so no pre-pass.
    const size_t saltSize = aesSaltSize(*settings.aes);
    uint8_t header[kAesMaxSaltSize + kAesVerifierSize];
    try {
      settings.randomBytes(header, saltSize);
      auto cipher = std::make_unique<WinZipAes>(settings.password, *settings.aes, header);
      std::memcpy(header + saltSize, cipher->verifier(), kAesVerifierSize);
      aes = cipher.get();
      crypto = std::move(cipher);
    } catch (...) {
      result.status = DecodeStatus::SourceFailed;
      result.error = std::current_exception();
      return result;
    }
    if (!sink.write(header, saltSize + kAesVerifierSize)) {
      result.status = DecodeStatus::SinkStopped;
      return result;
    }
    result.compressedSize = saltSize + kAesVerifierSize;
  } else if (!settings.password.empty()) {
    // The header's check byte is the CRC's high byte, so the CRC must be known before the data
    // (with a data descriptor it is the time's: no pass).
    std::vector<uint8_t> buf(kCrcPassPiece);
    while (!settings.descriptorTime) {
      if (settings.beforePiece) {
        try {
          settings.beforePiece();
        } catch (...) {
          result.status = DecodeStatus::SourceFailed;
          result.error = std::current_exception();
          return result;
        }
      }
      const ptrdiff_t n = source.read(buf.data(), buf.size());
      if (n < 0 || (n == 0 && !source.rewind())) {
        result.status = DecodeStatus::SourceFailed;
        return result;
      }
      if (n == 0) break;
      firstCrc = crc32(firstCrc, buf.data(), static_cast<size_t>(n));
      firstSize += static_cast<uint64_t>(n);
    }
    auto traditional = std::make_unique<ZipCrypto>(settings.password);
    uint8_t random[kCryptRandomSize];
    settings.randomBytes(random, sizeof random);
    uint8_t header[kCryptHeaderSize];
    makeEncryptionHeader(*traditional, random, settings.descriptorTime ? kFlagDataDescriptor : 0, firstCrc,
                         settings.descriptorTime.value_or(0), header);
    crypto = std::move(traditional);
    if (!sink.write(header, sizeof header)) {
      result.status = DecodeStatus::SinkStopped;
      return result;
    }
  }
  CountingSource counting(source, progress);
  EncryptingSink encrypting(sink, crypto.get());
  const WriteMethod* library = findWriteMethod(settings.method);
  if (library && library->encode) {
    result.status = library->encode(settings.level, counting, encrypting);
    if (result.status == DecodeStatus::BadData) {
      // The library refused to start or went wrong (out of memory): the run stops with why.
      result.status = DecodeStatus::SourceFailed;
      counting.error = std::make_exception_ptr(EZipError(std::string(library->title) + " compressor failed"));
    }
    result.method = library->id;
    result.internalAttributes = 0;
    result.flags = library->flags;
  } else if (settings.method == 0 || settings.level <= 0) {
    result.status = copyStored(counting, encrypting);
    result.method = 0;
    result.internalAttributes = 0;
  } else if (settings.chunked) {
    if (!encoder) encoder = std::make_unique<DeflateEncoder>();
    counting.checksum = false;
    ChunkedDeflateRun run;
    run.pool = settings.chunkPool;
    run.encoder = encoder.get();
    run.whileWaiting = settings.beforePiece;
    // The workers read a file's chunks themselves, from its first byte (the CRC pass rewound it).
    if (settings.chunkPool) run.at = source.positional();
    if (run.at) run.progress = progress;
    const ChunkedDeflateResult r = deflateInChunks(settings.level, counting, encrypting, run);
    counting.crc = r.crc32;
    counting.count = r.uncompressedSize;
    if (r.error) counting.error = r.error;
    result.changedWhileRead = r.changedWhileRead;
    result.status = r.deflate.status;
    result.method = 8;
    result.internalAttributes = r.deflate.internalAttributes;
    result.flags = r.deflate.flagBits;
  } else {
    if (!encoder) encoder = std::make_unique<DeflateEncoder>();
    const DeflateResult r = encoder->deflate(settings.level, counting, encrypting, !settings.descriptorTime);
    result.status = r.status;
    result.method = r.compressionMethod;
    result.internalAttributes = r.internalAttributes;
    result.flags = r.flagBits;
  }
  result.error = counting.error;
  result.crc32 = counting.crc;
  result.uncompressedSize = counting.count;
  result.compressedSize += encrypting.count;
  if (aes) {
    result.flags |= 1;  // encrypted
    result.aes = true;
    if (result.status == DecodeStatus::Ok) {
      uint8_t code[kAesCodeSize];
      try {
        aes->authenticationCode(code);
      } catch (...) {
        result.status = DecodeStatus::SourceFailed;
        result.error = std::current_exception();
        return result;
      }
      if (!sink.write(code, sizeof code)) {
        result.status = DecodeStatus::SinkStopped;
        return result;
      }
      result.compressedSize += sizeof code;
    }
  } else if (crypto) {
    result.flags |= 1;  // encrypted
    result.compressedSize += kCryptHeaderSize;
    result.changedWhileRead = result.changedWhileRead || (result.status == DecodeStatus::Ok && !settings.descriptorTime &&
                                                          (firstCrc != counting.crc || firstSize != counting.count));
  }
  return result;
}

}  // namespace lmzip::engine
