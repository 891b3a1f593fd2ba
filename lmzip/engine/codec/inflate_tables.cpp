// Symbol tables of RFC 1951 (3.2.5) and the table building of the deflate decoders.
#include "lmzip/engine/codec/inflate_tables.h"

namespace lmzip::engine::inflate {
namespace {

constexpr uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                      31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint16_t kDistBase[30] = {1,    2,    3,    4,    5,    7,     9,     13,    17,  25,
                                    33,   49,   65,   97,   129,  193,   257,   385,   513, 769,
                                    1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t kDistExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                    6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Table entries of every symbol without its code length (see huffman_table.h).
struct SymbolEntries {
  uint32_t lit[288];
  uint32_t dist[32];
  uint32_t codeLen[19];
  SymbolEntries() {
    for (unsigned s = 0; s < 256; ++s) lit[s] = makeLiteralEntry(s);
    lit[256] = makeEntry(0, 0, kEntryEndOfBlock);
    for (unsigned s = 257; s < 286; ++s) {
      lit[s] = makeEntry(kLengthBase[s - 257], kLengthExtra[s - 257], kEntryCodeWithExtra);
    }
    lit[286] = lit[287] = kEntryInvalid;
    for (unsigned s = 0; s < 30; ++s) dist[s] = makeEntry(kDistBase[s], kDistExtra[s], kEntryCodeWithExtra);
    // The unused distance codes decode as distance 0, which the decoders' distance check rejects
    // even where they do not test the invalid flag.
    dist[30] = dist[31] = kEntryInvalid | kEntryCodeWithExtra;
    for (unsigned s = 0; s < 19; ++s) codeLen[s] = makeEntry(s, 0, 0);
  }
};
const SymbolEntries kSymbols;

// Turns the root entries of single literals into two-literal entries where the index bits left
// after the first code start with the whole code of a second literal. The entry of those left bits
// is the one at index (i >> first code length), a lower index: walking down from the top, it is
// still a single-literal entry when read.
void pairRootLiterals(uint32_t* lit) {
  for (size_t i = size_t(1) << kLitBits; i-- > 0;) {
    const uint32_t first = lit[i];
    const uint32_t firstBits = first & 0xFF;
    const uint32_t second = lit[i >> firstBits];
    const uint32_t bits = firstBits + (second & 0xFF);
    // Chosen by a mask, not a branch: whether a slot pairs follows no pattern a branch could learn.
    const uint32_t pair = static_cast<uint32_t>(entryIsLiteral(first) & entryIsLiteral(second) & (bits <= kLitBits));
    const uint32_t both = kEntryTwoLiterals | ((second & 0xFF00) << 8) | (first & 0xFF00) | bits;
    lit[i] = first ^ ((first ^ both) & (0u - pair));
  }
}

}  // namespace

void BlockTables::loadFixed() {
  if (fixedLoaded) return;
  uint8_t fixed[288 + 32];
  std::fill(fixed, fixed + 144, 8);
  std::fill(fixed + 144, fixed + 256, 9);
  std::fill(fixed + 256, fixed + 280, 7);
  std::fill(fixed + 280, fixed + 288, 8);
  std::fill(fixed + 288, fixed + 320, 5);
  buildHuffmanTable(lit, kLitTableSize, kLitBits, fixed, 288, kSymbols.lit, false);
  buildHuffmanTable(dist, kDistTableSize, kDistBits, fixed + 288, 32, kSymbols.dist, false);
  fixedLoaded = true;  // the fixed literal codes (8 and 9 bits) never pair
}

bool BlockTables::buildCodeLenTable(const uint8_t* codeLenLengths) {
  return buildHuffmanTable(codeLen, 1u << kCodeLenBits, kCodeLenBits, codeLenLengths, 19, kSymbols.codeLen, false);
}

DecodeStatus BlockTables::buildLitDist(unsigned hlit, unsigned hdist) {
  if (lens[256] == 0) return DecodeStatus::BadData;  // a block must be able to end
  if (!buildHuffmanTable(lit, kLitTableSize, kLitBits, lens, hlit, kSymbols.lit, false) ||
      !buildHuffmanTable(dist, kDistTableSize, kDistBits, lens + hlit, hdist, kSymbols.dist, false)) {
    return DecodeStatus::BadData;
  }
  if (pairLiterals) {
    // Pairs need two literal codes within kLitBits: none when the shortest is too long (poorly
    // compressible data). Unused literals (length 0) wrap to 255 here.
    uint8_t shortestLess1 = 255;
    for (unsigned s = 0; s < 256; ++s) shortestLess1 = std::min<uint8_t>(shortestLess1, static_cast<uint8_t>(lens[s] - 1));
    if (2 * (shortestLess1 + 1u) <= kLitBits) pairRootLiterals(lit);
  }
  return DecodeStatus::Ok;
}

}  // namespace lmzip::engine::inflate
