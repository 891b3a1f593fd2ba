// Traditional zip encryption, after PKWARE APPNOTE 6.1.
#include "lmzip/engine/crypto/zip_crypto.h"

#include "lmzip/engine/codec/crc32.h"

namespace lmzip::engine {

ZipCrypto::ZipCrypto(const std::string& password) : keys{0x12345678u, 0x23456789u, 0x34567890u} {
  for (unsigned char c : password) update(c);
}

void ZipCrypto::update(uint8_t plain) {
  keys[0] = crc32Byte(keys[0], plain);
  keys[1] = (keys[1] + (keys[0] & 0xFF)) * 134775813u + 1;
  keys[2] = crc32Byte(keys[2], static_cast<uint8_t>(keys[1] >> 24));
}

void ZipCrypto::decrypt(uint8_t* data, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    const uint8_t plain = data[i] ^ keyByte();
    update(plain);
    data[i] = plain;
  }
}

void ZipCrypto::encrypt(uint8_t* data, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    const uint8_t plain = data[i];
    data[i] = plain ^ keyByte();
    update(plain);
  }
}

uint8_t cryptCheckByte(uint16_t flags, uint32_t crc32, uint32_t dosDateTime) {
  return (flags & 8) ? static_cast<uint8_t>((dosDateTime >> 8) & 0xFF) : static_cast<uint8_t>(crc32 >> 24);
}

void makeEncryptionHeader(ZipCrypto& crypto, const uint8_t (&random)[kCryptRandomSize], uint16_t flags, uint32_t crc32,
                          uint32_t dosDateTime, uint8_t (&header)[kCryptHeaderSize]) {
  for (size_t i = 0; i < kCryptRandomSize; ++i) header[i] = random[i];
  header[10] = static_cast<uint8_t>((flags & 8) ? dosDateTime : crc32 >> 16);
  header[11] = cryptCheckByte(flags, crc32, dosDateTime);
  crypto.encrypt(header, kCryptHeaderSize);
}

}  // namespace lmzip::engine
