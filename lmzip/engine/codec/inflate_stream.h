// Internal to the streaming Deflate64 decoder (deflate64.cpp): the decoder over a ByteSource and a
// ByteSink, written for any format of the deflate family (plain deflate streams through the faster
// loops of inflate_buffer.cpp). A format gives
//   kHistory      the window (32 KiB, 64 KiB)
//   kMaxMatch     the longest match (258, 65538)
//   kChunk        output gathered before a flush (at least two longest matches)
//   kLongLengths  whether length symbols may carry 16 extra bits (kEntryLongLength)
// and the block tables are loaded for it (BlockTables::deflate64). The plain format compiles to the
// same hot loop as before the second format existed: its extra steps are `if constexpr`.
//
// Bit buffer: up to 64 bits, least significant bit first. A fast refill loads 8 bytes at once and
// advances the input by the whole bytes that fit; the bits above `bitcount` then hold copies of the
// next input bytes, which the following refill ORs into the same positions again. Past the end of
// the input, up to 8 zero bytes are fed in; using any of them is reported as Truncated.
#pragma once

#include <algorithm>
#include <cstring>

#include "lmzip/engine/codec/inflate.h"
#include "lmzip/engine/codec/inflate_tables.h"

namespace lmzip::engine::inflate {

constexpr size_t kWordSlack = 16;  // match copies write whole 8-byte words past the match end

template <class Format>
struct StreamInflater {
  static constexpr size_t kHistory = Format::kHistory;
  static constexpr size_t kMaxMatch = Format::kMaxMatch;
  static constexpr size_t kChunk = Format::kChunk;

  BlockTables tables;
  uint8_t inBuf[kInflateChunk + 8];
  uint8_t window[kHistory + kChunk + kWordSlack];

  ByteSource* source = nullptr;
  ByteSink* sink = nullptr;
  const uint8_t* in = nullptr;
  const uint8_t* inEnd = nullptr;
  uint64_t bitbuf = 0;
  unsigned bitcount = 0;
  unsigned overrun = 0;
  bool sourceFailed = false;
  uint8_t* out = nullptr;
  uint8_t* flushFrom = nullptr;

  // Output may run to this point before a flush; a whole match still fits behind it.
  uint8_t* outLimit() { return window + kHistory + kChunk - kMaxMatch; }

  bool pull() {
    ptrdiff_t n = source->read(inBuf, kInflateChunk);
    if (n < 0) sourceFailed = true;
    if (n <= 0) return false;
    in = inBuf;
    inEnd = inBuf + n;
    return true;
  }

  // Tops the bit buffer up to at least 57 bits, byte by byte, pulling new input as needed.
  DecodeStatus slowRefill() {
    while (bitcount <= 56) {
      if (in == inEnd && !pull()) {
        if (sourceFailed) return DecodeStatus::SourceFailed;
        if (++overrun > kMaxOverrun) return DecodeStatus::Truncated;
        bitcount += 8;  // a zero byte past the end
        continue;
      }
      bitbuf |= uint64_t(*in++) << bitcount;
      bitcount += 8;
    }
    return DecodeStatus::Ok;
  }

  DecodeStatus need(unsigned n) {
    if (bitcount >= n) return DecodeStatus::Ok;
    return slowRefill();
  }
  uint64_t peek() const { return bitbuf; }
  uint32_t take(unsigned n) {
    uint32_t v = static_cast<uint32_t>(lowBits(bitbuf, n));
    bitbuf >>= n;
    bitcount -= n;
    return v;
  }

  // Hands the finished output to the sink and keeps the last 32 KB as history.
  bool flush() {
    if (out > flushFrom && !sink->write(flushFrom, static_cast<size_t>(out - flushFrom))) return false;
    if (static_cast<size_t>(out - window) > kHistory) {
      std::memmove(window, out - kHistory, kHistory);
      out = window + kHistory;
    }
    flushFrom = out;
    return true;
  }

