// PBKDF2-HMAC-SHA1: T_i = U_1 ^ U_2 ^ ... ^ U_c with U_1 = HMAC(P, S || INT(i)) and
// U_j = HMAC(P, U_{j-1}). HMAC(K, m) = H((K ^ opad) || H((K ^ ipad) || m)); both pad blocks are
// 64 bytes, so their hash states are computed once and every later HMAC starts from them. From U_2
// on, each message is one 20-byte digest: the inner hash is one block (digest, 0x80, zeros, bit
// length of 64 + 20 bytes) and so is the outer one, the same layout. Nettle's sha1_ctx does the
// first round of each block (its message is the salt, of any size).
#include "lmzip/engine/crypto/pbkdf2_sha1.h"

#include <nettle/sha1.h>
#include <openssl/crypto.h>

#include <algorithm>
#include <bit>
#include <cstring>

namespace lmzip::engine {

namespace {

constexpr size_t kBlock = SHA1_BLOCK_SIZE;    // 64
constexpr size_t kDigest = SHA1_DIGEST_SIZE;  // 20
constexpr size_t kWords = kDigest / 4;

// The digest bytes of SHA-1 state words. Whole-word stores: this runs twice a round, between
// compressions that wait for it.
inline void storeBigEndian(uint8_t* to, const uint32_t (&words)[kWords]) {
  for (size_t i = 0; i < kWords; ++i) {
    uint32_t word = words[i];
    if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap32(word);
    std::memcpy(to + 4 * i, &word, 4);
  }
}

inline void loadBigEndian(uint32_t (&words)[kWords], const uint8_t* from) {
  for (size_t i = 0; i < kWords; ++i) {
    uint32_t word;
    std::memcpy(&word, from + 4 * i, 4);
    if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap32(word);
    words[i] = word;
  }
}

// A SHA-1 context that has taken in the 64-byte pad block of `key` XOR `pad`; its state is then
// the whole hash of that block (a full block is compressed as soon as it is complete).
void absorbPad(sha1_ctx& ctx, const uint8_t (&key)[kBlock], uint8_t pad) {
  uint8_t block[kBlock];
  for (size_t i = 0; i < kBlock; ++i) block[i] = key[i] ^ pad;
  sha1_init(&ctx);
  sha1_update(&ctx, kBlock, block);
  OPENSSL_cleanse(block, sizeof block);
}

// The one-block message "20-byte digest of a 64-byte-prefixed message": the digest goes to
// bytes 0..19, the rest is set here once.
void layOutDigestBlock(uint8_t (&block)[kBlock]) {
  std::memset(block, 0, sizeof block);
  block[kDigest] = 0x80;
  const uint32_t bits = (kBlock + kDigest) * 8;
  block[kBlock - 2] = static_cast<uint8_t>(bits >> 8);
  block[kBlock - 1] = static_cast<uint8_t>(bits);
}

}  // namespace

void pbkdf2HmacSha1(const uint8_t* password, size_t passwordSize, const uint8_t* salt, size_t saltSize,
                    unsigned iterations, uint8_t* out, size_t outSize) {
  // HMAC's key: the password, or its hash when it is longer than a block, zero-padded.
  uint8_t key[kBlock] = {};
  if (passwordSize > kBlock) {
    sha1_ctx ctx;
    sha1_init(&ctx);
    sha1_update(&ctx, passwordSize, password);
    sha1_digest(&ctx, kDigest, key);
    OPENSSL_cleanse(&ctx, sizeof ctx);
  } else if (passwordSize > 0) {
    std::memcpy(key, password, passwordSize);
  }
  sha1_ctx inner, outer;
  absorbPad(inner, key, 0x36);
  absorbPad(outer, key, 0x5c);
  OPENSSL_cleanse(key, sizeof key);

  uint8_t innerBlock[kBlock], outerBlock[kBlock];  // U_{j-1} and H(ipad || U_{j-1}), padded
  layOutDigestBlock(innerBlock);
  layOutDigestBlock(outerBlock);
  uint32_t u[kWords], t[kWords];
  for (uint32_t index = 1; outSize > 0; ++index) {
    // U_1, from the contexts that hold the pads.
    const uint8_t count[4] = {static_cast<uint8_t>(index >> 24), static_cast<uint8_t>(index >> 16),
                              static_cast<uint8_t>(index >> 8), static_cast<uint8_t>(index)};
    sha1_ctx ctx = inner;
    sha1_update(&ctx, saltSize, salt);
    sha1_update(&ctx, sizeof count, count);
    sha1_digest(&ctx, kDigest, outerBlock);
    ctx = outer;
    sha1_update(&ctx, kDigest, outerBlock);
    sha1_digest(&ctx, kDigest, innerBlock);
    loadBigEndian(t, innerBlock);
    // U_2 .. U_c: two compressions each.
    for (unsigned round = 1; round < iterations; ++round) {
      std::memcpy(u, inner.state, sizeof u);
      nettle_sha1_compress(u, innerBlock);
      storeBigEndian(outerBlock, u);
      std::memcpy(u, outer.state, sizeof u);
      nettle_sha1_compress(u, outerBlock);
      storeBigEndian(innerBlock, u);
      for (size_t i = 0; i < kWords; ++i) t[i] ^= u[i];
    }
    uint8_t bytes[kDigest];
    storeBigEndian(bytes, t);
    const size_t n = std::min(outSize, kDigest);
    std::memcpy(out, bytes, n);
    out += n;
    outSize -= n;
    OPENSSL_cleanse(bytes, sizeof bytes);
    OPENSSL_cleanse(&ctx, sizeof ctx);
  }
  OPENSSL_cleanse(&inner, sizeof inner);
  OPENSSL_cleanse(&outer, sizeof outer);
  OPENSSL_cleanse(innerBlock, sizeof innerBlock);
  OPENSSL_cleanse(outerBlock, sizeof outerBlock);
  OPENSSL_cleanse(u, sizeof u);
  OPENSSL_cleanse(t, sizeof t);
}

}  // namespace lmzip::engine
