// Internal to the deflate encoder: hash insertion and the longest-match search over the hash
// chains. Included by the parse only, where these inline into the hot loops.
#pragma once

#include <bit>

#include "lmzip/engine/codec/deflate_state.h"

namespace lmzip::engine {
namespace deflate {

// Length of the common prefix of a and b, at most kMaxMatch. Byte order matters for the first
// differing byte: little-endian loads put it at the lowest set bit.
inline unsigned commonLength(const uint8_t* a, const uint8_t* b) {
  unsigned len = 0;
  for (;;) {
    uint64_t x = load64(a + len) ^ load64(b + len);
    if constexpr (std::endian::native != std::endian::little) x = __builtin_bswap64(x);
    if (x != 0) {
      len += static_cast<unsigned>(std::countr_zero(x)) >> 3;
      return len < kMaxMatch ? len : kMaxMatch;
    }
    len += 8;
    if (len >= kMaxMatch) return kMaxMatch;
  }
}

// The hash of the four bytes b0 b1 b2 b3, given as b0 | b1 << 8 | b2 << 16 | b3 << 24: a
// multiplicative hash whose top bits mix all four bytes. Chains of 4-byte strings hold far fewer
// candidates that fail at their third or fourth byte than chains of 3-byte strings.
inline unsigned hashOf(uint32_t bytes) { return (bytes * 0x9E3779B1u) >> (32 - kHashBits); }

// The eight bytes at p, first byte lowest.
inline uint64_t bytesAt(const uint8_t* p) {
  uint64_t v = load64(p);
  if constexpr (std::endian::native != std::endian::little) v = __builtin_bswap64(v);
  return v;
}

// The hash of the three low bytes of `bytes`, into kHash3Bits bits.
inline unsigned hash3Of(uint32_t bytes) { return ((bytes << 8) * 0x9E3779B1u) >> (32 - kHash3Bits); }

inline unsigned hash4(const uint8_t* p) { return hashOf(static_cast<uint32_t>(bytesAt(p))); }

}  // namespace deflate

template <bool TwoStep, bool Inside>
inline unsigned DeflateEncoder::State::insert(size_t pos) {
  const uint64_t bytes = bytesAt(window + pos);
  const unsigned h = hashOf(static_cast<uint32_t>(bytes));
  if constexpr (TwoStep) {
    // No prefetching here: on the lazy levels the extra work cost more than it saved.
    const unsigned h3 = hash3Of(static_cast<uint32_t>(bytes));
    // A position inside a match is not searched: its 3-byte candidate is not needed.
    if constexpr (!Inside) candidate3 = head3[h3];
    head3[h3] = static_cast<uint16_t>(pos);
    const unsigned chainHead = head[2 * h];
    prev[pos & kWMask] = static_cast<uint16_t>(chainHead);
    prev2[pos & kWMask] = head[2 * h + 1];
    head[2 * h + 1] = static_cast<uint16_t>(chainHead);
    head[2 * h] = static_cast<uint16_t>(pos);
    return chainHead;
  } else {
    // Two positions ahead: fetch the chain head; one ahead: its head should have arrived, so
    // fetch the candidate's bytes and link that the next search starts with.
    __builtin_prefetch(&head[hash4(window + pos + 2)]);
    const unsigned nextHead = head[hashOf(static_cast<uint32_t>(bytes >> 8))];
    __builtin_prefetch(window + nextHead);
    __builtin_prefetch(&prev[nextHead & kWMask]);
    const unsigned chainHead = head[h];
    prev[pos & kWMask] = static_cast<uint16_t>(chainHead);
    head[h] = static_cast<uint16_t>(pos);
    return chainHead;
  }
}

template <bool TwoStep>
__attribute__((always_inline)) inline unsigned DeflateEncoder::State::longestMatch(unsigned candidate,
                                                                                   unsigned bestLen) {
  unsigned chain = params.maxChain;
  if (bestLen >= params.goodLength) chain >>= 2;
  const unsigned nice = params.niceLength;
  const uint8_t* scan = window + strstart;
  const unsigned limit = strstart > kMaxDist ? strstart - kMaxDist : 0;

  // A candidate can only beat bestLen when bytes 0..bestLen all agree: test the four bytes that
  // end at bestLen and the first four (three while bestLen is 2, where the fourth may differ).
  uint32_t mask = bestLen >= 3 ? 0xFFFFFFFFu : 0x00FFFFFFu;
  if constexpr (std::endian::native != std::endian::little) mask = bestLen >= 3 ? mask : 0xFFFFFF00u;
  unsigned endOffset = bestLen >= 3 ? bestLen - 3 : 0;
  const uint32_t startWord = load32(scan);
  uint32_t endWord = load32(scan + endOffset);
  // Examines one candidate; true when the search is over (nice length reached).
  auto examine = [&](unsigned pos) {
    const uint8_t* match = window + pos;
    if ((((load32(match + endOffset) ^ endWord) | (load32(match) ^ startWord)) & mask) != 0) return false;
    unsigned len = commonLength(scan, match);
    if (len <= bestLen) return false;
    matchStart = pos;
    bestLen = len;
    if (len >= nice) return true;
    mask = 0xFFFFFFFFu;
    endOffset = len - 3;
    endWord = load32(scan + endOffset);
    return false;
  };
  if constexpr (TwoStep) {
    for (;;) {
      const unsigned next = prev[candidate & kWMask];
      const unsigned afterNext = prev2[candidate & kWMask];
      if (examine(candidate) || next <= limit || --chain == 0) break;
      if (examine(next) || afterNext <= limit || --chain == 0) break;
      candidate = afterNext;
    }
  } else {
    do {
      if (examine(candidate)) break;
    } while ((candidate = prev[candidate & kWMask]) > limit && --chain != 0);
  }
  return bestLen <= lookahead ? bestLen : lookahead;
}

// A match of three bytes or more at strstart from head3's candidate, within kTooFar; kMinMatch - 1
// when there is none.
inline unsigned DeflateEncoder::State::shortMatch() {
  const size_t pos = candidate3;
  if (pos == 0 || strstart - pos > kTooFar || lookahead < kMinMatch) return kMinMatch - 1;
  const uint8_t* scan = window + strstart;
  const uint8_t* match = window + pos;
  if (((load32(scan) ^ load32(match)) & 0x00FFFFFFu) != 0) return kMinMatch - 1;
  matchStart = pos;
  const unsigned len = commonLength(scan, match);
  return len <= lookahead ? len : static_cast<unsigned>(lookahead);
}

}  // namespace lmzip::engine
