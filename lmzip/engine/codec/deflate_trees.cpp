// Huffman code construction for the deflate encoder (RFC 1951, 3.2.2, 3.2.5 to 3.2.7).
#include "lmzip/engine/codec/deflate_trees.h"

#include <algorithm>

namespace lmzip::engine::deflate {
namespace {

constexpr SymbolTables makeSymbolTables() {
  SymbolTables t{};
  constexpr uint8_t lengthExtra[kLengthCodes] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
  constexpr uint8_t distExtra[kDistCodes] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                             6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
  constexpr uint8_t order[kBitLengthCodes] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                              11, 4,  12, 3, 13, 2, 14, 1, 15};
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

uint16_t reverseBits(unsigned code, int length) {
  unsigned r = 0;
  for (int i = 0; i < length; ++i, code >>= 1) r = (r << 1) | (code & 1);
  return static_cast<uint16_t>(r);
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
    codes[n].bits = length == 0 ? 0 : reverseBits(nextCode[length]++, length);
  }
}

void TreeBuilder::siftDown(int k) {
  int v = heap[k];
  int j = k << 1;
  while (j <= heapLength) {
    if (j < heapLength && smaller(heap[j + 1], heap[j])) ++j;
    if (smaller(v, heap[j])) break;
    heap[k] = heap[j];
    k = j;
    j <<= 1;
  }
  heap[k] = v;
}

int TreeBuilder::build(const uint32_t* freq, int count, int maxLength, uint8_t* lengths) {
  heapLength = 0;
  heapMax = kHeapSize;
  int maxCode = -1;
  for (int n = 0; n < count; ++n) {
    nodeFreq[n] = freq[n];
    depth[n] = 0;
    lengths[n] = 0;
    if (freq[n] != 0) {
      heap[++heapLength] = n;
      maxCode = n;
    }
  }
  // A code needs two symbols at least: add dummies of frequency 1, preferring symbols 0 and 1 so
  // that the header stays short.
  while (heapLength < 2) {
    int node = maxCode < 2 ? ++maxCode : 0;
    heap[++heapLength] = node;
    nodeFreq[node] = 1;
    depth[node] = 0;
  }
  for (int n = heapLength / 2; n >= 1; --n) siftDown(n);

  // Combine the two least frequent nodes until one remains. heap[heapMax..] collects the nodes in
  // the order they leave, so that walking it upwards visits every parent before its children.
  int node = count;
  do {
    int n = heap[1];
    heap[1] = heap[heapLength--];
    siftDown(1);
    int m = heap[1];
    heap[--heapMax] = n;
    heap[--heapMax] = m;
    nodeFreq[node] = nodeFreq[n] + nodeFreq[m];
    depth[node] = static_cast<uint8_t>(std::max(depth[n], depth[m]) + 1);
    dad[n] = dad[m] = static_cast<uint16_t>(node);
    heap[1] = node++;
    siftDown(1);
  } while (heapLength >= 2);
  heap[--heapMax] = heap[1];

  // Depths from the root down, clipped at maxLength; every clipped node (leaf or not) counts as
  // one overflow.
  unsigned lengthCount[kMaxBits + 1] = {};
  nodeLength[heap[heapMax]] = 0;
  int overflow = 0;
  for (int h = heapMax + 1; h < kHeapSize; ++h) {
    int n = heap[h];
    int bits = nodeLength[dad[n]] + 1;
    if (bits > maxLength) {
      bits = maxLength;
      ++overflow;
    }
    nodeLength[n] = static_cast<uint8_t>(bits);
    if (n > maxCode) continue;  // an inner node
    ++lengthCount[bits];
  }
  if (overflow > 0) {
    // Move a leaf from the deepest level above the limit down one level, which frees a slot at the
    // limit for two overflowed leaves; repeat until all fit.
    do {
      int bits = maxLength - 1;
      while (lengthCount[bits] == 0) --bits;
      --lengthCount[bits];
      lengthCount[bits + 1] += 2;
      --lengthCount[maxLength];
      overflow -= 2;
    } while (overflow > 0);
    // Hand the new lengths out again, longest to the least frequent leaves (the earliest in heap).
    int h = kHeapSize;
    for (int bits = maxLength; bits != 0; --bits) {
      unsigned n = lengthCount[bits];
      while (n != 0) {
        int m = heap[--h];
        if (m > maxCode) continue;
        nodeLength[m] = static_cast<uint8_t>(bits);
        --n;
      }
    }
  }
  for (int n = 0; n <= maxCode; ++n) {
    lengths[n] = (n < count && (nodeFreq[n] != 0)) ? nodeLength[n] : 0;
  }
  return maxCode;
}

}  // namespace lmzip::engine::deflate
