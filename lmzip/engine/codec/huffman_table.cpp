// Canonical prefix-code table construction (RFC 1951, 3.2.2) for the table-driven decoders.
#include "lmzip/engine/codec/huffman_table.h"

#include <algorithm>

#include "lmzip/engine/codec/bit_reverse.h"

namespace lmzip::engine {

bool buildHuffmanTable(uint32_t* table, size_t tableSize, unsigned rootBits, const uint8_t* lengths,
                       unsigned numSymbols, const uint32_t* symbolEntries, bool allowIncomplete) {
  unsigned count[kMaxCodeBits + 1] = {};
  for (unsigned s = 0; s < numSymbols; ++s) {
    if (lengths[s] > kMaxCodeBits) return false;
    ++count[lengths[s]];
  }
  count[0] = 0;
  unsigned used = 0;
  int left = 1;
  for (unsigned len = 1; len <= kMaxCodeBits; ++len) {
    left <<= 1;
    left -= static_cast<int>(count[len]);
    if (left < 0) return false;  // over-subscribed
    used += count[len];
  }
  const size_t rootSize = size_t(1) << rootBits;
  if (rootSize > tableSize) return false;
  const bool incomplete = left > 0;
  if (incomplete && used > 1 && !allowIncomplete) return false;
  if (incomplete || used == 0) std::fill(table, table + tableSize, kEntryInvalid);

  // Symbols sorted by code length, then by symbol value: the canonical order.
  unsigned offsets[kMaxCodeBits + 2] = {};
  for (unsigned len = 1; len <= kMaxCodeBits; ++len) offsets[len + 1] = offsets[len] + count[len];
  uint16_t sorted[512];
  if (numSymbols > 512) return false;
  for (unsigned s = 0; s < numSymbols; ++s) {
    if (lengths[s]) sorted[offsets[lengths[s]]++] = static_cast<uint16_t>(s);
  }

  // The sort left offsets[len] at the end of the symbols of length len: while symbol i of length
  // len is placed, offsets[len] - i codes of that length remain (and all of every longer length).
  // Computed rather than counted down, which would chain a store and a load per symbol.
  auto remaining = [&](unsigned len, unsigned i, unsigned lenOfI) {
    return len == lenOfI ? offsets[len] - i : count[len];
  };
  uint32_t code = 0;          // next canonical code, most significant bit first
  unsigned codeLen = 0;
  size_t next = rootSize;     // first free slot for subtables
  uint32_t subPrefix = UINT32_MAX;
  size_t subStart = 0;
  unsigned subBits = 0;
  // The root is filled by doubling: once the codes up to length L sit in the first 2^L entries,
  // a copy of those entries fills the next 2^L, which is what the codes of length L look like at
  // L+1 index bits. A longer code's own entry lands on a copy of an unused slot: no shorter code is
  // its prefix. One store per code and a block copy per length instead of a store per slot.
  size_t filled = 1;
  auto doubleUpTo = [&](size_t size) {
    for (; filled < size; filled *= 2) std::copy(table, table + filled, table + filled);
  };
  for (unsigned i = 0; i < used; ++i) {
    const unsigned sym = sorted[i];
    const unsigned len = lengths[sym];
    if (len != codeLen) {
      code <<= (len - codeLen);
      codeLen = len;
    }
    const uint32_t rev = reverseBits(code, len);
    if (len <= rootBits) {
      doubleUpTo(size_t(1) << len);
      table[rev] = finishEntry(symbolEntries[sym], len);
    } else {
      doubleUpTo(rootSize);
      const uint32_t prefix = rev & (rootSize - 1);
      if (prefix != subPrefix) {
        // New subtable: as wide as the codes sharing this prefix need.
        subBits = len - rootBits;
        int room = 1 << subBits;
        while (subBits + rootBits < kMaxCodeBits) {
          room -= static_cast<int>(remaining(subBits + rootBits, i, len));
          if (room <= 0) break;
          ++subBits;
          room <<= 1;
        }
        subStart = next;
        next += size_t(1) << subBits;
        if (next > tableSize) return false;
        if (incomplete) std::fill(table + subStart, table + next, kEntryInvalid);
        table[prefix] = makeEntry(static_cast<uint32_t>(subStart), 0, kEntrySubtable) | subBits;
        subPrefix = prefix;
      }
      const unsigned restBits = len - rootBits;
      if (restBits > subBits) return false;
      const uint32_t entry = finishEntry(symbolEntries[sym], restBits);
      for (size_t k = rev >> rootBits; k < (size_t(1) << subBits); k += size_t(1) << restBits) {
        table[subStart + k] = entry;
      }
    }
    ++code;
  }
  doubleUpTo(rootSize);
  return true;
}

}  // namespace lmzip::engine
