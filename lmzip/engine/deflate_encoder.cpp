// The deflate encoder (RFC 1951): a 64 KB sliding window over the source, hash chains of 3-byte
// strings, a greedy parse for levels 1-3 and lazy evaluation for levels 4-9, blocks cut when the
// item buffers fill or when a block turns out to hold mostly literals that shrink well, and for each
// block the cheapest of a stored, a fixed-code and a dynamic-code block.
#include "lmzip/engine/deflate_encoder.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "lmzip/engine/deflate_bit_writer.h"
#include "lmzip/engine/deflate_trees.h"

namespace lmzip::engine {

using namespace deflate;

namespace {

constexpr unsigned kWSize = 32768;  // half of the window; also the largest distance representable
constexpr unsigned kWMask = kWSize - 1;
constexpr unsigned kWindowSize = 2 * kWSize;
constexpr unsigned kHashSize = 1u << 15;
constexpr unsigned kHashMask = kHashSize - 1;
constexpr unsigned kMinLookahead = kMaxMatch + kMinMatch + 1;  // 262
constexpr unsigned kMaxDist = kWSize - kMinLookahead;            // 32506
constexpr unsigned kTooFar = 4096;  // a 3-byte match further back than this rarely pays
constexpr unsigned kLitBufSize = 32768;
constexpr unsigned kDistBufSize = 32768;
constexpr unsigned kReadPiece = 32768;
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

// The hash of three bytes b0 b1 b2, given as b0 | b1 << 8 | b2 << 16 (higher bits ignored):
// ((b0 << 10) ^ (b1 << 5) ^ b2) & 0x7FFF, the value that the running hash ((h << 5) ^ next) & 0x7FFF
// reaches after those three bytes.
inline unsigned hashOf(uint32_t bytes) {
  return (((bytes & 0xFF) << 10) ^ (((bytes >> 8) & 0xFF) << 5) ^ ((bytes >> 16) & 0xFF)) & kHashMask;
}

// The three bytes at p and the one after them, first byte lowest.
inline uint32_t bytesAt(const uint8_t* p) {
  uint32_t v = load32(p);
  if constexpr (std::endian::native != std::endian::little) v = __builtin_bswap32(v);
  return v;
}

inline unsigned hash3(const uint8_t* p) { return hashOf(bytesAt(p)); }

}  // namespace

struct DeflateEncoder::State {
  // --- per write run: buffers -------------------------------------------------------------------
  uint8_t window[kWindowSize + kWindowPad];
  uint16_t prev[kWSize];    // chain link of each position, by position & kWMask; 0 ends a chain
  // Chain heads: the latest position of each hash (0 = none, so position 0 never matches). The
  // lazy levels keep pairs, head[2h] the latest and head[2h + 1] the one before it, which gives
  // prev2 below without a dependent memory access; the greedy levels use head[h] alone.
  uint16_t head[2 * kHashSize];
  // prev2[p] = prev[prev[p]], recorded when p is inserted (that link never changes while p is
  // within reach). The lazy levels walk their long chains two links per memory round trip.
  uint16_t prev2[kWSize];
  // The items of the current block: bits 0-7 the literal byte or the match length - 3, bits 8-23
  // the match distance (0 for a literal). One 32-bit word rather than byte and distance arrays:
  // byte stores may alias anything, which would keep the hot state out of registers.
  uint32_t itemBuf[kLitBufSize];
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
  InputReader* reader = nullptr;
  // The scalars the parse loops touch are size_t, a type that the 32-bit stores into the item and
  // frequency buffers cannot alias, so that they can stay in registers.
  size_t strstart = 0;    // current position in the window
  size_t lookahead = 0;   // bytes from strstart on that are valid
  size_t matchStart = 0;  // position of the match found by the last search
  long blockStart = 0;      // window position where the current block began; negative once slid out
  bool endOfInput = false;
  size_t items = 0;       // literals and matches of the current block
  size_t matches = 0;
  bool firstBlock = true;
  bool storedWhole = false;
  uint16_t internalAttributes = 0;

