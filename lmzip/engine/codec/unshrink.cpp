// Shrink decoder (PKWARE APPNOTE 5.1): dynamic LZW. Codes start at 9 bits; control code 256
// followed by 1 widens the codes (up to 13 bits), followed by 2 frees every code that is no
// other code's prefix ("partial clearing"). New codes take the lowest free slot above 256.
#include <memory>

#include "lmzip/engine/codec/bit_reader.h"
#include "lmzip/engine/codec/legacy_decoders.h"
#include "lmzip/engine/codec/output_window.h"

namespace lmzip::engine {
namespace {

constexpr unsigned kMaxBits = 13;
constexpr unsigned kCodes = 1u << kMaxBits;
constexpr unsigned kFirstFree = 257;
constexpr uint16_t kUnused = 0xFFFF;

struct LzwTable {
  uint16_t prefix[kCodes];
  uint8_t suffix[kCodes];
  uint8_t stack[kCodes];
  bool hasChild[kCodes];
  unsigned freeCode = kFirstFree;

  LzwTable() {
    for (unsigned c = kFirstFree; c < kCodes; ++c) prefix[c] = kUnused;
  }
  void advanceFree() {
    while (freeCode < kCodes && prefix[freeCode] != kUnused) ++freeCode;
  }
  void partialClear() {
    for (unsigned c = kFirstFree; c < kCodes; ++c) hasChild[c] = false;
    for (unsigned c = kFirstFree; c < kCodes; ++c) {
      if (prefix[c] != kUnused && prefix[c] >= kFirstFree) hasChild[prefix[c]] = true;
    }
    for (unsigned c = kFirstFree; c < kCodes; ++c) {
      if (!hasChild[c]) prefix[c] = kUnused;
    }
    freeCode = kFirstFree;
    advanceFree();
  }
};

}  // namespace

DecodeStatus unshrink(ByteSource& in, ByteSink& out, uint64_t expectedSize) {
  if (expectedSize == 0) return DecodeStatus::Ok;
  auto table = std::make_unique<LzwTable>();
  BitReader bits(in);
  OutputWindow window(out, 0);
  unsigned codeSize = 9;
  uint32_t code;
  if (!bits.read(codeSize, code)) return bits.endStatus();
  if (code > 255) return DecodeStatus::BadData;
  if (!window.put(static_cast<uint8_t>(code))) return DecodeStatus::SinkStopped;
  unsigned oldCode = code;
  uint8_t firstChar = static_cast<uint8_t>(code);  // first byte of the last string
  while (window.written() < expectedSize) {
    if (!bits.read(codeSize, code)) return bits.endStatus();
    if (code == 256) {
      uint32_t control;
      if (!bits.read(codeSize, control)) return bits.endStatus();
      if (control == 1) {
        if (++codeSize > kMaxBits) return DecodeStatus::BadData;
      } else if (control == 2) {
        table->partialClear();
      } else {
        return DecodeStatus::BadData;
      }
      continue;
    }
    const unsigned inCode = code;
    unsigned sp = 0;
    if (code >= kFirstFree && table->prefix[code] == kUnused) {
      // The code being defined right now: the previous string plus its own first byte.
      if (code != table->freeCode) return DecodeStatus::BadData;
      table->stack[sp++] = firstChar;
      code = oldCode;
    }
    while (code >= kFirstFree) {
      if (table->prefix[code] == kUnused || sp >= kCodes - 1) return DecodeStatus::BadData;
      table->stack[sp++] = table->suffix[code];
      code = table->prefix[code];
    }
    table->stack[sp++] = static_cast<uint8_t>(code);
    firstChar = static_cast<uint8_t>(code);
    while (sp > 0 && window.written() < expectedSize) {
      if (!window.put(table->stack[--sp])) return DecodeStatus::SinkStopped;
    }
    if (table->freeCode < kCodes) {
      table->prefix[table->freeCode] = static_cast<uint16_t>(oldCode);
      table->suffix[table->freeCode] = firstChar;
      table->advanceFree();
    }
    oldCode = inCode;
  }
  return window.flush() ? DecodeStatus::Ok : DecodeStatus::SinkStopped;
}

}  // namespace lmzip::engine
