// WinZip AES encryption of one entry's data (AE-1 and AE-2, compression method 99), with OpenSSL's
// libcrypto (AES, HMAC) and Nettle (SHA-1 blocks of the key derivation) doing the cryptography:
//
//   entry data = salt (8, 12 or 16 bytes) | password verifier (2) | encrypted data | code (10)
//
// Keys: PBKDF2-HMAC-SHA1 of the password and the salt, 1000 iterations, giving the AES key, the
// HMAC key (both of the key size) and the two verifier bytes, in that order. Data: AES in counter
// mode with a 16-byte little-endian counter that starts at 1 (not OpenSSL's big-endian CTR, so the
// key stream is AES-ECB over counter blocks). Authentication code: the first 10 bytes of
// HMAC-SHA1 over the encrypted data. The key material is wiped when the object goes.
#pragma once

#include <openssl/evp.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "lmzip/engine/crypto/aes_strength.h"
#include "lmzip/engine/crypto/data_cipher.h"

namespace lmzip::engine {

class WinZipAes final : public DataCipher {
 public:
  // Derives the keys of `password` and `salt` (aesSaltSize(strength) bytes). Throws
  // std::runtime_error when libcrypto fails.
  WinZipAes(const std::string& password, AesStrength strength, const uint8_t* salt);
  ~WinZipAes() override;
  WinZipAes(const WinZipAes&) = delete;
  WinZipAes& operator=(const WinZipAes&) = delete;

  // The two bytes stored behind the salt: a password whose verifier differs is wrong.
  const uint8_t* verifier() const { return keys + 2 * keySize; }
  bool verifierMatches(const uint8_t* stored) const;

  // Encryption authenticates what leaves the cipher, decryption what enters it: either way the
  // code covers the encrypted bytes.
  void encrypt(uint8_t* data, size_t size) override;
  void decrypt(uint8_t* data, size_t size) override;
  // The two halves of decrypt, for data whose end shows only after more was read (a pipe): the key
  // stream alone, and the code taking encrypted bytes once they are known to be the data's.
  void decryptOnly(uint8_t* data, size_t size) { applyKeyStream(data, size); }
  void authenticateEncrypted(const uint8_t* data, size_t size) { authenticateBytes(data, size); }
  // The code of every byte so far; call once, at the end of the data. Throws std::runtime_error
  // when libcrypto failed at any point (the data must then not be trusted).
  void authenticationCode(uint8_t (&code)[kAesCodeSize]);
  // Compares the stored code with the computed one in constant time; false also when libcrypto
  // failed at any point.
  bool authenticate(const uint8_t* storedCode);

 private:
  void applyKeyStream(uint8_t* data, size_t size);
  void refillKeyStream();
  void authenticateBytes(const uint8_t* data, size_t size);

  static constexpr size_t kStreamBlocks = 512;  // key stream made 8 KB at a time
  size_t keySize;
  uint8_t keys[2 * 32 + kAesVerifierSize];  // AES key | HMAC key | verifier
  EVP_CIPHER_CTX* cipher = nullptr;
  EVP_MAC_CTX* mac = nullptr;
  uint64_t counter = 0;  // the low 64 bits of the block counter (2^64 blocks suffice)
  uint8_t counters[kStreamBlocks * 16];
  uint8_t stream[kStreamBlocks * 16];
  size_t streamUsed = sizeof stream;  // nothing left of the key stream
  bool failed = false;
};

}  // namespace lmzip::engine
