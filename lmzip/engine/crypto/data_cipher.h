// The one interface of an entry's encryption as the read and write stages see it: bytes are
// encrypted or decrypted in place, piece by piece, in the order they stand in the entry. Traditional
// PKWARE encryption (zip_crypto.h) and WinZip AES (winzip_aes.h) implement it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lmzip::engine {

class DataCipher {
 public:
  virtual ~DataCipher() = default;
  virtual void encrypt(uint8_t* data, size_t size) = 0;
  virtual void decrypt(uint8_t* data, size_t size) = 0;
};

}  // namespace lmzip::engine
