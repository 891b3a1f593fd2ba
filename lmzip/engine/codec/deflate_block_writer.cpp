// Block output of the deflate encoder: the tally's early cut-off, the text/binary classification,
// the choice between a stored, a fixed-code and a dynamic-code block (RFC 1951 3.2.3 to 3.2.7), and
// the bits of each.
#include <cstring>

#include "lmzip/engine/codec/deflate_state.h"

namespace lmzip::engine {

// Whether the items since the last check differ so much in kind from the block's earlier ones
// that a block with codes of their own pays (text after binary, a run of long matches after
// literals, ...). The measure is the distance between the two distributions over the symbol
// classes, from 0 (same) to 2 (disjoint); the counts come from the block's symbol frequencies, less
// those at the last check.
bool DeflateEncoder::State::symbolsChanged() {
  uint32_t now[kSplitClasses] = {};
  for (unsigned c = 0; c < 8; ++c) {
    for (unsigned n = 0; n < 32; ++n) now[c] += litFreq[c * 32 + n];
  }
  // Length codes 257-262 are the lengths 3-8, the ones above longer lengths.
  for (unsigned code = kLiterals + 1; code < kLitCodes; ++code) {
    now[code <= kLiterals + 6 ? 8 : 9] += litFreq[code];
  }
  const uint64_t freshCount = items - splitCheckedItems;
  const uint64_t blockCount = splitCheckedItems;
  splitCheckedItems = items;
  bool changed = false;
  if (blockCount >= kSplitMinItems) {
    uint64_t delta = 0;
    for (unsigned c = 0; c < kSplitClasses; ++c) {
      const uint64_t a = static_cast<uint64_t>(now[c] - splitClassCount[c]) * blockCount;
      const uint64_t b = static_cast<uint64_t>(splitClassCount[c]) * freshCount;
      delta += a > b ? a - b : b - a;
    }
    changed = delta * 1024 > kSplitDistance1024 * blockCount * freshCount;
  }
  std::memcpy(splitClassCount, now, sizeof now);
  return changed;
}

// Whether the current block should end after the item just tallied (every kSplitCheckItems-th).
bool DeflateEncoder::State::blockFullCheck() {
  if (symbolsChanged()) return true;
  // A block of nearly only literals will probably be written stored, from the window. Its first
  // byte must still be there: end it before the next window slide would drop it (the slide comes
  // when strstart reaches kWSize + kMaxDist; 8192 bytes leave room for the next 4096 items).
  if (blockStart < static_cast<long>(kWSize) && strstart + 8192 >= kWSize + kMaxDist && matches < items / 32) {
    return true;
  }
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
  // Literal codes with their lengths in one word (bits 0-15 the code, 16-23 the count).
  uint32_t literal[kLiterals];
  for (unsigned c = 0; c < kLiterals; ++c) literal[c] = lit[c].bits | static_cast<uint32_t>(lit[c].length) << 16;
  // Up to three literals in a row go out between two flushes (3 x 15 bits and the 7 left over
  // fit the bit buffer). The item behind the last one is a stand-in match, which ends every run.
  itemBuf[items] = kLiterals;
  BitWriter::Local out = bits.local();
  for (size_t i = 0; i < items; ++i) {
    const uint32_t item = itemBuf[i];
    const unsigned c = item & 0xFF;
    if (item < kLiterals) {
      BitWriter::put(out, literal[c] & 0xFFFF, literal[c] >> 16);
      if (itemBuf[i + 1] < kLiterals) {
        ++i;
        BitWriter::put(out, literal[itemBuf[i]] & 0xFFFF, literal[itemBuf[i]] >> 16);
        if (itemBuf[i + 1] < kLiterals) {
          ++i;
          BitWriter::put(out, literal[itemBuf[i]] & 0xFFFF, literal[itemBuf[i]] >> 16);
        }
      }
    } else {
      BitWriter::put(out, lengthBits[c], lengthCount[c]);
      const unsigned d = (item >> 8) & 0xFFFF;
      const unsigned dc = item >> 24;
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
  // A chunk followed by others ends without the final bit (see below).
  const unsigned lastBit = last && finalBlock ? 1 : 0;

  if (mayStoreWhole && storedLength <= optimalBytes && last && bits.empty() && blockBytes != nullptr) {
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
  std::memset(splitClassCount, 0, sizeof splitClassCount);
  splitCheckedItems = 0;
  items = 0;
  matches = 0;
  if (last) {
    if (!finalBlock) {
      // An empty stored block brings the stream to a byte boundary, where the next chunk's
      // stream continues it.
      bits.putBits(kStoredBlock << 1, 3);
      bits.alignToByte();
      bits.putBits(0xFFFF0000u, 32);
      bits.flushBits();
    }
    bits.alignToByte();
    bits.drain();
  }
}

}  // namespace lmzip::engine
