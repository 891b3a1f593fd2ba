// Huffman trees of the deflate encoder (RFC 1951, 3.2.2 and 3.2.7): the symbol alphabets and their
// extra bits, length-limited code construction and canonical code assignment, the run-length
// coding of code lengths in a dynamic block header, and the fixed codes.
#pragma once

#include <array>
#include <cstdint>

namespace lmzip::engine::deflate {

constexpr int kMinMatch = 3;
constexpr int kMaxMatch = 258;
constexpr int kLiterals = 256;
constexpr int kEndBlock = 256;
constexpr int kLengthCodes = 29;
constexpr int kLitCodes = kLiterals + 1 + kLengthCodes;  // 286
constexpr int kDistCodes = 30;
constexpr int kBitLengthCodes = 19;
constexpr int kMaxBits = 15;          // longest literal/length or distance code
constexpr int kMaxBitLengthBits = 7;  // longest code of the code-length alphabet
constexpr int kFixedLitCodes = 288;   // the fixed code also defines the two unused symbols

// Run-length symbols of the code-length alphabet.
constexpr int kRepeatPrevious = 16;  // previous length 3-6 times, 2 extra bits
constexpr int kRepeatZero3 = 17;     // zero 3-10 times, 3 extra bits
constexpr int kRepeatZero11 = 18;    // zero 11-138 times, 7 extra bits

struct SymbolTables {
  std::array<uint8_t, 256> lengthCode;            // match length - 3 -> length code 0..28
  std::array<uint16_t, kLengthCodes> baseLength;  // first length - 3 of each code
  std::array<uint8_t, kLengthCodes> lengthExtra;
  std::array<uint8_t, 512> distCode;          // see distanceCode()
  std::array<uint16_t, kDistCodes> baseDist;  // first distance - 1 of each code
  std::array<uint8_t, kDistCodes> distExtra;
  std::array<uint8_t, kBitLengthCodes> bitLengthExtra;
  std::array<uint8_t, kBitLengthCodes> bitLengthOrder;
};
extern const SymbolTables kSymbols;

// Distance code of a distance of 1..32768.
inline unsigned distanceCode(unsigned dist) {
  unsigned d = dist - 1;
  return d < 256 ? kSymbols.distCode[d] : kSymbols.distCode[256 + (d >> 7)];
}

// A code ready for output: the bits in transmission order (least significant first) and the count.
struct HuffCode {
  uint16_t bits;
  uint8_t length;
};

// Builds code lengths for the `count` symbols with frequencies `freq` (zero = unused), no longer than
// `maxLength`. The used symbols are sorted by frequency and combined through two queues, the sorted
// leaves and the inner nodes (which come out in order of weight by themselves), so that no heap is
// needed; on equal weights a leaf goes first, which keeps the tree as shallow as it can be. With
// fewer than two used symbols, dummy symbols of frequency 1 are added so that a complete code
// results. Lengths beyond the limit are fixed up level by level (see build()), and the lengths are
// handed out by frequency, the longest to the rarest symbols. Returns the highest symbol with a
// nonzero length (`maxCode`).
class TreeBuilder {
 public:
  int build(const uint32_t* freq, int count, int maxLength, uint8_t* lengths);

 private:
  static constexpr int kMaxLeaves = kLitCodes;
  // Sorts leafKey[0..leaves) ascending.
  void sortByFrequency(int leaves);
  // Leaves by frequency: frequency << 16 | symbol, sorted ascending.
  uint64_t leafKey[kMaxLeaves];
  uint64_t sortScratch[kMaxLeaves];
  // Inner nodes in the order they are made: weight, parent (an inner node) and depth.
  uint32_t innerWeight[kMaxLeaves];
  uint16_t innerParent[kMaxLeaves];
  uint16_t innerDepth[kMaxLeaves];
  uint16_t leafParent[kMaxLeaves];
};

// Assigns canonical codes (RFC 1951 3.2.2) to `lengths[0..count)`, bit-reversed for output.
void assignCodes(const uint8_t* lengths, int count, HuffCode* codes);

// The fixed literal/length and distance codes (RFC 1951 3.2.6).
struct FixedCodes {
  std::array<uint8_t, kFixedLitCodes> litLengths;
  std::array<HuffCode, kFixedLitCodes> lit;
  std::array<uint8_t, kDistCodes> distLengths;
  std::array<HuffCode, kDistCodes> dist;
};
const FixedCodes& fixedCodes();

// Walks the code lengths `lengths[0..maxCode]` in the run-length form of a dynamic block header.
// `emit(symbol, extraValue, extraBits)` is called for every code-length symbol in order.
template <typename Emit>
void forEachLengthRun(const uint8_t* lengths, int maxCode, Emit&& emit) {
  int previous = -1;
  int next = lengths[0];
  int count = 0;
  int maxCount = next == 0 ? 138 : 7;
  int minCount = next == 0 ? 3 : 4;
  for (int n = 0; n <= maxCode; ++n) {
    int current = next;
    next = n < maxCode ? lengths[n + 1] : -1;
    if (++count < maxCount && current == next) continue;
    if (count < minCount) {
      for (int i = 0; i < count; ++i) emit(current, 0u, 0u);
    } else if (current != 0) {
      if (current != previous) {
        emit(current, 0u, 0u);
        --count;
      }
      emit(kRepeatPrevious, static_cast<unsigned>(count - 3), 2u);
    } else if (count <= 10) {
      emit(kRepeatZero3, static_cast<unsigned>(count - 3), 3u);
    } else {
      emit(kRepeatZero11, static_cast<unsigned>(count - 11), 7u);
    }
    count = 0;
    previous = current;
    if (next == 0) {
      maxCount = 138;
      minCount = 3;
    } else if (current == next) {
      maxCount = 6;
      minCount = 3;
    } else {
      maxCount = 7;
      minCount = 4;
    }
  }
}

}  // namespace lmzip::engine::deflate
