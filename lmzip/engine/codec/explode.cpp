// Implode decoder (PKWARE APPNOTE 5.3). The stream starts with two or three Shannon-Fano trees
// (literals 256 codes, lengths 64, distance high bits 64), each sent as run-length coded bit
// lengths. Then flag bit 1 = literal (tree-coded or 8 raw bits), 0 = match: 6 or 7 raw low
// distance bits, the distance tree, the length tree (63 = add the next 8 raw bits).
//
// The Shannon-Fano codes of a tree are the bitwise complement of the canonical prefix code of the
// same bit lengths, so the tables are built like inflate's and indexed with inverted input bits.
#include <vector>

#include "lmzip/engine/codec/bit_reader.h"
#include "lmzip/engine/codec/huffman_table.h"
#include "lmzip/engine/codec/legacy_decoders.h"
#include "lmzip/engine/codec/output_window.h"

namespace lmzip::engine {
namespace {

struct Tree {
  std::vector<uint32_t> table;
  unsigned rootBits;
};

DecodeStatus readTree(BitReader& bits, unsigned numSymbols, unsigned rootBits, Tree& tree) {
  uint32_t numBytes;
  if (!bits.read(8, numBytes)) return bits.endStatus();
  uint8_t lengths[256];
  uint32_t symbolEntries[256];
  unsigned k = 0;
  for (unsigned i = 0; i <= numBytes; ++i) {
    uint32_t b;
    if (!bits.read(8, b)) return bits.endStatus();
    const unsigned length = (b & 0x0F) + 1;
    const unsigned count = (b >> 4) + 1;
    if (count > numSymbols - k) return DecodeStatus::BadData;
    for (unsigned j = 0; j < count; ++j) lengths[k++] = static_cast<uint8_t>(length);
  }
  if (k != numSymbols) return DecodeStatus::BadData;
  for (unsigned s = 0; s < numSymbols; ++s) symbolEntries[s] = makeEntry(s, 0, 0);
  tree.rootBits = rootBits;
  tree.table.assign((size_t(1) << rootBits) + 16384, kEntryInvalid);
  if (!buildHuffmanTable(tree.table.data(), tree.table.size(), rootBits, lengths, numSymbols, symbolEntries, true)) {
    return DecodeStatus::BadData;
  }
  return DecodeStatus::Ok;
}

// Decodes one symbol; returns -1 for an invalid code and -2 when the input ran out.
int decode(BitReader& bits, const Tree& tree) {
  bits.fill(kMaxCodeBits);
  const uint32_t mask = (1u << tree.rootBits) - 1;
  uint32_t e = tree.table[~bits.peek(tree.rootBits) & mask];
  if (e & kEntrySubtable) {
    bits.skip(tree.rootBits);
    const unsigned subBits = entryCodeBits(e);
    e = tree.table[entryValue(e) + (~bits.peek(subBits) & ((1u << subBits) - 1))];
  }
  if (e & kEntryInvalid) return -1;
  bits.skip(entryCodeBits(e));
  if (bits.overrun()) return -2;
  return static_cast<int>(entryValue(e));
}

}  // namespace

DecodeStatus explode(ByteSource& in, ByteSink& out, uint16_t flags, uint64_t compressedSize, uint64_t expectedSize) {
  const bool bigWindow = flags & 2;
  const bool literalTree = flags & 4;
  BitReader bits(in);
  Tree literals, lengths, distances;
  DecodeStatus s;
  if (literalTree && (s = readTree(bits, 256, 9, literals)) != DecodeStatus::Ok) return s;
  if ((s = readTree(bits, 64, 7, lengths)) != DecodeStatus::Ok) return s;
  if ((s = readTree(bits, 64, compressedSize > 200000 ? 8 : 7, distances)) != DecodeStatus::Ok) return s;

  OutputWindow window(out, bigWindow ? 8192 : 4096);
  const unsigned lowBits = bigWindow ? 7 : 6;
  const unsigned minMatch = literalTree ? 3 : 2;
  auto fail = [&](int code) { return code == -1 ? DecodeStatus::BadData : bits.endStatus(); };
  while (window.written() < expectedSize) {
    uint32_t isLiteral;
    if (!bits.read(1, isLiteral)) return bits.endStatus();
    if (isLiteral) {
      uint32_t c;
      if (literalTree) {
        int sym = decode(bits, literals);
        if (sym < 0) return fail(sym);
        c = static_cast<uint32_t>(sym);
      } else if (!bits.read(8, c)) {
        return bits.endStatus();
      }
      if (!window.put(static_cast<uint8_t>(c))) return DecodeStatus::SinkStopped;
      continue;
    }
    uint32_t low;
    if (!bits.read(lowBits, low)) return bits.endStatus();
    const int high = decode(bits, distances);
    if (high < 0) return fail(high);
    const size_t distance = ((static_cast<size_t>(high) << lowBits) | low) + 1;
    int lengthSym = decode(bits, lengths);
    if (lengthSym < 0) return fail(lengthSym);
    uint64_t length = static_cast<uint64_t>(lengthSym);
    if (length == 63) {
      uint32_t more;
      if (!bits.read(8, more)) return bits.endStatus();
      length += more;
    }
    length += minMatch;
    if (length > expectedSize - window.written()) length = expectedSize - window.written();
    if (!window.copy(distance, static_cast<size_t>(length))) return DecodeStatus::SinkStopped;
  }
  return window.flush() ? DecodeStatus::Ok : DecodeStatus::SinkStopped;
}

}  // namespace lmzip::engine
