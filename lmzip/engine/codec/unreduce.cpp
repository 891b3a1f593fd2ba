// Reduce decoder (PKWARE APPNOTE 5.2): bytes come through follower sets (for each previous byte, up
// to 32 likely successors coded in B(N) bits), then an escape-driven run expansion: byte 144 (DLE)
// starts a back reference whose length and distance bits are split by the compression factor.
#include <memory>

#include "lmzip/engine/codec/bit_reader.h"
#include "lmzip/engine/codec/legacy_decoders.h"
#include "lmzip/engine/codec/output_window.h"

namespace lmzip::engine {
namespace {

constexpr uint8_t kDle = 144;

// Bits needed for an index into a follower set of n bytes (at least one).
unsigned indexBits(unsigned n) {
  unsigned b = 1;
  while ((1u << b) < n) ++b;
  return b;
}

}  // namespace

DecodeStatus unreduce(ByteSource& in, ByteSink& out, unsigned factor, uint64_t expectedSize) {
  if (factor < 1 || factor > 4) return DecodeStatus::BadData;
  BitReader bits(in);
  auto followers = std::make_unique<uint8_t[][32]>(256);
  uint8_t setSize[256];
  for (int j = 255; j >= 0; --j) {
    uint32_t n;
    if (!bits.read(6, n)) return bits.endStatus();
    if (n > 32) return DecodeStatus::BadData;
    setSize[j] = static_cast<uint8_t>(n);
    for (unsigned i = 0; i < n; ++i) {
      uint32_t c;
      if (!bits.read(8, c)) return bits.endStatus();
      followers[j][i] = static_cast<uint8_t>(c);
    }
  }
  // Longest distance: (15 << 8) + 255 + 1 with factor 4.
  OutputWindow window(out, 4096);
  const unsigned lengthMask = 0xFFu >> factor;
  unsigned last = 0;
  int state = 0;
  unsigned v = 0;
  unsigned length = 0;
  while (window.written() < expectedSize) {
    uint32_t c;
    if (setSize[last] == 0) {
      if (!bits.read(8, c)) return bits.endStatus();
    } else {
      uint32_t literal;
      if (!bits.read(1, literal)) return bits.endStatus();
      if (literal) {
        if (!bits.read(8, c)) return bits.endStatus();
      } else {
        uint32_t index;
        if (!bits.read(indexBits(setSize[last]), index)) return bits.endStatus();
        if (index >= setSize[last]) return DecodeStatus::BadData;
        c = followers[last][index];
      }
    }
    last = c;
    bool ok = true;
    switch (state) {
      case 0:
        if (c != kDle)
          ok = window.put(static_cast<uint8_t>(c));
        else
          state = 1;
        break;
      case 1:
        if (c != 0) {
          v = c;
          length = v & lengthMask;
          state = length == lengthMask ? 2 : 3;
        } else {
          ok = window.put(kDle);
          state = 0;
        }
        break;
      case 2:
        length += c;
        state = 3;
        break;
      default: {
        const size_t distance = ((v >> (8 - factor)) << 8) + c + 1;
        uint64_t n = length + 3;
        if (n > expectedSize - window.written()) n = expectedSize - window.written();
        ok = window.copy(distance, static_cast<size_t>(n));
        state = 0;
      }
    }
    if (!ok) return DecodeStatus::SinkStopped;
  }
  return window.flush() ? DecodeStatus::Ok : DecodeStatus::SinkStopped;
}

}  // namespace lmzip::engine