  void begin(int packLevel, InputReader& in, OutputWriter& out);
  void fillWindow();
  template <bool TwoStep>
  unsigned insert(size_t pos) {
    const uint32_t bytes = bytesAt(window + pos);
    const unsigned h = hashOf(bytes);
    if constexpr (TwoStep) {
      // The next position is nearly always inserted next: start fetching its chain head now.
      __builtin_prefetch(&head[2 * hashOf(bytes >> 8)]);
      const unsigned chainHead = head[2 * h];
      prev[pos & kWMask] = static_cast<uint16_t>(chainHead);
      prev2[pos & kWMask] = head[2 * h + 1];
      head[2 * h + 1] = static_cast<uint16_t>(chainHead);
      head[2 * h] = static_cast<uint16_t>(pos);
      return chainHead;
    } else {
      // Two positions ahead: fetch the chain head; one ahead: its head should have arrived, so
      // fetch the candidate's bytes and link that the next search starts with.
      __builtin_prefetch(&head[hash3(window + pos + 2)]);
      const unsigned nextHead = head[hashOf(bytes >> 8)];
      __builtin_prefetch(window + nextHead);
      __builtin_prefetch(&prev[nextHead & kWMask]);
      const unsigned chainHead = head[h];
      prev[pos & kWMask] = static_cast<uint16_t>(chainHead);
      head[h] = static_cast<uint16_t>(pos);
      return chainHead;
    }
  }
  template <bool TwoStep>
  unsigned longestMatch(unsigned candidate, unsigned bestLen);
  bool blockFull() {
    if ((items & 0xFFF) != 0) return items == kLitBufSize - 1 || matches == kDistBufSize;
    return blockFullCheck();
  }
  bool blockFullCheck();
  bool tallyLiteral(unsigned c) {
    itemBuf[items] = c;
    ++items;
    ++litFreq[c];
    return blockFull();
  }
  bool tallyMatch(unsigned dist, unsigned lengthMinus3) {
    itemBuf[items] = lengthMinus3 | dist << 8;
    ++items;
    ++matches;
    ++litFreq[kLiterals + 1 + kSymbols.lengthCode[lengthMinus3]];
    ++distFreq[distanceCode(dist)];
    return blockFull();
  }
  void deflateGreedy();
  template <bool TwoStep>
  void deflateLazy();
  void flushBlock(bool last);
  void classify();
  uint64_t buildDynamicTrees(int& litMax, int& distMax, int& bitLengthMax);
  void sendDynamicHeader(int litMax, int distMax, int bitLengthMax);
  void sendItems(const HuffCode* lit, const HuffCode* dist);
};

DeflateEncoder::DeflateEncoder() : state(std::make_unique<State>()) {}
DeflateEncoder::~DeflateEncoder() = default;

DeflateResult DeflateEncoder::deflate(int level, InputReader& in, OutputWriter& out) {
  State& s = *state;
  s.begin(level, in, out);
  if (s.params.lazy) {
    s.deflateLazy<true>();
  } else {
    s.deflateGreedy();
  }
  DeflateResult result;
  result.compressedSize = s.bits.bytesWritten();
  result.compressionMethod = s.storedWhole ? 0 : 8;
  result.internalAttributes = s.internalAttributes;
  result.flagBits = deflateFlagBits(s.level);
  return result;
}

void DeflateEncoder::State::begin(int packLevel, InputReader& in, OutputWriter& out) {
  level = std::clamp(packLevel, 1, kMaxPackLevel);
  params = deflateLevelParams(level);
  reader = &in;
  bits.begin(out);
  // A fresh window for every entry: bytes past the end of the input take part in match
  // comparisons (the result is cut to the lookahead), so they must not depend on earlier entries.
  std::memset(window, 0, sizeof window);
  std::memset(head, 0, sizeof head);
  std::memset(litFreq, 0, sizeof litFreq);
  std::memset(distFreq, 0, sizeof distFreq);
  strstart = 0;
  matchStart = 0;
  blockStart = 0;
  items = 0;
  matches = 0;
  firstBlock = true;
  storedWhole = false;
  internalAttributes = 0;
  endOfInput = false;
  lookahead = static_cast<unsigned>(reader->read(window, kReadPiece));
  if (lookahead == 0) {
    endOfInput = true;
  } else {
    while (lookahead < kMinLookahead && !endOfInput) fillWindow();
  }
}

void DeflateEncoder::State::fillWindow() {
  do {
    unsigned more = kWindowSize - lookahead - strstart;
    if (strstart >= kWSize + kMaxDist) {
      // Slide the upper half down. Chain positions in the lower half fall out of reach; they
      // become 0, the end of a chain.
      std::memcpy(window, window + kWSize, kWSize);
      matchStart -= kWSize;
      strstart -= kWSize;
      blockStart -= kWSize;
      for (auto& h : head) h = static_cast<uint16_t>(h >= kWSize ? h - kWSize : 0);
      for (auto& p : prev) p = static_cast<uint16_t>(p >= kWSize ? p - kWSize : 0);
      for (auto& p : prev2) p = static_cast<uint16_t>(p >= kWSize ? p - kWSize : 0);
      more += kWSize;
    }
    size_t n = reader->read(window + strstart + lookahead, std::min(more, kReadPiece));
    if (n == 0) {
      endOfInput = true;
    } else {
      lookahead += static_cast<unsigned>(n);
    }
  } while (lookahead < kMinLookahead && !endOfInput);
}

// Searches the hash chain from `candidate` for a match longer than `bestLen`. The match is written
// to matchStart; the result is its length (bestLen when none is longer), cut to the lookahead.
template <bool TwoStep>
__attribute__((always_inline)) inline unsigned DeflateEncoder::State::longestMatch(unsigned candidate, unsigned bestLen) {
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

// Whether the current block should end after the item just tallied (every 4096th item).
bool DeflateEncoder::State::blockFullCheck() {
  if (level > 2 && (items & 0xFFF) == 0) {
    // Every 4096 items: a block of mostly literals whose estimated size is already below half of
    // its input is closed early, so that the next block gets codes of its own.
    uint64_t outBits = static_cast<uint64_t>(items) * 8;
    for (int code = 0; code < kDistCodes; ++code) {
      outBits += static_cast<uint64_t>(distFreq[code]) * (5 + kSymbols.distExtra[code]);
    }
    uint64_t outBytes = outBits >> 3;
    uint64_t inBytes = static_cast<uint64_t>(static_cast<long>(strstart) - blockStart);
    if (matches < items / 2 && outBytes < inBytes / 2) return true;
  }
  return items == kLitBufSize - 1 || matches == kDistBufSize;
}

void DeflateEncoder::State::deflateGreedy() {
  const unsigned maxInsert = params.maxLazy;
  while (lookahead != 0) {
    unsigned chainHead = lookahead >= kMinMatch ? insert<false>(strstart) : 0;
    unsigned matchLength = 0;
    if (chainHead != 0 && strstart - chainHead <= kMaxDist) {
      matchLength = longestMatch<false>(chainHead, kMinMatch - 1);
    }
    bool flush;
    if (matchLength >= kMinMatch) {
      flush = tallyMatch(strstart - matchStart, matchLength - kMinMatch);
      lookahead -= matchLength;
      if (matchLength <= maxInsert) {
        // Short match: index every position it covers (the first one already is).
        for (unsigned n = matchLength - 1; n != 0; --n) insert<false>(++strstart);
        ++strstart;
      } else {
        // Long match: skip its positions; the hash restarts from the bytes behind it.
        strstart += matchLength;
      }
    } else {
      flush = tallyLiteral(window[strstart]);
      --lookahead;
      ++strstart;
    }
    if (flush) {
      flushBlock(false);
      blockStart = strstart;
    }
    while (lookahead < kMinLookahead && !endOfInput) fillWindow();
  }
  flushBlock(true);
}

template <bool TwoStep>
void DeflateEncoder::State::deflateLazy() {
  // The match found at the previous position is held back until the search at this position has
  // shown that it is not beaten by a longer one starting one byte later.
  const unsigned maxLazy = params.maxLazy;
  bool matchAvailable = false;
  unsigned matchLength = kMinMatch - 1;
  while (lookahead != 0) {
    unsigned chainHead = lookahead >= kMinMatch ? insert<TwoStep>(strstart) : 0;
    const unsigned prevLength = matchLength;
    const unsigned prevMatch = matchStart;
    matchLength = kMinMatch - 1;
    if (chainHead != 0 && prevLength < maxLazy && strstart - chainHead <= kMaxDist) {
      matchLength = longestMatch<TwoStep>(chainHead, prevLength);
      if (matchLength == kMinMatch && strstart - matchStart > kTooFar) matchLength = kMinMatch - 1;
    }
    if (prevLength >= kMinMatch && matchLength <= prevLength) {
      bool flush = tallyMatch(strstart - 1 - prevMatch, prevLength - kMinMatch);
      // The match began at strstart - 1; strstart and strstart - 1 are indexed already.
      lookahead -= prevLength - 1;
      for (unsigned n = prevLength - 2; n != 0; --n) insert<TwoStep>(++strstart);
      matchAvailable = false;
      matchLength = kMinMatch - 1;
      ++strstart;
      if (flush) {
        flushBlock(false);
        blockStart = strstart;
      }
    } else if (matchAvailable) {
      if (tallyLiteral(window[strstart - 1])) {
        flushBlock(false);
        blockStart = strstart;
      }
      ++strstart;
      --lookahead;
    } else {
      matchAvailable = true;
      ++strstart;
      --lookahead;
    }
    while (lookahead < kMinLookahead && !endOfInput) fillWindow();
  }
  if (matchAvailable) tallyLiteral(window[strstart - 1]);
  flushBlock(true);
}

// Text when bytes 7..127 outnumber the others (0..6, 128..255) at least four to one.
void DeflateEncoder::State::classify() {
  uint64_t binary = 0;
  uint64_t text = 0;
  for (int c = 0; c < 7; ++c) binary += litFreq[c];
  for (int c = 7; c < 128; ++c) text += litFreq[c];
  for (int c = 128; c < kLiterals; ++c) binary += litFreq[c];
  internalAttributes = binary <= text / 4 ? 1 : 0;
}

// Builds the three trees of a dynamic block and returns its size in bits without the 3-bit block
// header. The highest used symbol of each alphabet comes back through the arguments.
uint64_t DeflateEncoder::State::buildDynamicTrees(int& litMax, int& distMax, int& bitLengthMax) {
  litMax = treeBuilder.build(litFreq, kLitCodes, kMaxBits, litLengths);
  distMax = treeBuilder.build(distFreq, kDistCodes, kMaxBits, distLengths);
  std::memset(bitLengthFreq, 0, sizeof bitLengthFreq);
  auto count = [this](int symbol, unsigned, unsigned) { ++bitLengthFreq[symbol]; };
  forEachLengthRun(litLengths, litMax, count);
  forEachLengthRun(distLengths, distMax, count);
  treeBuilder.build(bitLengthFreq, kBitLengthCodes, kMaxBitLengthBits, bitLengthLengths);
  // The header lists code-length code lengths in kSymbols.bitLengthOrder, at least four of them;
  // trailing zero lengths are left out.
  bitLengthMax = kBitLengthCodes - 1;
  while (bitLengthMax >= 3 && bitLengthLengths[kSymbols.bitLengthOrder[bitLengthMax]] == 0) {
    --bitLengthMax;
  }
  uint64_t size = 5 + 5 + 4 + 3 * static_cast<uint64_t>(bitLengthMax + 1);
  for (int n = 0; n < kBitLengthCodes; ++n) {
    size += static_cast<uint64_t>(bitLengthFreq[n]) * (bitLengthLengths[n] + kSymbols.bitLengthExtra[n]);
  }
  for (int n = 0; n <= kLiterals; ++n) size += static_cast<uint64_t>(litFreq[n]) * litLengths[n];
  for (int code = 0; code < kLengthCodes; ++code) {
    size += static_cast<uint64_t>(litFreq[kLiterals + 1 + code]) *
            (litLengths[kLiterals + 1 + code] + kSymbols.lengthExtra[code]);
  }
  for (int code = 0; code < kDistCodes; ++code) {
    size += static_cast<uint64_t>(distFreq[code]) * (distLengths[code] + kSymbols.distExtra[code]);
  }
  return size;
}

void DeflateEncoder::State::sendDynamicHeader(int litMax, int distMax, int bitLengthMax) {
  bits.putBits(static_cast<unsigned>(litMax + 1 - 257), 5);
  bits.putBits(static_cast<unsigned>(distMax + 1 - 1), 5);
  bits.putBits(static_cast<unsigned>(bitLengthMax + 1 - 4), 4);
  bits.flushBits();
  for (int rank = 0; rank <= bitLengthMax; ++rank) {
    bits.putBits(bitLengthLengths[kSymbols.bitLengthOrder[rank]], 3);
    bits.flushBits();
  }
  auto send = [this](int symbol, unsigned extra, unsigned extraBits) {
    bits.putBits(bitLengthCodes[symbol].bits, bitLengthCodes[symbol].length);
    bits.putBits(extra, extraBits);
    bits.flushBits();
  };
  forEachLengthRun(litLengths, litMax, send);
  forEachLengthRun(distLengths, distMax, send);
}

void DeflateEncoder::State::sendItems(const HuffCode* lit, const HuffCode* dist) {
  // Each match length's code with its extra bits behind it, as one bit string.
  uint32_t lengthBits[kMaxMatch - kMinMatch + 1];
  uint8_t lengthCount[kMaxMatch - kMinMatch + 1];
  for (unsigned n = 0; n <= kMaxMatch - kMinMatch; ++n) {
    unsigned lc = kSymbols.lengthCode[n];
    const HuffCode& code = lit[kLiterals + 1 + lc];
    lengthBits[n] = code.bits | (n - kSymbols.baseLength[lc]) << code.length;
    lengthCount[n] = static_cast<uint8_t>(code.length + kSymbols.lengthExtra[lc]);
  }
  BitWriter::Local out = bits.local();
  for (unsigned i = 0; i < items; ++i) {
    const uint32_t item = itemBuf[i];
    const unsigned d = item >> 8;
    const unsigned c = item & 0xFF;
    if (d == 0) {
      BitWriter::put(out, lit[c].bits, lit[c].length);
    } else {
      BitWriter::put(out, lengthBits[c], lengthCount[c]);
      const unsigned dc = distanceCode(d);
      BitWriter::put(out, dist[dc].bits | ((d - 1) - kSymbols.baseDist[dc]) << dist[dc].length,
                     dist[dc].length + kSymbols.distExtra[dc]);
    }
    bits.flush(out);
  }
  BitWriter::put(out, lit[kEndBlock].bits, lit[kEndBlock].length);
  bits.flush(out);
  bits.commit(out);
}

void DeflateEncoder::State::flushBlock(bool last) {
  const uint64_t storedLength = static_cast<uint64_t>(static_cast<long>(strstart) - blockStart);
  // The block's bytes are needed for a stored block; they are gone once the window slid past them.
  const uint8_t* blockBytes = blockStart >= 0 ? window + blockStart : nullptr;
  litFreq[kEndBlock] = 1;
  if (firstBlock) {
    classify();
    firstBlock = false;
  }
  int litMax = 0;
  int distMax = 0;
  int bitLengthMax = 0;
  const uint64_t dynamicBits = buildDynamicTrees(litMax, distMax, bitLengthMax);
  const FixedCodes& fixed = fixedCodes();
  uint64_t fixedBits = 0;
  for (int n = 0; n <= kLiterals; ++n) fixedBits += static_cast<uint64_t>(litFreq[n]) * fixed.litLengths[n];
  for (int code = 0; code < kLengthCodes; ++code) {
    fixedBits += static_cast<uint64_t>(litFreq[kLiterals + 1 + code]) *
                 (fixed.litLengths[kLiterals + 1 + code] + kSymbols.lengthExtra[code]);
  }
  for (int code = 0; code < kDistCodes; ++code) {
    fixedBits += static_cast<uint64_t>(distFreq[code]) * (fixed.distLengths[code] + kSymbols.distExtra[code]);
  }
  const uint64_t fixedBytes = (fixedBits + 3 + 7) >> 3;
  uint64_t optimalBytes = (dynamicBits + 3 + 7) >> 3;
  if (fixedBytes <= optimalBytes) optimalBytes = fixedBytes;
  const unsigned lastBit = last ? 1 : 0;

  if (storedLength <= optimalBytes && last && bits.empty() && blockBytes != nullptr) {
    // The whole entry is this one block and deflating cannot shrink it: keep the bytes as they are
    // and let the entry be stored.
    bits.putBytes(blockBytes, storedLength);
    storedWhole = true;
  } else if (storedLength + 4 <= optimalBytes && blockBytes != nullptr && storedLength <= 0xFFFF) {
    bits.putBits((kStoredBlock << 1) | lastBit, 3);
    bits.alignToByte();
    bits.putBits(storedLength, 16);
    bits.putBits(~storedLength & 0xFFFF, 16);
    bits.flushBits();
    bits.putBytes(blockBytes, storedLength);
  } else if (fixedBytes == optimalBytes) {
    bits.putBits((kFixedBlock << 1) | lastBit, 3);
    sendItems(fixed.lit.data(), fixed.dist.data());
  } else {
    bits.putBits((kDynamicBlock << 1) | lastBit, 3);
    assignCodes(litLengths, kLitCodes, litCodes);
    assignCodes(distLengths, kDistCodes, distCodes);
    assignCodes(bitLengthLengths, kBitLengthCodes, bitLengthCodes);
    sendDynamicHeader(litMax, distMax, bitLengthMax);
    sendItems(litCodes, distCodes);
  }
  std::memset(litFreq, 0, sizeof litFreq);
  std::memset(distFreq, 0, sizeof distFreq);
  items = 0;
  matches = 0;
  if (last) {
    bits.alignToByte();
    bits.drain();
  }
}

}  // namespace lmzip::engine
