// Traditional PKWARE encryption (APPNOTE 6.1): three 32-bit keys updated through the CRC-32 table
// with every password byte and then every plain byte; 12-byte encryption header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "lmzip/engine/crypto/data_cipher.h"

namespace lmzip::engine {

constexpr size_t kCryptHeaderSize = 12;
constexpr size_t kCryptRandomSize = 10;  // the header's unpredictable part

class ZipCrypto final : public DataCipher {
 public:
  explicit ZipCrypto(const std::string& password);
  void decrypt(uint8_t* data, size_t size) override;
  void encrypt(uint8_t* data, size_t size) override;

 private:
  uint8_t keyByte() const {
    const uint32_t t = (keys[2] & 0xFFFF) | 2;
    return static_cast<uint8_t>((t * (t ^ 1)) >> 8);
  }
  void update(uint8_t plain);
  uint32_t keys[3];
};

// The byte the last decrypted header byte must equal: the high byte of the DOS time when the entry
// has a data descriptor (flag bit 3), else the high byte of the CRC-32.
uint8_t cryptCheckByte(uint16_t flags, uint32_t crc32, uint32_t dosDateTime);

// The encryption header of a new entry: the ten `random` bytes, then bits 16-23 and 24-31 of the
// entry's CRC-32 (the last is the check byte), all encrypted with `crypto`, fresh from the
// password; `crypto` then goes on with the entry's data. With a data descriptor (flag bit 8 in
// `flags`) the CRC is not known yet: the last two bytes are those of the DOS time instead, the
// high one being the check byte readers then compare.
void makeEncryptionHeader(ZipCrypto& crypto, const uint8_t (&random)[kCryptRandomSize], uint16_t flags, uint32_t crc32,
                          uint32_t dosDateTime, uint8_t (&header)[kCryptHeaderSize]);

}  // namespace lmzip::engine