  DecodeStatus storedBlock();
  DecodeStatus huffmanBlock();
  DecodeStatus run(ByteSource& src, ByteSink& dst);
};

template <class Format>
DecodeStatus StreamInflater<Format>::storedBlock() {
  take(bitcount & 7);
  if (DecodeStatus s = need(32); s != DecodeStatus::Ok) return s;
  if (overrun * 8 > bitcount) return DecodeStatus::Truncated;
  uint32_t len = take(16);
  uint32_t nlen = take(16);
  if (len != (~nlen & 0xFFFF)) return DecodeStatus::BadData;
  while (len > 0) {
    if (out >= outLimit() && !flush()) return DecodeStatus::SinkStopped;
    if (bitcount >= 8) {
      if (bitcount / 8 <= overrun) return DecodeStatus::Truncated;
      *out++ = static_cast<uint8_t>(take(8));
      --len;
      continue;
    }
    bitbuf = 0;  // the bits above bitcount mirror input bytes that are now copied directly
    if (in == inEnd && !pull()) return sourceFailed ? DecodeStatus::SourceFailed : DecodeStatus::Truncated;
    size_t n = std::min<size_t>({len, static_cast<size_t>(inEnd - in), static_cast<size_t>(outLimit() - out)});
    std::memcpy(out, in, n);
    out += n;
    in += n;
    len -= static_cast<uint32_t>(n);
  }
  return DecodeStatus::Ok;
}

// The hot loop keeps the bit buffer and pointers in locals; SAVE/LOAD move them to and from the
// state around the rare slow paths.
#define LMZIP_SAVE() (bitbuf = bb, bitcount = bc, in = ip, out = op)
#define LMZIP_LOAD() (bb = bitbuf, bc = bitcount, ip = in, op = out)
#define LMZIP_REFILL()                                                  \
  if (inEnd - ip >= 8) {                                                \
    bb |= loadLe64(ip) << bc;                                           \
    ip += (63 - bc) >> 3;                                               \
    bc |= 56;                                                           \
  } else if (bc < 48) {                                                 \
    LMZIP_SAVE();                                                       \
    if (DecodeStatus s = slowRefill(); s != DecodeStatus::Ok) return s; \
    LMZIP_LOAD();                                                       \
  }

template <class Format>
DecodeStatus StreamInflater<Format>::huffmanBlock() {
  uint64_t bb = bitbuf;
  unsigned bc = bitcount;
  const uint8_t* ip = in;
  uint8_t* op = out;
  uint8_t* limit = outLimit();
  const uint32_t* lit = tables.lit;
  const uint32_t* dist = tables.dist;
  constexpr uint64_t litMask = (1u << kLitBits) - 1;
  constexpr uint64_t distMask = (1u << kDistBits) - 1;
  for (;;) {
    if (op >= limit) {
      LMZIP_SAVE();
      if (!flush()) return DecodeStatus::SinkStopped;
      LMZIP_LOAD();
    }
    // 48 bits cover the longest symbol: 15 + 5 length bits, 15 + 13 distance bits. With 8 input
    // bytes at hand the refill runs unconditionally, which spares a hard-to-predict branch.
    LMZIP_REFILL();
    uint32_t e = lit[bb & litMask];
    if (!entryIsLiteral(e) && (e & kEntrySubtable)) {
      bb >>= kLitBits;
      bc -= kLitBits;
      e = lit[entryValue(e) + lowBits(bb, entryCodeBits(e))];
    }
    if (entryIsLiteral(e)) {
      bb >>= entryCodeBits(e);
      bc -= entryCodeBits(e);
      *op++ = entryLiteral(e);
      // At least 48 bits were buffered: three more root-table literals (11 bits at most each) fit
      // without a refill. Literal runs dominate poorly compressible data.
      for (int more = 0; more < 3; ++more) {
        e = lit[bb & litMask];
        if (!entryIsLiteral(e)) break;
        bb >>= entryCodeBits(e);
        bc -= entryCodeBits(e);
        *op++ = entryLiteral(e);
      }
      continue;
    }
    if (e & (kEntryEndOfBlock | kEntryInvalid)) {
      bb >>= entryCodeBits(e);
      bc -= entryCodeBits(e);
      LMZIP_SAVE();
      return (e & kEntryInvalid) ? DecodeStatus::BadData : DecodeStatus::Ok;
    }
    size_t length = entryValue(e) + (lowBits(bb, entryCodeBits(e)) >> entryCodeBitsBelowExtra(e));
    bb >>= entryCodeBits(e);
    bc -= entryCodeBits(e);
    if constexpr (Format::kLongLengths) {
      // 16 extra length bits and a distance of up to 29 bits may follow: more than the refill
      // above left. Plain deflate never gets here (the branch is compiled out).
      const bool longLength = (e & kEntryLongLength) != 0;
      LMZIP_REFILL();
      if (longLength) {
        length += lowBits(bb, 16);
        bb >>= 16;
        bc -= 16;
      }
    }

    e = dist[bb & distMask];
    if (e & kEntrySubtable) {
      bb >>= kDistBits;
      bc -= kDistBits;
      e = dist[entryValue(e) + lowBits(bb, entryCodeBits(e))];
    }
    if (e & kEntryInvalid) {
      LMZIP_SAVE();
      return DecodeStatus::BadData;
    }
    const size_t distance = entryValue(e) + (lowBits(bb, entryCodeBits(e)) >> entryCodeBitsBelowExtra(e));
    bb >>= entryCodeBits(e);
    bc -= entryCodeBits(e);
    if (distance > static_cast<size_t>(op - window)) {
      LMZIP_SAVE();
      return DecodeStatus::BadData;
    }
    const uint8_t* src = op - distance;
    uint8_t* end = op + length;
    if (distance >= 8) {
      // Most matches are short: the first 16 bytes go unconditionally (the window has slack).
      std::memcpy(op, src, 8);
      std::memcpy(op + 8, src + 8, 8);
      op += 16;
      src += 16;
      while (op < end) {
        std::memcpy(op, src, 8);
        op += 8;
        src += 8;
      }
    } else if (distance == 1) {
      std::memset(op, *src, length);
    } else {
      while (op < end) *op++ = *src++;
    }
    op = end;
  }
}

#undef LMZIP_SAVE
#undef LMZIP_LOAD
#undef LMZIP_REFILL

template <class Format>
DecodeStatus StreamInflater<Format>::run(ByteSource& src, ByteSink& dst) {
  source = &src;
  sink = &dst;
  in = inEnd = inBuf;
  bitbuf = 0;
  bitcount = 0;
  overrun = 0;
  sourceFailed = false;
  out = flushFrom = window;
  tables.deflate64 = Format::kLongLengths;
  // On a fault the unflushed output is dropped: part of it may come from the zero bytes fed in past
  // the end of a truncated stream.
  if (DecodeStatus s = decodeBlocks(*this, *this, tables); s != DecodeStatus::Ok) return s;
  if (overrun * 8 > bitcount) return DecodeStatus::Truncated;
  return flush() ? DecodeStatus::Ok : DecodeStatus::SinkStopped;
}

}  // namespace lmzip::engine::inflate
