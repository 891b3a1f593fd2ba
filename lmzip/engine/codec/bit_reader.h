// Least-significant-bit-first bit input over a ByteSource, for the legacy decoders (shrink, reduce,
// implode), which all pack their codes that way (PKWARE APPNOTE 5.1 to 5.3).
#pragma once

#include <cstdint>

#include "lmzip/engine/codec/decode_status.h"
#include "lmzip/engine/io/byte_io.h"

namespace lmzip::engine {

class BitReader {
 public:
  explicit BitReader(ByteSource& source) : source(source) {}

  // Makes at least `n` (<= 32) real bits available. Returns false at the end of the input or on a
  // source failure (endStatus() tells which).
  bool need(unsigned n) {
    while (bitcount < n && padded == 0) {
      if (pos == end && !pull()) break;
      bitbuf |= uint64_t(buf[pos++]) << bitcount;
      bitcount += 8;
    }
    return bitcount >= padded + n;
  }
  // Makes `n` bits available for a table lookup, feeding zero bits past the end of the input.
  // Consuming any of those zero bits shows in overrun().
  void fill(unsigned n) {
    need(n);
    while (bitcount < n) {
      bitcount += 8;
      padded += 8;
    }
  }
  bool overrun() const { return bitcount < padded; }
  uint32_t peek(unsigned n) const { return static_cast<uint32_t>(bitbuf & ((uint64_t(1) << n) - 1)); }
  void skip(unsigned n) {
    bitbuf >>= n;
    bitcount -= n;
  }
  // Reads `n` bits; returns false when the input ends first.
  bool read(unsigned n, uint32_t& value) {
    if (!need(n)) return false;
    value = peek(n);
    skip(n);
    return true;
  }
  DecodeStatus endStatus() const { return sourceFailed ? DecodeStatus::SourceFailed : DecodeStatus::Truncated; }

 private:
  bool pull() {
    ptrdiff_t n = source.read(buf, sizeof buf);
    if (n < 0) sourceFailed = true;
    if (n <= 0) return false;
    pos = 0;
    end = static_cast<size_t>(n);
    return true;
  }

  ByteSource& source;
  uint8_t buf[32768];
  size_t pos = 0;
  size_t end = 0;
  uint64_t bitbuf = 0;
  unsigned bitcount = 0;
  unsigned padded = 0;
  bool sourceFailed = false;
};

}  // namespace lmzip::engine
