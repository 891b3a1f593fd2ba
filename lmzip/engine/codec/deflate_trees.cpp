// Huffman code construction for the deflate encoder (RFC 1951, 3.2.2, 3.2.5 to 3.2.7).
#include "lmzip/engine/codec/deflate_trees.h"

#include <algorithm>

#include "lmzip/engine/codec/bit_reverse.h"

namespace lmzip::engine::deflate {
namespace {

constexpr SymbolTables makeSymbolTables() {
  SymbolTables t{};
  constexpr uint8_t lengthExtra[kLengthCodes] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
  constexpr uint8_t distExtra[kDistCodes] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                             6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
  constexpr uint8_t order[kBitLengthCodes] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
  int length = 0;
  for (int code = 0; code < kLengthCodes - 1; ++code) {
    t.lengthExtra[code] = lengthExtra[code];
    t.baseLength[code] = static_cast<uint16_t>(length);
    for (int n = 0; n < (1 << lengthExtra[code]); ++n) t.lengthCode[length++] = static_cast<uint8_t>(code);
  }
  // Length 258 has a code of its own; 227 + 31 would otherwise reach it through code 27.
  t.lengthExtra[kLengthCodes - 1] = 0;
  t.baseLength[kLengthCodes - 1] = kMaxMatch - kMinMatch;
  t.lengthCode[kMaxMatch - kMinMatch] = kLengthCodes - 1;

  // distCode[d] for d = distance - 1 < 256; distCode[256 + (d >> 7)] for larger ones.
  int dist = 0;
  for (int code = 0; code < kDistCodes; ++code) {
    t.distExtra[code] = distExtra[code];
    t.baseDist[code] = static_cast<uint16_t>(dist);
    for (int n = 0; n < (1 << distExtra[code]); ++n, ++dist) {
      if (dist < 256) {
        t.distCode[dist] = static_cast<uint8_t>(code);
      } else if ((dist & 127) == 0) {
        t.distCode[256 + (dist >> 7)] = static_cast<uint8_t>(code);
      }
    }
  }
  for (int i = 0; i < kBitLengthCodes; ++i) {
    t.bitLengthOrder[i] = order[i];
    t.bitLengthExtra[i] = i == kRepeatPrevious ? 2 : i == kRepeatZero3 ? 3 : i == kRepeatZero11 ? 7 : 0;
  }
  return t;
}

FixedCodes makeFixedCodes() {
  FixedCodes f{};
  for (int n = 0; n < kFixedLitCodes; ++n) {
    f.litLengths[n] = n < 144 ? 8 : n < 256 ? 9 : n < 280 ? 7 : 8;
  }
  f.distLengths.fill(5);
  assignCodes(f.litLengths.data(), kFixedLitCodes, f.lit.data());
  assignCodes(f.distLengths.data(), kDistCodes, f.dist.data());
  return f;
}

}  // namespace

constinit const SymbolTables kSymbols = makeSymbolTables();

const FixedCodes& fixedCodes() {
  static const FixedCodes codes = makeFixedCodes();
  return codes;
}

void assignCodes(const uint8_t* lengths, int count, HuffCode* codes) {
  unsigned lengthCount[kMaxBits + 1] = {};
  for (int n = 0; n < count; ++n) ++lengthCount[lengths[n]];
  lengthCount[0] = 0;
  unsigned nextCode[kMaxBits + 1] = {};
  unsigned code = 0;
  for (int bits = 1; bits <= kMaxBits; ++bits) {
    code = (code + lengthCount[bits - 1]) << 1;
    nextCode[bits] = code;
  }
  for (int n = 0; n < count; ++n) {
    int length = lengths[n];
    codes[n].length = static_cast<uint8_t>(length);
    codes[n].bits =
        length == 0 ? 0 : static_cast<uint16_t>(reverseBits(nextCode[length]++, static_cast<unsigned>(length)));
  }
}

// A radix sort, least significant byte first, over the frequency bytes in use: stable, so that
// leaves of equal frequency keep the ascending symbol order they were gathered in, which is the
// order of the whole key. Block frequencies take two passes, a few hundred keys each, where a
// comparison sort costs several times more.
void TreeBuilder::sortByFrequency(int leaves) {
  uint64_t allBits = 0;
  for (int n = 0; n < leaves; ++n) allBits |= leafKey[n];
  uint64_t* from = leafKey;
  uint64_t* to = sortScratch;
  for (unsigned shift = 16; shift < 64 && (allBits >> shift) != 0; shift += 8) {
    unsigned start[257] = {};
    for (int n = 0; n < leaves; ++n) ++start[((from[n] >> shift) & 0xFF) + 1];
    for (unsigned d = 1; d < 257; ++d) start[d] += start[d - 1];
    for (int n = 0; n < leaves; ++n) to[start[(from[n] >> shift) & 0xFF]++] = from[n];
    std::swap(from, to);
  }
  if (from != leafKey) std::copy(from, from + leaves, leafKey);
}

int TreeBuilder::build(const uint32_t* freq, int count, int maxLength, uint8_t* lengths) {
  int leaves = 0;
  int maxCode = -1;
  for (int n = 0; n < count; ++n) {
    lengths[n] = 0;
    if (freq[n] != 0) {
      leafKey[leaves++] = static_cast<uint64_t>(freq[n]) << 16 | static_cast<unsigned>(n);
      maxCode = n;
    }
  }
  // A code needs two symbols at least: add dummies of frequency 1, preferring symbols 0 and 1 so
  // that the header stays short.
  while (leaves < 2) {
    const int symbol = maxCode < 2 ? ++maxCode : 0;
    leafKey[leaves++] = uint64_t{1} << 16 | static_cast<unsigned>(symbol);
  }
  sortByFrequency(leaves);

  // Two queues: leaves from leafKey, inner nodes from innerWeight in the order they were made.
  // Each inner node takes the two lightest nodes of both; a node is a leaf index, or an inner index
  // with kInner added. The node being made weighs UINT32_MAX until it is complete, which stands
  // for an empty inner queue.
  constexpr unsigned kInner = 0x8000;
  int nextLeaf = 0;
  int nextInner = 0;
  auto takeLightest = [&](uint32_t& weight) -> unsigned {
    if (nextLeaf < leaves && (leafKey[nextLeaf] >> 16) <= innerWeight[nextInner]) {
      weight = static_cast<uint32_t>(leafKey[nextLeaf] >> 16);
      return static_cast<unsigned>(nextLeaf++);
    }
    weight = innerWeight[nextInner];
    return kInner + static_cast<unsigned>(nextInner++);
  };
  for (int made = 0; made < leaves - 1; ++made) {
    innerWeight[made] = UINT32_MAX;
    uint32_t a = 0;
    uint32_t b = 0;
    const unsigned first = takeLightest(a);
    const unsigned second = takeLightest(b);
    // Sums of 32-bit frequencies of one block stay far below UINT32_MAX.
    innerWeight[made] = a + b;
    for (unsigned node : {first, second}) {
      if (node >= kInner) {
        innerParent[node - kInner] = static_cast<uint16_t>(made);
      } else {
        leafParent[node] = static_cast<uint16_t>(made);
      }
    }
  }

  // Depths from the root (the last inner node) down: every parent is made after its children.
  const int root = leaves - 2;
  innerDepth[root] = 0;
  for (int n = root - 1; n >= 0; --n) innerDepth[n] = static_cast<uint16_t>(innerDepth[innerParent[n]] + 1);
  unsigned lengthCount[kMaxLeaves + 1] = {};
  for (int n = 0; n < leaves; ++n) ++lengthCount[innerDepth[leafParent[n]] + 1];

  // Leaves deeper than the limit go to the limit, which overfills the code: while it does, take a
  // leaf off the limit level and hang it, with a leaf from the deepest level above that still has
  // one, one level below that leaf's old place. Each round frees one slot at the limit.
  uint64_t kraft = 0;  // in units of one slot at the limit
  for (int bits = maxLength + 1; bits <= leaves; ++bits) {
    lengthCount[maxLength] += lengthCount[bits];
    lengthCount[bits] = 0;
  }
  for (int bits = 1; bits <= maxLength; ++bits) kraft += static_cast<uint64_t>(lengthCount[bits]) << (maxLength - bits);
  while (kraft > uint64_t{1} << maxLength) {
    int bits = maxLength - 1;
    while (lengthCount[bits] == 0) --bits;
    --lengthCount[bits];
    lengthCount[bits + 1] += 2;
    --lengthCount[maxLength];
    --kraft;
  }

  // The longest codes to the rarest symbols.
  int leaf = 0;
  for (int bits = maxLength; bits >= 1; --bits) {
    for (unsigned k = lengthCount[bits]; k != 0; --k) {
      lengths[leafKey[leaf++] & 0xFFFF] = static_cast<uint8_t>(bits);
    }
  }
  return maxCode;
}

}  // namespace lmzip::engine::deflate
