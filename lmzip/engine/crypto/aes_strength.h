// The key strengths of WinZip AES and the sizes that follow from them (salt, key), without
// libcrypto's headers, for the records and settings that only name a strength.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lmzip::engine {

// The strength byte of the 0x9901 extra field.
enum class AesStrength : uint8_t { Aes128 = 1, Aes192 = 2, Aes256 = 3 };

constexpr size_t kAesVerifierSize = 2;
constexpr size_t kAesCodeSize = 10;
constexpr size_t kAesMaxSaltSize = 16;
constexpr int kAesKeyIterations = 1000;

constexpr bool isAesStrength(uint8_t value) { return value >= 1 && value <= 3; }
constexpr size_t aesKeySize(AesStrength s) { return 8 + 8 * static_cast<size_t>(s); }   // 16, 24, 32
constexpr size_t aesSaltSize(AesStrength s) { return 4 + 4 * static_cast<size_t>(s); }  // 8, 12, 16
constexpr unsigned aesKeyBits(AesStrength s) { return static_cast<unsigned>(aesKeySize(s) * 8); }

}  // namespace lmzip::engine
