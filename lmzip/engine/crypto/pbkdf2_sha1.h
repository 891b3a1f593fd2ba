// PBKDF2 with HMAC-SHA1 (RFC 8018, section 5.2), the key derivation of WinZip AES. It is the one
// loop of the encryption that runs thousands of times per entry, so it is laid out for speed here
// over Nettle's SHA-1 block function (which uses the processor's SHA instructions where it has
// them): the HMAC pad states are hashed once per password, and each round is exactly two block
// compressions, the second over a block whose padding and length never change.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lmzip::engine {

// Fills out[0, outSize) with PBKDF2-HMAC-SHA1 of `password` and `salt` with `iterations` rounds
// (at least 1), deriving only the 20-byte blocks that `outSize` needs.
void pbkdf2HmacSha1(const uint8_t* password, size_t passwordSize, const uint8_t* salt, size_t saltSize,
                    unsigned iterations, uint8_t* out, size_t outSize);

}  // namespace lmzip::engine
