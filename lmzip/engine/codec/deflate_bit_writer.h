// Bit packer of the deflate encoder: codes go least significant bit first (RFC 1951 3.1.1) into a
// 64-bit accumulator, whole bytes of which are stored eight at a time into a 1024-byte output
// buffer. The buffer is handed to the sink whenever it is full and at the end of an entry. Once the
// sink has refused a piece, nothing more is handed to it: the encoder runs to the end of the input
// it holds and reports the stop (failed()).
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "lmzip/engine/io/byte_io.h"

namespace lmzip::engine::deflate {

class BitWriter {
 public:
  static constexpr size_t kBufferSize = 1024;
  // Bits that may be added between two flushBits() calls.
  static constexpr unsigned kMaxPendingBits = 56;

  void begin(ByteSink& out) {
    writer = &out;
    stopped = false;
    accumulator = 0;
    bitCount = 0;
    position = 0;
    total = 0;
  }

  // Adds the low `count` bits of `bits` (higher bits must be zero). At most kMaxPendingBits may be
  // added in all before the next flushBits().
  void putBits(uint64_t bits, unsigned count) {
    accumulator |= bits << bitCount;
    bitCount += count;
  }

  // Moves the whole bytes of the accumulator to the buffer; at most 7 bits stay behind.
  void flushBits() {
    Local l = local();
    flush(l);
    commit(l);
  }

  // Pads the last partial byte with zero bits.
  void alignToByte() {
    flushBits();
    if (bitCount > 0) {
      buffer[position++] = static_cast<uint8_t>(accumulator);
      accumulator = 0;
      bitCount = 0;
      if (position >= kBufferSize) drainFull();
    }
  }

  // Hands every buffered byte to the sink (the accumulator must be byte aligned and empty).
  void drain() {
    if (position > 0) {
      hand(buffer, position);
      total += position;
      position = 0;
    }
  }

  // Writes raw bytes straight to the sink, after everything buffered (byte aligned only), in
  // pieces of at most kBufferSize.
  void putBytes(const uint8_t* data, size_t size) {
    drain();
    while (size > 0) {
      size_t n = size < kBufferSize ? size : kBufferSize;
      hand(data, n);
      total += n;
      data += n;
      size -= n;
    }
  }

  // The hot loops work on a copy of the bit state held in registers (stores into the byte buffer
  // could otherwise alias the members and force reloads): take it with local(), use put() and
  // flush() on it, and hand it back with commit() before any other call.
  struct Local {
    uint64_t accumulator;
    unsigned bitCount;
    size_t position;
  };
  Local local() const { return {accumulator, bitCount, position}; }
  void commit(const Local& l) {
    accumulator = l.accumulator;
    bitCount = l.bitCount;
    position = l.position;
  }
  static void put(Local& l, uint64_t bits, unsigned count) {
    l.accumulator |= bits << l.bitCount;
    l.bitCount += count;
  }
  void flush(Local& l) {
    uint64_t value = l.accumulator;
    if constexpr (std::endian::native != std::endian::little) value = __builtin_bswap64(value);
    std::memcpy(buffer + l.position, &value, sizeof value);
    // At most 63 bits are pending (kMaxPendingBits and the 7 left over), so the shift stays below 64.
    l.position += l.bitCount >> 3;
    l.accumulator >>= l.bitCount & ~7u;
    l.bitCount &= 7;
    if (l.position >= kBufferSize) {
      position = l.position;
      drainFull();
      l.position = position;
    }
  }

  // Bytes handed to the writer plus bytes still buffered.
  uint64_t bytesWritten() const { return total + position; }
  bool empty() const { return total == 0 && position == 0 && bitCount == 0; }
  // The sink refused a piece: the output is incomplete.
  bool failed() const { return stopped; }

 private:
  void hand(const uint8_t* data, size_t size) {
    if (!stopped && !writer->write(data, size)) stopped = true;
  }
  void drainFull() {
    hand(buffer, kBufferSize);
    total += kBufferSize;
    position -= kBufferSize;
    std::memcpy(buffer, buffer + kBufferSize, position);
  }

  ByteSink* writer = nullptr;
  bool stopped = false;
  uint64_t accumulator = 0;
  unsigned bitCount = 0;
  size_t position = 0;
  uint64_t total = 0;
  // Room for one 8-byte store past a nearly full buffer.
  uint8_t buffer[kBufferSize + 16];
};

}  // namespace lmzip::engine::deflate
