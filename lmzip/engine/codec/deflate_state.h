// Internal to the deflate encoder: the encoder state shared by its parts (window and hash chains,
// parse, block output), the window constants and small load helpers. Not for other engine code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "lmzip/engine/codec/deflate_bit_writer.h"
#include "lmzip/engine/codec/deflate_encoder.h"
#include "lmzip/engine/codec/deflate_trees.h"

namespace lmzip::engine {
namespace deflate {

constexpr unsigned kWSize = 32768;  // half of the window; also the largest distance representable
constexpr unsigned kWMask = kWSize - 1;
constexpr unsigned kWindowSize = 2 * kWSize;
constexpr unsigned kHashBits = 15;
constexpr unsigned kHashSize = 1u << kHashBits;
constexpr unsigned kHashMask = kHashSize - 1;
constexpr unsigned kHash3Bits = 14;
constexpr unsigned kHash3Size = 1u << kHash3Bits;
constexpr unsigned kMinLookahead = kMaxMatch + kMinMatch + 1;  // 262
constexpr unsigned kMaxDist = kWSize - kMinLookahead;          // 32506
constexpr unsigned kTooFar = 4096;                             // a 3-byte match further back than this rarely pays
constexpr unsigned kLitBufSize = 32768;
constexpr unsigned kDistBufSize = 32768;
constexpr unsigned kReadPiece = 32768;
// Block splitting: every kSplitCheckItems items the symbols of the latest ones are compared with
// those of the block so far, by kSplitClasses classes (literals by their top three bits, short
// and long matches).
constexpr unsigned kSplitCheckItems = 512;
constexpr unsigned kSplitClasses = 10;
// A block is split only after this many items, when the distance between the two distributions
// (0 = same, 2 = disjoint) exceeds kSplitDistance1024 / 1024. Both tuned on the sample corpus.
constexpr unsigned kSplitMinItems = 4096;
constexpr uint64_t kSplitDistance1024 = 400;
// Matches are measured eight bytes at a time up to 258 bytes past a position that can reach the
// window's last byte; the zero padding behind the window keeps those reads inside the buffer.
constexpr unsigned kWindowPad = kMaxMatch + 2 * 8;

constexpr int kStoredBlock = 0;
constexpr int kFixedBlock = 1;
constexpr int kDynamicBlock = 2;

inline uint32_t load32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline uint64_t load64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

}  // namespace deflate

using namespace deflate;

struct DeflateEncoder::State {
  // --- per write run: buffers -------------------------------------------------------------------
  uint8_t window[kWindowSize + kWindowPad];
  uint16_t prev[kWSize];  // chain link of each position, by position & kWMask; 0 ends a chain
  // Chain heads: the latest position of each hash (0 = none, so position 0 never matches). The
  // hash-table parse and the lazy levels keep pairs, head[2h] the latest and head[2h + 1] the one before it, which
  // gives prev2 below without a dependent memory access; the greedy levels use head[h] alone.
  uint16_t head[2 * kHashSize];
  // prev2[p] = prev[prev[p]], recorded when p is inserted (that link never changes while p is
  // within reach). The lazy levels walk their long chains two links per memory round trip.
  uint16_t prev2[kWSize];
  // The lazy levels' 3-byte strings: the latest position of each hash of three bytes (0 = none),
  // one per hash and no chains. The chains above link 4-byte strings; a 3-byte match is looked for
  // here only when they give nothing, and only near (kTooFar), where it pays.
  uint16_t head3[kHash3Size];
  // The items of the current block: bits 0-7 the literal byte or the match length - 3, bits 8-23
  // the match distance (0 for a literal), bits 24-28 the distance code (found when tallied, used
  // again for output). One 32-bit word rather than byte and distance arrays: byte stores may alias
  // anything, which would keep the hot state out of registers.
  uint32_t itemBuf[kLitBufSize + 1];  // one more for the stand-in behind the last item
  uint32_t litFreq[kLitCodes];
  uint32_t distFreq[kDistCodes];
  uint32_t bitLengthFreq[kBitLengthCodes];
  uint8_t litLengths[kLitCodes];
  uint8_t distLengths[kDistCodes];
  uint8_t bitLengthLengths[kBitLengthCodes];
  HuffCode litCodes[kLitCodes];
  HuffCode distCodes[kDistCodes];
  HuffCode bitLengthCodes[kBitLengthCodes];
  TreeBuilder treeBuilder;
  BitWriter bits;

