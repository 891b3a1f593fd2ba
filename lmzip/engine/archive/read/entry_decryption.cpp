// Password check and cipher of an encrypted entry: traditional PKWARE (APPNOTE 6.1) or WinZip AES
// (see entry_decryption.h).
#include "lmzip/engine/archive/read/entry_decryption.h"

#include <stdexcept>

#include "lmzip/engine/archive/errors.h"
#include "lmzip/engine/crypto/winzip_aes.h"
#include "lmzip/engine/crypto/zip_crypto.h"

namespace lmzip::engine {

EncryptionFrame encryptionFrame(const TZipHeaderInfo& e) {
  if (!e.IsAes()) return {kCryptHeaderSize, 0};
  return {aesSaltSize(e.Aes.keyStrength()) + kAesVerifierSize, kAesCodeSize};
}

std::string aesEntryProblem(const TZipHeaderInfo& e) {
  if (!e.IsAes()) return "";
  if (e.Aes.status != AesFieldStatus::Ok) return aesFieldProblem(e.Aes);
  const EncryptionFrame frame = encryptionFrame(e);
  if (e.CompressedSize < frame.header + frame.trailer) {
    return "AES entry of " + std::to_string(e.CompressedSize) + " bytes, too short for its " +
           std::to_string(frame.header + frame.trailer) + " bytes of salt, verifier and authentication code";
  }
  return "";
}

std::unique_ptr<DataCipher> openEntryCipher(const TZipHeaderInfo& e, TStream& stream, uint64_t dataStart,
                                            const std::string& password, std::unique_ptr<WinZipAes> derivedKeys) {
  const EncryptionFrame frame = encryptionFrame(e);
  uint8_t header[kAesMaxSaltSize + kAesVerifierSize > kCryptHeaderSize ? kAesMaxSaltSize + kAesVerifierSize
                                                                       : kCryptHeaderSize];
  stream.Seek(dataStart);
  if (e.CompressedSize < frame.header + frame.trailer || !stream.ReadExact(header, frame.header)) {
    throw EFatalUnzipError("Premature end of file reached");
  }
  if (e.IsAes()) {
    std::unique_ptr<WinZipAes> aes = std::move(derivedKeys);
    try {
      if (!aes) aes = std::make_unique<WinZipAes>(password, e.Aes.keyStrength(), header);
    } catch (const std::runtime_error& failure) {
      throw EFatalUnzipError(failure.what());
    }
    if (!aes->verifierMatches(header + frame.header - kAesVerifierSize)) return nullptr;
    return aes;
  }
  auto crypto = std::make_unique<ZipCrypto>(password);
  crypto->decrypt(header, kCryptHeaderSize);
  if (header[kCryptHeaderSize - 1] != cryptCheckByte(e.Flags, e.Crc32, e.DosDateTime)) return nullptr;
  return crypto;
}

}  // namespace lmzip::engine
