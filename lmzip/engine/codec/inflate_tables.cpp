// Symbol tables of RFC 1951 (3.2.5) and the table building of the deflate decoders.
#include "lmzip/engine/codec/inflate_tables.h"

#include <algorithm>

#if LMZIP_INFLATE_X86
#include <immintrin.h>
#endif

namespace lmzip::engine::inflate {
namespace {

constexpr uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                      31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint16_t kDistBase[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                    33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                    1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t kDistExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                    6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Table entries of every symbol without its code length (see huffman_table.h).
struct SymbolEntries {
  uint32_t lit[288];
  uint32_t dist[32];
  uint32_t codeLen[19];
  explicit SymbolEntries(bool deflate64) {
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
    if (deflate64) {
      // Deflate64: symbol 285 is base 3 with 16 extra bits; distance codes 30 and 31 reach 64 KiB.
      lit[285] = makeEntry(3, 0, kEntryCodeWithExtra | kEntryLongLength);
      dist[30] = makeEntry(32769, 14, kEntryCodeWithExtra);
      dist[31] = makeEntry(49153, 14, kEntryCodeWithExtra);
    }
  }
};
const SymbolEntries kSymbols(false);
const SymbolEntries kSymbols64(true);

// The slots of a root table that the pairing walks in one vector step.
constexpr size_t kPairStep = 8;

// One slot of the pairing below.
inline uint32_t pairedEntry(uint32_t first, uint32_t second) {
  const uint32_t bits = (first & 0xFF) + (second & 0xFF);
  // Chosen by a mask, not a branch: whether a slot pairs follows no pattern a branch could learn.
  const uint32_t pair = uint32_t{entryIsLiteral(first)} & uint32_t{entryIsLiteral(second)} & uint32_t{bits <= kLitBits};
  const uint32_t both = kEntryTwoLiterals | ((second & 0xFF00) << 8) | (first & 0xFF00) | bits;
  return first ^ ((first ^ both) & (0u - pair));
}

void pairRootLiteralsScalar(uint32_t* lit) {
  for (size_t i = size_t(1) << kLitBits; i-- > 0;) lit[i] = pairedEntry(lit[i], lit[i >> (lit[i] & 0xFF)]);
}

#if LMZIP_INFLATE_X86
// Eight slots per step with a gather of their second entries, from the top down like the scalar
// loop. A slot's second entry lies at half its index or below: below the step for slots 8 and up,
// and for slots 0-7 gathered before the step's store.
__attribute__((target("avx2"))) void pairRootLiteralsAvx2(uint32_t* lit) {
  const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const __m256i lowByte = _mm256_set1_epi32(0xFF);
  const __m256i secondByte = _mm256_set1_epi32(0xFF00);
  const __m256i twoLiterals = _mm256_set1_epi32(static_cast<int>(kEntryTwoLiterals));
  const __m256i bitsLimit = _mm256_set1_epi32(kLitBits + 1);
  const __m256i zero = _mm256_setzero_si256();
  for (size_t base = (size_t(1) << kLitBits) - kPairStep;; base -= kPairStep) {
    __m256i* slots = reinterpret_cast<__m256i*>(lit + base);
    const __m256i first = _mm256_loadu_si256(slots);
    const __m256i firstBits = _mm256_and_si256(first, lowByte);
    // Shifts by 32 or more give 0, like the slot of a 0-bit index.
    const __m256i at = _mm256_srlv_epi32(_mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(base)), lanes), firstBits);
    const __m256i second = _mm256_i32gather_epi32(reinterpret_cast<const int*>(lit), at, 4);
    const __m256i bits = _mm256_add_epi32(firstBits, _mm256_and_si256(second, lowByte));
    // Literal entries are the only ones with bits 30-31 set; the sums stay far below 2^31.
    const __m256i bothLiterals = _mm256_and_si256(_mm256_cmpgt_epi32(_mm256_srli_epi32(first, 30), zero),
                                                  _mm256_cmpgt_epi32(_mm256_srli_epi32(second, 30), zero));
    const __m256i pair = _mm256_and_si256(bothLiterals, _mm256_cmpgt_epi32(bitsLimit, bits));
    const __m256i both =
        _mm256_or_si256(_mm256_or_si256(twoLiterals, _mm256_slli_epi32(_mm256_and_si256(second, secondByte), 8)),
                        _mm256_or_si256(_mm256_and_si256(first, secondByte), bits));
    _mm256_storeu_si256(slots, _mm256_blendv_epi8(first, both, pair));
    if (base == 0) break;
  }
}
#endif

}  // namespace

