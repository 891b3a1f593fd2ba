// Canonical prefix-code table construction (RFC 1951, 3.2.2) for the table-driven decoders.
#include "lmzip/engine/codec/huffman_table.h"

#include <algorithm>

#include "lmzip/engine/codec/bit_reverse.h"

namespace lmzip::engine {

bool buildHuffmanTable(uint32_t* table, size_t tableSize, unsigned rootBits, const uint8_t* lengths,
                       unsigned numSymbols, const uint32_t* symbolEntries, bool allowIncomplete) {
  // Counting and sorting go through the symbols in kLanes runs side by side (the last run takes
  // the numSymbols % kLanes symbols left over). A counter or slot pointer bumped for one symbol
  // after another of the same length is a chain of stores and loads; lanes of their own break it.
  constexpr unsigned kLanes = 4;
  constexpr unsigned kMaxSymbols = 512;
  if (numSymbols > kMaxSymbols) return false;
  const unsigned perLane = numSymbols / kLanes;
  // Calls visit(lane, symbol) for every symbol, the lanes' runs interleaved.
  auto inLanes = [&](auto&& visit) {
    for (unsigned i = 0; i < perLane; ++i) {
      for (unsigned lane = 0; lane < kLanes; ++lane) visit(lane, lane * perLane + i);
    }
    for (unsigned s = kLanes * perLane; s < numSymbols; ++s) visit(kLanes - 1, s);
  };
  // Index kMaxCodeBits + 1 counts the lengths too long to be valid.
  unsigned laneCount[kLanes][kMaxCodeBits + 2] = {};
  inLanes([&](unsigned lane, unsigned s) { ++laneCount[lane][std::min<unsigned>(lengths[s], kMaxCodeBits + 1)]; });
  unsigned count[kMaxCodeBits + 2] = {};
  for (unsigned len = 1; len <= kMaxCodeBits + 1; ++len) {
    for (unsigned lane = 0; lane < kLanes; ++lane) count[len] += laneCount[lane][len];
  }
  if (count[kMaxCodeBits + 1] != 0) return false;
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

  // Symbols sorted by code length, then by symbol value: the canonical order. Each lane places
  // its symbols after those of the lanes before it; unused symbols (length 0) go to slots past
  // the end that nobody reads.
  unsigned offsets[kMaxCodeBits + 2] = {};
  for (unsigned len = 1; len <= kMaxCodeBits; ++len) offsets[len + 1] = offsets[len] + count[len];
  unsigned laneNext[kLanes][kMaxCodeBits + 1];
  for (unsigned len = 0; len <= kMaxCodeBits; ++len) {
    unsigned at = len == 0 ? kMaxSymbols : offsets[len];
    for (unsigned lane = 0; lane < kLanes; ++lane) {
      laneNext[lane][len] = at;
      if (len != 0) at += laneCount[lane][len];
    }
  }
  uint16_t sorted[2 * kMaxSymbols];
  inLanes([&](unsigned lane, unsigned s) { sorted[laneNext[lane][lengths[s]]++] = static_cast<uint16_t>(s); });
  for (unsigned len = 1; len <= kMaxCodeBits; ++len) offsets[len] = offsets[len + 1];

  // offsets[len] is now the end of the symbols of length len: while symbol i of length
  // len is placed, offsets[len] - i codes of that length remain (and all of every longer length).
  // Computed rather than counted down, which would chain a store and a load per symbol.
  auto remaining = [&](unsigned len, unsigned i, unsigned lenOfI) {
    return len == lenOfI ? offsets[len] - i : count[len];
  };
  uint32_t code = 0;  // next canonical code, most significant bit first
  unsigned codeLen = 0;
  size_t next = rootSize;  // first free slot for subtables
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
  // The codes that fit the root, a length at a time: the symbols of one length are a run of
  // `sorted` with consecutive codes.
  unsigned i = 0;
  for (unsigned len = 1; len <= rootBits && len <= kMaxCodeBits; ++len) {
    if (count[len] == 0) continue;
    code <<= (len - codeLen);
    codeLen = len;
    doubleUpTo(size_t(1) << len);
    for (const unsigned end = i + count[len]; i < end; ++i, ++code) {
      table[reverseBits(code, len)] = finishEntry(symbolEntries[sorted[i]], len);
    }
  }
  doubleUpTo(rootSize);
  // The longer codes, in subtables.
  for (; i < used; ++i) {
    const unsigned sym = sorted[i];
    const unsigned len = lengths[sym];
    if (len != codeLen) {
      code <<= (len - codeLen);
      codeLen = len;
    }
    const uint32_t rev = reverseBits(code, len);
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
    ++code;
  }
  return true;
}

}  // namespace lmzip::engine
