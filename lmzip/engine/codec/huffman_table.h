// Builds the multi-level lookup tables that inflate and explode decode with.
//
// The decoders read codes least-significant bit first (RFC 1951, 3.1.1). A table of 2^rootBits
// entries is indexed by the next rootBits input bits; codes longer than rootBits continue in a
// subtable that the root entry points to. Each 32-bit entry packs:
//   bits  0..4   bits to consume for the code (for a subtable pointer: the subtable's index bits)
//   bit   6      code with extra bits (kEntryCodeWithExtra, inflate's lengths and distances)
//   bit   7      invalid code (kEntryInvalid)
//   bits  8..12  extra bits that follow the code (length and distance symbols)
//   bit   13     end of block
//   bit   14     subtable pointer
//   bit   15     literal byte
//   bits 16..31  the symbol's value: literal byte, base length or distance, or subtable offset
#pragma once

#include <cstddef>
#include <cstdint>

namespace lmzip::engine {

constexpr uint32_t kEntryCodeWithExtra = 0x40;
constexpr uint32_t kEntryInvalid = 0x80;
constexpr uint32_t kEntryEndOfBlock = 0x2000;
constexpr uint32_t kEntrySubtable = 0x4000;
constexpr uint32_t kEntryLiteral = 0x8000;

constexpr uint32_t makeEntry(uint32_t value, uint32_t extraBits, uint32_t flags) {
  return (value << 16) | (extraBits << 8) | flags;
}
// Masked with 63 (bit 5 is always clear) so that a 64-bit shift by it needs no extra masking.
inline uint32_t entryCodeBits(uint32_t e) { return e & 0x3F; }
inline uint32_t entryExtraBits(uint32_t e) { return (e >> 8) & 0x1F; }
inline uint32_t entryValue(uint32_t e) { return e >> 16; }

// A symbol entry with kEntryCodeWithExtra is finished differently: bits 0..4 then hold the code and
// its extra bits together and bits 8..12 the code bits alone, so that a decoder consumes both with
// one shift and finds the extra value as (the low entryCodeBits bits) >> entryCodeBitsBelowExtra.
inline uint32_t entryCodeBitsBelowExtra(uint32_t e) { return (e >> 8) & 0x1F; }

// Adds the length of its code to a symbol's entry.
constexpr uint32_t finishEntry(uint32_t symbolEntry, uint32_t codeLength) {
  if (symbolEntry & kEntryCodeWithExtra) {
    const uint32_t extra = (symbolEntry >> 8) & 0x1F;
    return (symbolEntry & ~uint32_t(0x1F00)) | (codeLength << 8) | (codeLength + extra);
  }
  return symbolEntry | codeLength;
}

constexpr unsigned kMaxCodeBits = 16;  // deflate uses up to 15, implode trees up to 16

// Fills `table` (capacity `tableSize` entries) for a canonical prefix code given by `lengths` (0 =
// unused symbol). `symbolEntries[s]` holds the value, extra bits and flags of symbol s; the code
// length is added here. An over-subscribed code fails; an incomplete code fails unless
// `allowIncomplete` or it has at most one code (RFC 1951 allows a single distance code); unused
// slots of an incomplete table decode as kEntryInvalid. Returns false on failure.
bool buildHuffmanTable(uint32_t* table, size_t tableSize, unsigned rootBits, const uint8_t* lengths,
                       unsigned numSymbols, const uint32_t* symbolEntries, bool allowIncomplete);

}  // namespace lmzip::engine
