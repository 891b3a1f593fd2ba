// Bit reversal for prefix codes: deflate sends codes most significant bit first inside a stream
// that is otherwise read least significant bit first, so encoders and table-driven decoders both
// work with the codes reversed.
#pragma once

#include <array>
#include <cstdint>

namespace lmzip::engine {

namespace bit_reverse_detail {
constexpr std::array<uint8_t, 256> makeByteReversal() {
  std::array<uint8_t, 256> t{};
  for (unsigned b = 0; b < 256; ++b) {
    for (unsigned i = 0; i < 8; ++i) t[b] = static_cast<uint8_t>(t[b] | ((b >> i) & 1u) << (7 - i));
  }
  return t;
}
inline constexpr std::array<uint8_t, 256> kByteReversal = makeByteReversal();
}  // namespace bit_reverse_detail

// The low `length` (1..16) bits of `code` in reverse order.
inline uint32_t reverseBits(uint32_t code, unsigned length) {
  using bit_reverse_detail::kByteReversal;
  const uint32_t r16 = uint32_t(kByteReversal[code & 0xFF]) << 8 | kByteReversal[(code >> 8) & 0xFF];
  return r16 >> (16 - length);
}

}  // namespace lmzip::engine
