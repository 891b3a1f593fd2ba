// WinZip AES (AE-1/AE-2) key derivation, counter-mode encryption and authentication code (see
// winzip_aes.h for the layout): AES and HMAC-SHA1 from OpenSSL's libcrypto, PBKDF2-HMAC-SHA1 over
// Nettle's SHA-1 block function (pbkdf2_sha1.h). Every entry derives its own keys, so that
// derivation is what an archive of many small files costs: libcrypto 3.0's PBKDF2 copies its HMAC
// contexts through the provider layer at each of the 4000 HMAC rounds, Nettle's runs them through
// its general hash and HMAC calls; the loop of pbkdf2_sha1.cpp is two block compressions a round.
#include "lmzip/engine/crypto/winzip_aes.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/params.h>

#include <cstring>
#include <stdexcept>

#include "lmzip/engine/crypto/pbkdf2_sha1.h"

namespace lmzip::engine {

namespace {

const EVP_CIPHER* ecbCipher(AesStrength strength) {
  switch (strength) {
    case AesStrength::Aes128:
      return EVP_aes_128_ecb();
    case AesStrength::Aes192:
      return EVP_aes_192_ecb();
    case AesStrength::Aes256:
      break;
  }
  return EVP_aes_256_ecb();
}

// The HMAC implementation, fetched once for the program.
EVP_MAC* hmacAlgorithm() {
  static EVP_MAC* const algorithm = EVP_MAC_fetch(nullptr, OSSL_MAC_NAME_HMAC, nullptr);
  return algorithm;
}

}  // namespace

WinZipAes::WinZipAes(const std::string& password, AesStrength strength, const uint8_t* salt)
    : keySize(aesKeySize(strength)) {
  const size_t material = 2 * keySize + kAesVerifierSize;
  pbkdf2HmacSha1(reinterpret_cast<const uint8_t*>(password.data()), password.size(), salt, aesSaltSize(strength),
                 kAesKeyIterations, keys, material);
  cipher = EVP_CIPHER_CTX_new();
  mac = hmacAlgorithm() ? EVP_MAC_CTX_new(hmacAlgorithm()) : nullptr;
  char digest[] = "SHA1";
  const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                               OSSL_PARAM_construct_end()};
  if (!cipher || !mac || EVP_EncryptInit_ex(cipher, ecbCipher(strength), nullptr, keys, nullptr) != 1 ||
      EVP_CIPHER_CTX_set_padding(cipher, 0) != 1 || EVP_MAC_init(mac, keys + keySize, keySize, params) != 1) {
    EVP_CIPHER_CTX_free(cipher);
    EVP_MAC_CTX_free(mac);
    OPENSSL_cleanse(keys, sizeof keys);
    throw std::runtime_error("libcrypto: cannot set up AES and HMAC-SHA1");
  }
  std::memset(counters, 0, sizeof counters);
}

WinZipAes::~WinZipAes() {
  // The contexts wipe their key schedules as they are freed.
  EVP_CIPHER_CTX_free(cipher);
  EVP_MAC_CTX_free(mac);
  OPENSSL_cleanse(keys, sizeof keys);
  OPENSSL_cleanse(stream, sizeof stream);
}

bool WinZipAes::verifierMatches(const uint8_t* stored) const {
  return CRYPTO_memcmp(stored, verifier(), kAesVerifierSize) == 0;
}

void WinZipAes::encrypt(uint8_t* data, size_t size) {
  applyKeyStream(data, size);
  authenticateBytes(data, size);
}

void WinZipAes::decrypt(uint8_t* data, size_t size) {
  authenticateBytes(data, size);
  applyKeyStream(data, size);
}

void WinZipAes::authenticateBytes(const uint8_t* data, size_t size) {
  if (size > 0 && EVP_MAC_update(mac, data, size) != 1) failed = true;
}

void WinZipAes::refillKeyStream() {
  // Counter blocks 1, 2, 3, ... as 16-byte little-endian numbers; the high half stays zero.
  for (size_t i = 0; i < kStreamBlocks; ++i) {
    ++counter;
    std::memcpy(counters + 16 * i, &counter, sizeof counter);  // little-endian targets only
  }
  int produced = 0;
  if (EVP_EncryptUpdate(cipher, stream, &produced, counters, sizeof counters) != 1 || produced != sizeof stream) {
    failed = true;
    std::memset(stream, 0, sizeof stream);
  }
  streamUsed = 0;
}

void WinZipAes::applyKeyStream(uint8_t* data, size_t size) {
  while (size > 0) {
    if (streamUsed == sizeof stream) refillKeyStream();
    size_t n = sizeof stream - streamUsed;
    if (n > size) n = size;
    const uint8_t* key = stream + streamUsed;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
      uint64_t a, b;
      std::memcpy(&a, data + i, 8);
      std::memcpy(&b, key + i, 8);
      a ^= b;
      std::memcpy(data + i, &a, 8);
    }
    for (; i < n; ++i) data[i] ^= key[i];
    streamUsed += n;
    data += n;
    size -= n;
  }
}

void WinZipAes::authenticationCode(uint8_t (&code)[kAesCodeSize]) {
  uint8_t full[EVP_MAX_MD_SIZE];
  size_t length = 0;
  if (failed || EVP_MAC_final(mac, full, &length, sizeof full) != 1 || length < kAesCodeSize) {
    failed = true;
    throw std::runtime_error("libcrypto: AES encryption or HMAC-SHA1 failed");
  }
  std::memcpy(code, full, kAesCodeSize);
  OPENSSL_cleanse(full, sizeof full);
}

bool WinZipAes::authenticate(const uint8_t* storedCode) {
  uint8_t code[kAesCodeSize];
  try {
    authenticationCode(code);
  } catch (const std::runtime_error&) {
    return false;
  }
  return CRYPTO_memcmp(code, storedCode, kAesCodeSize) == 0;
}

}  // namespace lmzip::engine
