// Traditional PKWARE encryption (APPNOTE 6.1): three 32-bit keys updated through the CRC-32 table
// with every password byte and then every plain byte; 12-byte encryption header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace lmzip::engine {

constexpr size_t kCryptHeaderSize = 12;

class ZipCrypto {
 public:
  explicit ZipCrypto(const std::string& password);
  void decrypt(uint8_t* data, size_t size);
  void encrypt(uint8_t* data, size_t size);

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

}  // namespace lmzip::engine
