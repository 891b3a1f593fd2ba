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

// One output block in the making: its last U as the next inner message, the inner hash as the
// outer message (both laid out by layOutDigestBlock), the last U's words, and the XOR of all Us.
struct Lane {
  uint8_t innerBlock[kBlock];
  uint8_t outerBlock[kBlock];
  uint32_t u[kWords];
  uint32_t t[kWords];
};
// Four: the 66 bytes of AES-256 keys in one pass. Two chains already took a compression from 43 to
// 27 ns on the machine measured (SHA extensions), four to 26.
constexpr size_t kLanes = 4;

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

  // The output blocks are independent chains of rounds; up to kLanes of them advance in lockstep,
  // so that the processor overlaps one chain's compression with the next one's (each compression
  // waits on the one before it in its own chain: one chain alone leaves the SHA unit idle).
  Lane lanes[kLanes];
  for (Lane& lane : lanes) {
    layOutDigestBlock(lane.innerBlock);
    layOutDigestBlock(lane.outerBlock);
  }
  for (uint32_t index = 1; outSize > 0;) {
    const size_t count = std::min(kLanes, (outSize + kDigest - 1) / kDigest);
    for (size_t k = 0; k < count; ++k, ++index) {
      // U_1, from the contexts that hold the pads.
      Lane& lane = lanes[k];
      const uint8_t blockIndex[4] = {static_cast<uint8_t>(index >> 24), static_cast<uint8_t>(index >> 16),
                                     static_cast<uint8_t>(index >> 8), static_cast<uint8_t>(index)};
      sha1_ctx ctx = inner;
      sha1_update(&ctx, saltSize, salt);
      sha1_update(&ctx, sizeof blockIndex, blockIndex);
      sha1_digest(&ctx, kDigest, lane.outerBlock);
      ctx = outer;
      sha1_update(&ctx, kDigest, lane.outerBlock);
      sha1_digest(&ctx, kDigest, lane.innerBlock);
      OPENSSL_cleanse(&ctx, sizeof ctx);
      loadBigEndian(lane.t, lane.innerBlock);
    }
    // U_2 .. U_c: two compressions each.
    for (unsigned round = 1; round < iterations; ++round) {
      for (size_t k = 0; k < count; ++k) {
        Lane& lane = lanes[k];
        std::memcpy(lane.u, inner.state, sizeof lane.u);
        nettle_sha1_compress(lane.u, lane.innerBlock);
        storeBigEndian(lane.outerBlock, lane.u);
      }
      for (size_t k = 0; k < count; ++k) {
        Lane& lane = lanes[k];
        std::memcpy(lane.u, outer.state, sizeof lane.u);
        nettle_sha1_compress(lane.u, lane.outerBlock);
        storeBigEndian(lane.innerBlock, lane.u);
        for (size_t i = 0; i < kWords; ++i) lane.t[i] ^= lane.u[i];
      }
    }
    for (size_t k = 0; k < count; ++k) {
      uint8_t bytes[kDigest];
      storeBigEndian(bytes, lanes[k].t);
      const size_t n = std::min(outSize, kDigest);
      std::memcpy(out, bytes, n);
      out += n;
      outSize -= n;
      OPENSSL_cleanse(bytes, sizeof bytes);
    }
  }
  OPENSSL_cleanse(&inner, sizeof inner);
  OPENSSL_cleanse(&outer, sizeof outer);
  OPENSSL_cleanse(lanes, sizeof lanes);
}

}  // namespace lmzip::engine