  // --- per entry ------------------------------------------------------------------------------------
  DeflateLevelParams params{};
  int level = 6;
  ByteSource* reader = nullptr;
  // The scalars the parse loops touch are size_t, a type that the 32-bit stores into the item and
  // frequency buffers cannot alias, so that they can stay in registers.
  size_t strstart = 0;    // current position in the window
  size_t lookahead = 0;   // bytes from strstart on that are valid
  size_t matchStart = 0;  // position of the match found by the last search
  size_t candidate3 = 0;  // head3's entry for strstart before strstart was inserted
  long blockStart = 0;    // window position where the current block began; negative once slid out
  bool endOfInput = false;
  bool sourceFailed = false;  // the source reported a failure; the input ended there
  size_t items = 0;           // literals and matches of the current block
  size_t matches = 0;
  bool firstBlock = true;
  bool storedWhole = false;
  bool mayStoreWhole = true;  // the entry may become stored (its method not written yet)
  bool finalBlock = true;     // the stream's last block ends the deflate stream (not a chunk before others)
  uint16_t internalAttributes = 0;

  void begin(int packLevel, ByteSource& in, ByteSink& out, const DeflateChunk& chunk);
  // Enters the chunk dictionary's positions below `end` into the level's tables.
  void indexDictionary(size_t end);
  // Parses the input with the level's parse and writes its blocks.
  DeflateResult run();
  // Reads up to `size` bytes at `to`; a failure of the source counts as the end of the input.
  size_t readInput(uint8_t* to, size_t size);
  void fillWindow();
  // Enters `pos` into the hash chains and returns the chain's previous head; `Inside`: a position
  // inside a match, which is not searched.
  template <bool TwoStep, bool Inside = false>
  unsigned insert(size_t pos);
  template <bool TwoStep>
  unsigned longestMatch(unsigned candidate, unsigned bestLen);
  unsigned shortMatch();
  // Symbol classes of the block's items up to splitCheckedItems, for the split decision.
  uint32_t splitClassCount[kSplitClasses];
  size_t splitCheckedItems = 0;
  bool blockFull() {
    if ((items & (kSplitCheckItems - 1)) != 0) return items == kLitBufSize - 1 || matches == kDistBufSize;
    return blockFullCheck();
  }
  bool blockFullCheck();
  bool symbolsChanged();
  bool tallyLiteral(unsigned c) {
    itemBuf[items] = c;
    ++items;
    ++litFreq[c];
    return blockFull();
  }
  // The match as item `at`, without the block check (the caller knows it is not due).
  void recordMatch(size_t at, unsigned dist, unsigned lengthMinus3) {
    const unsigned distCode = distanceCode(dist);
    itemBuf[at] = lengthMinus3 | dist << 8 | distCode << 24;
    ++matches;
    ++litFreq[kLiterals + 1 + kSymbols.lengthCode[lengthMinus3]];
    ++distFreq[distCode];
  }
  bool tallyMatch(unsigned dist, unsigned lengthMinus3) {
    recordMatch(items, dist, lengthMinus3);
    ++items;
    return blockFull();
  }
  // Tallies the `count` bytes from strstart on as literals, unsearched and not indexed, or fewer
  // when the block fills first (the block is then written).
  void skipLiterals(size_t count);
  // The greedy parses' match of matchLength at strstart; positions inside it go to `index` when it
  // is at most maxInsert long. True when the block is full.
  template <typename Index>
  bool matchStep(unsigned matchLength, unsigned maxInsert, size_t& misses, Index index);
  // The greedy parses' literal at strstart (one more miss); true when the block is full.
  bool literalStep(size_t& misses);
  // The end of a greedy step: the full block written, or incompressible bytes stepped over; then
  // the window refilled.
  void endGreedyStep(bool flush, size_t misses);
  void deflateFast();
  void deflateGreedy();
  // ByCost: the later of two matches wins by its length and distance weighed together (see there).
  template <bool ByCost>
  void deflateLazy();
  void flushBlock(bool last);
  void classify();
  uint64_t buildDynamicTrees(int& litMax, int& distMax, int& bitLengthMax);
  void sendDynamicHeader(int litMax, int distMax, int bitLengthMax);
  void sendItems(const HuffCode* lit, const HuffCode* dist);
};

}  // namespace lmzip::engine
