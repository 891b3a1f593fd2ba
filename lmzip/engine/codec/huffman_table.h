// Builds the multi-level lookup tables that inflate and explode decode with.
//
// The decoders read codes least-significant bit first (RFC 1951, 3.1.1). A table of 2^rootBits
// entries is indexed by the next rootBits input bits; codes longer than rootBits continue in a
// subtable that the root entry points to. Each 32-bit entry packs:
//   bits  0..7   bits to consume for the code (for a subtable pointer: the subtable's index bits);
//                nothing else lives in this byte, so that a decoder may shift by the whole entry
//                or subtract it from an 8-bit bit count
//   bits  8..11  extra bits that follow the code (length and distance symbols)
//   bit   12     invalid code (kEntryInvalid)
//   bit   13     end of block
//   bit   14     subtable pointer
//   bits 16..31  the symbol's value: base length or distance, or subtable offset
// Literal entries of inflate's literal/length table are laid out for the decoder's fast path:
//   bits  0..7   bits to consume, as above
//   bits  8..15  the literal byte; bits 16..23 a second literal (see inflate_tables.h)
//   bits 30..31  how many literals the entry holds (1 or 2); never set in the table's other entries
// so a decoder tells literals apart first (entryIsLiteral), and only then looks at bits 12..14.
// Symbol entries given to the builder may also carry kEntryCodeWithExtra (bit 6), which the
// builder turns into the finished form described at entryCodeBitsBelowExtra.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lmzip::engine {

constexpr uint32_t kEntryCodeWithExtra = 0x40;
constexpr uint32_t kEntryInvalid = 0x1000;
constexpr uint32_t kEntryEndOfBlock = 0x2000;
constexpr uint32_t kEntrySubtable = 0x4000;
constexpr uint32_t kEntryOneLiteral = 1u << 30;
constexpr uint32_t kEntryTwoLiterals = 2u << 30;

constexpr uint32_t makeEntry(uint32_t value, uint32_t extraBits, uint32_t flags) {
  return (value << 16) | (extraBits << 8) | flags;
}
constexpr uint32_t makeLiteralEntry(uint32_t byte) { return (byte << 8) | kEntryOneLiteral; }
// Masked with 63 (bits 5..7 are always clear) so that a 64-bit shift by it needs no extra masking.
inline uint32_t entryCodeBits(uint32_t e) { return e & 0x3F; }
inline uint32_t entryExtraBits(uint32_t e) { return (e >> 8) & 0x0F; }
inline uint32_t entryValue(uint32_t e) { return e >> 16; }
inline bool entryIsLiteral(uint32_t e) { return e >= kEntryOneLiteral; }
inline uint32_t entryLiteralCount(uint32_t e) { return e >> 30; }
// The first literal of a literal entry; the second, if any, is entryLiteral(e >> 8).
inline uint8_t entryLiteral(uint32_t e) { return static_cast<uint8_t>(e >> 8); }

// A symbol entry with kEntryCodeWithExtra is finished differently: bits 0..7 then hold the code and
// its extra bits together and bits 8..11 the code bits alone, so that a decoder consumes both with
// one shift and finds the extra value as (the low entryCodeBits bits) >> entryCodeBitsBelowExtra.
// The flag itself is cleared. Bits 12..13 of such an entry are clear too, except for an invalid
// distance code, whose value is 0 and whose shift of 16 or more then leaves no extra value either;
// a decoder may therefore shift by (e >> 8) without masking.
inline uint32_t entryCodeBitsBelowExtra(uint32_t e) { return (e >> 8) & 0x0F; }

// Adds the length of its code to a symbol's entry.
constexpr uint32_t finishEntry(uint32_t symbolEntry, uint32_t codeLength) {
  if (symbolEntry & kEntryCodeWithExtra) {
    const uint32_t extra = (symbolEntry >> 8) & 0x0F;
    return (symbolEntry & ~uint32_t(0x0F00 | kEntryCodeWithExtra)) | (codeLength << 8) | (codeLength + extra);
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