void pairRootLiterals(uint32_t* lit, bool vector) {
  static_assert((size_t(1) << kLitBits) % kPairStep == 0);
#if LMZIP_INFLATE_X86
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (vector && avx2) return pairRootLiteralsAvx2(lit);
#endif
  (void)vector;
  pairRootLiteralsScalar(lit);
}

bool pairingPays(const uint8_t* literalLengths, size_t output) {
  // The chance that a symbol starts a pair, from the code lengths (a code of length l stands for
  // a symbol seen with probability 2^-l): the sum of 2^-(la + lb) over the literal codes a, b with
  // la + lb <= kLitBits, here in units of 2^-2kLitBits. within[l] sums the literal codes of lengths
  // up to l, each as 2^(kLitBits - length). The chance is at most 1: short blocks need no count.
  if (output < kPairingPaysAt) return false;
  unsigned count[kLitBits + 1] = {};
  for (unsigned s = 0; s < 256; ++s) {
    if (literalLengths[s] != 0 && literalLengths[s] < kLitBits) ++count[literalLengths[s]];
  }
  uint64_t within[kLitBits + 1] = {};
  for (unsigned l = 1; l <= kLitBits; ++l) within[l] = within[l - 1] + (uint64_t{count[l]} << (kLitBits - l));
  uint64_t chance = 0;
  for (unsigned l = 1; l < kLitBits; ++l) chance += (uint64_t{count[l]} << (kLitBits - l)) * within[kLitBits - l];
  return chance * std::min<uint64_t>(output, uint64_t{1} << 30) >= (uint64_t{kPairingPaysAt} << (2 * kLitBits));
}

void BlockTables::loadFixed() {
  if (fixedLoaded) return;
  uint8_t fixed[288 + 32];
  std::fill(fixed, fixed + 144, 8);
  std::fill(fixed + 144, fixed + 256, 9);
  std::fill(fixed + 256, fixed + 280, 7);
  std::fill(fixed + 280, fixed + 288, 8);
  std::fill(fixed + 288, fixed + 320, 5);
  const SymbolEntries& symbols = deflate64 ? kSymbols64 : kSymbols;
  buildHuffmanTable(lit, kLitTableSize, kLitBits, fixed, 288, symbols.lit, false);
  buildHuffmanTable(dist, kDistTableSize, kDistBits, fixed + 288, 32, symbols.dist, false);
  fixedLoaded = true;  // the fixed literal codes (8 and 9 bits) never pair
  literalsPaired = false;
}

bool BlockTables::buildCodeLenTable(const uint8_t* codeLenLengths) {
  return buildHuffmanTable(codeLen, 1u << kCodeLenBits, kCodeLenBits, codeLenLengths, 19, kSymbols.codeLen, false);
}

DecodeStatus BlockTables::buildLitDist(unsigned hlit, unsigned hdist) {
  if (lens[256] == 0) return DecodeStatus::BadData;  // a block must be able to end
  const SymbolEntries& symbols = deflate64 ? kSymbols64 : kSymbols;
  if (!buildHuffmanTable(lit, kLitTableSize, kLitBits, lens, hlit, symbols.lit, false) ||
      !buildHuffmanTable(dist, kDistTableSize, kDistBits, lens + hlit, hdist, symbols.dist, false)) {
    return DecodeStatus::BadData;
  }
  literalsPaired = pairingOutputGuess != 0 && pairingPays(lens, pairingOutputGuess);
  if (literalsPaired) pairRootLiterals(lit);
  return DecodeStatus::Ok;
}

}  // namespace lmzip::engine::inflate
