// Internal to the deflate decoders (inflate.cpp streams, inflate_buffer.cpp decodes whole buffers):
// the symbol tables of RFC 1951, the decode tables of one block and the block header reader that
// both decoders share. The header reader is a template over the decoder's bit input, which offers
//   DecodeStatus need(unsigned n);  // at least n bits buffered (zeros past the end count as overrun)
//   uint32_t take(unsigned n);      // consumes n bits
//   uint64_t peek() const;          // the buffered bits, next bit lowest
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "lmzip/engine/codec/decode_status.h"
#include "lmzip/engine/codec/huffman_table.h"

// The decoders' code paths for x86-64 processor features (BMI2, AVX2): built with target
// attributes under GCC and Clang, chosen at run time.
#if defined(__x86_64__) && defined(__GNUC__)
#define LMZIP_INFLATE_X86 1
#else
#define LMZIP_INFLATE_X86 0
#endif

namespace lmzip::engine::inflate {

constexpr unsigned kLitBits = 11;
constexpr unsigned kDistBits = 8;
constexpr unsigned kCodeLenBits = 7;
constexpr size_t kLitTableSize = (1u << kLitBits) + 1024;   // 2342 suffice for 288 codes of <= 15 bits
constexpr size_t kDistTableSize = (1u << kDistBits) + 256;  // 402 suffice for 32 codes
constexpr size_t kHistory = 32768;
constexpr size_t kMaxMatch = 258;
constexpr unsigned kMaxOverrun = 8;  // zero bytes fed in past the end before the input counts as truncated

// Deflate64's length symbol 285 (base 3): 16 extra bits follow its code, more than an entry's extra
// bits field holds, so its entry carries this flag (bit 15, unused otherwise) instead.
constexpr uint32_t kEntryLongLength = 0x8000;

inline uint64_t lowBits(uint64_t v, unsigned n) { return v & ((uint64_t(1) << n) - 1); }

// A root entry of the literal/length table may hold two literals (see huffman_table.h) when the
// index bits left after the first code hold the whole code of a second literal: bits 8..15 are the
// first literal, 16..23 the second, and bits 0..7 the two code lengths together. A decoder writes
// both bytes with one 16-bit store and advances by the count (the second byte of a single literal
// is written over later).
//
// pairRootLiterals turns the root entries of single literals in a literal/length table into such
// entries (the second code is the entry at index i >> first code length). With `vector` the widest
// way the processor offers (AVX2 gathers, checked at run time), else one slot at a time; both give
// the same table, which the tests hold them to.
void pairRootLiterals(uint32_t* lit, bool vector = true);

// Whether building two-literal entries for a block with these 256 literal code lengths pays off,
// the block expected to give about `output` bytes. The entries save a table look-up for every
// pair of literals decoded at once; building them costs as much as decoding a few thousand
// symbols, whatever the block. On short blocks (an encoder with little memory cuts them every 128
// symbols) and on codes whose literals hardly ever pair (poorly compressible data), they do not
// pay. The chance that a symbol starts a pair times the output must reach kPairingPaysAt (set
// by measurement; the output stands in for the symbol count, which is not known beforehand).
constexpr unsigned kPairingPaysAt = 2048;
bool pairingPays(const uint8_t* literalLengths, size_t output);

// Decode tables of the current block (fixed or dynamic codes).
struct BlockTables {
  uint32_t lit[kLitTableSize];
  uint32_t dist[kDistTableSize];
  uint32_t codeLen[1u << kCodeLenBits];
  uint8_t lens[288 + 32];
  bool fixedLoaded = false;
  // The output expected of the coming block, for the choice of two-literal entries (the
  // whole-buffer decoder sets it; 0 never pairs).
  size_t pairingOutputGuess = 0;
  // Whether the current literal/length table went through pairRootLiterals.
  bool literalsPaired = false;
  // Deflate64 symbols (64 KiB distances with codes 30 and 31, symbol 285 a long length) instead of
  // deflate's; the streaming decoder sets it per format.
  bool deflate64 = false;

  // Loads the fixed codes of block type 1 unless they are loaded already.
  void loadFixed();
  // Reads the header of a dynamic block (after its 3 type bits) and builds its tables.
  template <class Bits>
  DecodeStatus readDynamicHeader(Bits& bits);

 private:
  // Both false/BadData on an invalid code.
  bool buildCodeLenTable(const uint8_t* codeLenLengths);
  DecodeStatus buildLitDist(unsigned hlit, unsigned hdist);
};

// Order in which the code length code lengths are stored (RFC 1951, 3.2.7).
constexpr uint8_t kCodeLenOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

template <class Bits>
DecodeStatus BlockTables::readDynamicHeader(Bits& bits) {
  fixedLoaded = false;
  if (DecodeStatus s = bits.need(14); s != DecodeStatus::Ok) return s;
  const unsigned hlit = bits.take(5) + 257;
  const unsigned hdist = bits.take(5) + 1;
  const unsigned hclen = bits.take(4) + 4;
  if (hlit > 286 || hdist > (deflate64 ? 32u : 30u)) return DecodeStatus::BadData;
  uint8_t clLens[19] = {};
  for (unsigned i = 0; i < hclen; ++i) {
    if (DecodeStatus s = bits.need(3); s != DecodeStatus::Ok) return s;
    clLens[kCodeLenOrder[i]] = static_cast<uint8_t>(bits.take(3));
  }
  if (!buildCodeLenTable(clLens)) return DecodeStatus::BadData;
  const unsigned total = hlit + hdist;
  unsigned i = 0;
  while (i < total) {
    if (DecodeStatus s = bits.need(7 + 7); s != DecodeStatus::Ok) return s;
    const uint32_t e = codeLen[lowBits(bits.peek(), kCodeLenBits)];
    if (e & kEntryInvalid) return DecodeStatus::BadData;
    bits.take(entryCodeBits(e));
    const unsigned sym = entryValue(e);
    if (sym < 16) {
      lens[i++] = static_cast<uint8_t>(sym);
      continue;
    }
    unsigned repeat;
    uint8_t value = 0;
    if (sym == 16) {
      if (i == 0) return DecodeStatus::BadData;
      value = lens[i - 1];
      repeat = 3 + bits.take(2);
    } else if (sym == 17) {
      repeat = 3 + bits.take(3);
    } else {
      repeat = 11 + bits.take(7);
    }
    if (repeat > total - i) return DecodeStatus::BadData;
    std::fill(lens + i, lens + i + repeat, value);
    i += repeat;
  }
  return buildLitDist(hlit, hdist);
}

// Decodes the blocks of a stream up to and including the final one. `decoder` offers
// storedBlock() and huffmanBlock(), both DecodeStatus, and reads through `bits`; the tables are
// loaded here. Returns at the first failure.
template <class Decoder, class Bits>
DecodeStatus decodeBlocks(Decoder& decoder, Bits& bits, BlockTables& tables) {
  bool final = false;
  while (!final) {
    if (DecodeStatus s = bits.need(3); s != DecodeStatus::Ok) return s;
    final = bits.take(1) != 0;
    DecodeStatus s;
    switch (bits.take(2)) {
      case 0:
        s = decoder.storedBlock();
        break;
      case 1:
        tables.loadFixed();
        s = decoder.huffmanBlock();
        break;
      case 2:
        s = tables.readDynamicHeader(bits);
        if (s == DecodeStatus::Ok) s = decoder.huffmanBlock();
        break;
      default:
        s = DecodeStatus::BadData;
    }
    if (s != DecodeStatus::Ok) return s;
  }
  return DecodeStatus::Ok;
}

}  // namespace lmzip::engine::inflate
