// Raw deflate decoder with two ends. Whole buffer: the compressed stream is in memory and the output
// goes straight into the caller's buffer, so there is no window to slide, no flush and no copy.
// Streaming (Inflater): the same loops over an input buffer topped up from a ByteSource and an
// output window of kInflateWindowOutput bytes behind kHistory bytes of history, handed to a ByteSink
// whenever it fills; memory stays bounded whatever the entry's size. See inflate.h for the contract
// and inflate_tables.h for the tables it shares with the Deflate64 decoder.
//
// A Huffman block runs in two gears. The fast loop holds while at least 8 input bytes and
// kFastOutRoom output bytes remain: one unconditional 64-bit refill per symbol group, and match
// copies that write whole words past the match end (the room covers that). Near either end the
// careful loop takes over and checks every bit and byte. Past the end of the input up to 8 zero
// bytes are fed in, as in the streaming decoder; using any of them is reported as Truncated.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <vector>

#include "lmzip/engine/codec/inflate.h"
#include "lmzip/engine/codec/inflate_tables.h"

// GCC's bzhi builtin and variable byte shuffle, used in the BMI2 loop. Clang checks the target of
// a builtin against the function that holds it, so it builds the loop from plain code instead.
#if LMZIP_INFLATE_X86 && !defined(__clang__)
#define LMZIP_INFLATE_GCC_BUILTINS 1
#else
#define LMZIP_INFLATE_GCC_BUILTINS 0
#endif

namespace lmzip::engine {

using namespace inflate;

namespace {

// The most a round of the fast loop writes: the literal entries that may come before a match in
// the same round (two bytes each), a match of up to kMaxMatch bytes and the overshoot of the word
// copies (at most 63 bytes past the match end).
constexpr size_t kLiteralEntriesBeforeMatch = 3;
constexpr size_t kFastOutRoom = 2 * kLiteralEntriesBeforeMatch + kMaxMatch + 64;
// A round of the fast loop refills at most twice (after its literals and after a match), each
// refill reading 8 bytes and advancing at most 7: it reads at most 15 bytes past its start.
constexpr ptrdiff_t kFastInRoom = 16;

inline void copy8(uint8_t* to, const uint8_t* from) {
  uint64_t w;
  std::memcpy(&w, from, 8);
  std::memcpy(to, &w, 8);
}
#if LMZIP_INFLATE_GCC_BUILTINS
// 16 bytes as a vector for byte shuffles; the shuffle patterns and steps of the periods 1 to 7:
// byte i of the pattern is byte (i mod period) of the match source.
typedef uint8_t Bytes16 __attribute__((vector_size(16)));
struct PeriodTables {
  alignas(16) uint8_t shuffles[8][16];
  uint8_t steps[8];
  constexpr PeriodTables() : shuffles{}, steps{} {
    for (unsigned d = 1; d < 8; ++d) {
      for (unsigned i = 0; i < 16; ++i) shuffles[d][i] = static_cast<uint8_t>(i % d);
      steps[d] = static_cast<uint8_t>(16 - 16 % d);
    }
  }
};
constexpr PeriodTables kPeriods;
#endif

inline void copy16(uint8_t* to, const uint8_t* from) {
  uint8_t w[16];
  std::memcpy(w, from, 16);
  std::memcpy(to, w, 16);
}

// Bit input, least significant bit first: over the whole stream, or over an input buffer that
// `pull` tops up from a source.
struct BufferBits {
  const uint8_t* in;
  const uint8_t* inEnd;
  uint64_t bitbuf = 0;
  unsigned bitcount = 0;
  unsigned overrun = 0;  // zero bytes fed in past the end
  // Streaming input: the buffer the source's pieces go into (nullptr: the stream is all in memory).
  ByteSource* source = nullptr;
  uint8_t* inBuf = nullptr;
  size_t inCapacity = 0;
  bool sourceEnded = false;
  bool sourceFailed = false;

  // Whether at least `want` input bytes are at hand, reading pieces from the source until they are.
  // The bytes not yet consumed move to the buffer's start first, behind the kKeptBehind bytes
  // before them (a stored block starts at the whole bytes still in the bit buffer; the bits above
  // bitcount mirror the bytes at `in`, and still do). One piece at a time: a reader of a pipe
  // looks for what follows the stream in the source's last piece.
  static constexpr size_t kKeptBehind = 8;
  bool pull(size_t want) {
    size_t have = static_cast<size_t>(inEnd - in);
    if (have >= want || source == nullptr || sourceEnded) return have >= want;
    const size_t behind = std::min(kKeptBehind, static_cast<size_t>(in - inBuf));
    std::memmove(inBuf + kKeptBehind - behind, in - behind, behind + have);
    in = inBuf + kKeptBehind;
    while (have < want) {
      const ptrdiff_t n = source->read(inBuf + kKeptBehind + have, inCapacity - kKeptBehind - have);
      if (n <= 0) {
        sourceEnded = true;
        sourceFailed = n < 0;
        break;
      }
      have += static_cast<size_t>(n);
    }
    inEnd = in + have;
    return have >= want;
  }

  DecodeStatus need(unsigned n) { return bitcount >= n ? DecodeStatus::Ok : refill(); }
  // Tops the buffer up to at least 56 bits. With 8 bytes at hand one load does it; the bits above
  // bitcount then mirror the next input bytes, which a later refill ORs in again unchanged.
  DecodeStatus refill() {
    if (inEnd - in >= 8 || pull(8)) {
      bitbuf |= loadLe64(in) << bitcount;
      in += (63 - bitcount) >> 3;
      bitcount |= 56;
      return DecodeStatus::Ok;
    }
    if (sourceFailed) return DecodeStatus::SourceFailed;
    while (bitcount <= 56) {
      if (in == inEnd) {
        if (++overrun > kMaxOverrun) return DecodeStatus::Truncated;
      } else {
        bitbuf |= uint64_t(*in++) << bitcount;
      }
      bitcount += 8;
    }
    return DecodeStatus::Ok;
  }
  uint64_t peek() const { return bitbuf; }
  uint32_t take(unsigned n) {
    const uint32_t v = static_cast<uint32_t>(lowBits(bitbuf, n));
    bitbuf >>= n;
    bitcount -= n;
    return v;
  }
  // Whether zero bytes from past the end have been consumed.
  bool overran() const { return overrun * 8 > bitcount; }
};

class BufferInflater {
 public:
  BufferInflater(const uint8_t* in, size_t inSize, uint8_t* out, size_t outCapacity)
      : bits{in, in + inSize}, outStart(out), op(out), outEnd(out + outCapacity) {
    // The first block can hardly give more than a few times its compressed size; each further
    // block is taken to be as long as the one before it (encoders cut blocks of similar sizes).
    tables.pairingOutputGuess = std::min<size_t>(inSize, size_t{1} << 20) * 4;
  }
  // Output into a vector that grows (up to `limit` bytes) when the output does not fit.
  BufferInflater(const uint8_t* in, size_t inSize, std::vector<uint8_t>& out, size_t limit)
      : BufferInflater(in, inSize, out.data(), out.size()) {
    growable = &out;
    growLimit = limit;
  }
  // Streaming: input from `source` through inBuf[0..inCapacity), output through
  // window[0..windowSize) to `sink`.
  BufferInflater(ByteSource& source, uint8_t* inBuf, size_t inCapacity, ByteSink& sink, uint8_t* window,
                 size_t windowSize)
      : BufferInflater(inBuf, 0, window, windowSize) {
    bits.source = &source;
    bits.inBuf = inBuf;
    bits.inCapacity = inCapacity;
    this->sink = &sink;
    flushFrom = window;
  }

  DecodeStatus run();
  size_t written() const { return static_cast<size_t>(op - outStart); }
  // For decodeBlocks.
  DecodeStatus storedBlock();
  DecodeStatus huffmanBlock();

 private:
  // kPairs: the block's table may hold two-literal entries. Without them (most blocks: pairs are
  // built only where they pay) a literal is one byte stored, with no count to take from its entry.
  template <bool kBmi2, bool kPairs>
  __attribute__((always_inline)) inline bool fastLoop(DecodeStatus& status);
  template <bool kPairs>
  bool fastLoopPlain(DecodeStatus& status) {
    return fastLoop<false, kPairs>(status);
  }
#if LMZIP_INFLATE_X86
  // The same loop compiled for BMI2, whose shifts and bit extraction take a register count
  // without the CL dance: about a fifth fewer instructions per symbol.
  template <bool kPairs>
  __attribute__((target("bmi2,ssse3"))) bool fastLoopBmi2(DecodeStatus& status) {
    return fastLoop<true, kPairs>(status);
  }
#endif
  bool fastLoopAny(DecodeStatus& status) {
#if LMZIP_INFLATE_X86
    static const bool bmi2 = __builtin_cpu_supports("bmi2");
    if (bmi2) return tables.literalsPaired ? fastLoopBmi2<true>(status) : fastLoopBmi2<false>(status);
#endif
    return tables.literalsPaired ? fastLoopPlain<true>(status) : fastLoopPlain<false>(status);
  }
  DecodeStatus carefulLoop();
  // Whether `n` more output bytes fit, after growing the vector or flushing the window.
  bool room(size_t n) { return static_cast<size_t>(outEnd - op) >= n || (sink ? flush(n) : grow(n)); }
  bool grow(size_t n);
  bool flush(size_t n);

  BlockTables tables;
  BufferBits bits;
  uint8_t* outStart;
  uint8_t* op;
  uint8_t* outEnd;
  std::vector<uint8_t>* growable = nullptr;
  size_t growLimit = 0;
  ByteSink* sink = nullptr;
  uint8_t* flushFrom = nullptr;  // the window's output not yet handed to the sink
};

// Doubles the vector (at least to the room asked for, at most to the limit) and moves the output
// pointers along. False when the limit leaves less than `n` bytes of room.
bool BufferInflater::grow(size_t n) {
  if (growable == nullptr || growable->size() >= growLimit) return false;
  const size_t used = written();
  const size_t wanted = std::max(growable->size() * 2, used + n);
  growable->resize(std::min(std::max(wanted, size_t(65536)), growLimit));
  outStart = growable->data();
  op = outStart + used;
  outEnd = outStart + growable->size();
  return static_cast<size_t>(outEnd - op) >= n;
}

// Hands the window's new output to the sink and keeps the last kHistory bytes at its start, where
// the distance check measures from. Output that zero bytes from past the end of the input may have
// shaped is never handed on. True when `n` bytes fit then.
bool BufferInflater::flush(size_t n) {
  if (bits.overran()) return false;
  if (op > flushFrom && !sink->write(flushFrom, static_cast<size_t>(op - flushFrom))) return false;
  const size_t keep = std::min(written(), kHistory);
  std::memmove(outStart, op - keep, keep);
  op = outStart + keep;
  flushFrom = op;
  return static_cast<size_t>(outEnd - op) >= n;
}

DecodeStatus BufferInflater::run() {
  if (sink) {
    bits.pull(kFastInRoom);
    // The first piece stands in for the entry's size in the first block's guess.
    tables.pairingOutputGuess = static_cast<size_t>(bits.inEnd - bits.in) * 4;
  }
  const DecodeStatus status = decodeBlocks(*this, bits, tables);
  if (bits.sourceFailed) return DecodeStatus::SourceFailed;
  // A window that would not flush output shaped by zero bytes from past the end: the input ended.
  if (sink && status == DecodeStatus::SinkStopped && bits.overran()) return DecodeStatus::Truncated;
  if (status != DecodeStatus::Ok) return status;
  if (bits.overran()) return DecodeStatus::Truncated;
  if (sink && op > flushFrom && !sink->write(flushFrom, static_cast<size_t>(op - flushFrom)))
    return DecodeStatus::SinkStopped;
  return DecodeStatus::Ok;
}

// A stored block is copied once, straight from the input (in the pieces it arrives in).
DecodeStatus BufferInflater::storedBlock() {
  bits.take(bits.bitcount & 7);
  if (DecodeStatus s = bits.need(32); s != DecodeStatus::Ok) return s;
  if (bits.overran()) return DecodeStatus::Truncated;
  const uint32_t len = bits.take(16);
  const uint32_t nlen = bits.take(16);
  if (len != (~nlen & 0xFFFF)) return DecodeStatus::BadData;
  if (bits.overran()) return DecodeStatus::Truncated;
  // The whole bytes still buffered are the next input bytes (followed by the zero bytes fed in past
  // the end, if any): the block's data starts that far behind the input pointer.
  bits.in -= bits.bitcount / 8 - bits.overrun;
  bits.bitbuf = 0;
  bits.bitcount = 0;
  bits.overrun = 0;
  for (size_t left = len; left > 0;) {
    if (bits.in == bits.inEnd && !bits.pull(1)) {
      return bits.sourceFailed ? DecodeStatus::SourceFailed : DecodeStatus::Truncated;
    }
    const size_t n = std::min(left, static_cast<size_t>(bits.inEnd - bits.in));
    if (!room(n)) return DecodeStatus::SinkStopped;
    std::memcpy(op, bits.in, n);
    op += n;
    bits.in += n;
    left -= n;
  }
  return DecodeStatus::Ok;
}

DecodeStatus BufferInflater::huffmanBlock() {
  const size_t before = written();
  DecodeStatus status;
  while (!fastLoopAny(status)) {
    // Out of input or output room: more input, a grown output or a flushed window lets the fast
    // loop go on.
    if (!bits.pull(kFastInRoom) || !room(kFastOutRoom)) {
      status = carefulLoop();
      break;
    }
  }
  tables.pairingOutputGuess = std::max<size_t>(written() - before, 1);
  return status;
}

// Decodes while the input and output have room; true when the block ended (or failed) here, with
// `status` set; false when the careful loop must finish the block.
template <bool kBmi2, bool kPairs>
inline bool BufferInflater::fastLoop(DecodeStatus& status) {
  uint64_t bb = bits.bitbuf;
  // Only the low byte of the bit count is meaningful: whole table entries are subtracted from it
  // (their low byte is the bits they consume), which saves masking them.
  uint32_t bc = bits.bitcount;
  const uint8_t* ip = bits.in;
  const uint8_t* const inEnd = bits.inEnd;
  uint8_t* out = op;
  const uint32_t* const lit = tables.lit;
  // The distance table follows the literal/length table: distance entries are read as
  // lit[kLitTableSize + i], so that one base register serves both (a pointer of its own ends up
  // spilled to the stack on x86-64).
  static_assert(offsetof(BlockTables, dist) == offsetof(BlockTables, lit) + sizeof(BlockTables::lit));
  constexpr uint64_t litMask = (1u << kLitBits) - 1;
  constexpr uint64_t distMask = (1u << kDistBits) - 1;
  status = DecodeStatus::Ok;
  // A round starts with kFastInRoom input bytes and kFastOutRoom output bytes of room.
  if (inEnd - ip < kFastInRoom || static_cast<size_t>(outEnd - out) < kFastOutRoom) return false;
  const uint8_t* const inLimit = inEnd - kFastInRoom + 1;
  uint8_t* const outLimit = outEnd - kFastOutRoom + 1;
  // Tops the buffer up to at least 56 bits: enough for a length (15 + 5 bits) and a distance
  // (15 + 13), or four root-table entries and the look-up after them. All 64 bits of the buffer
  // are then input bits (those above the count mirror the next input bytes, which the next refill
  // ORs in again unchanged), so a look-up after 48 bits still sees real input. The bits below the
  // old count stay as they were, so an entry looked up before stays valid.
  // The operations on the bit buffer are macros: lambdas that captured bb and bc by reference made
  // GCC keep both in memory, with a store of each per symbol (a tenth of the loop's instructions).
#define LMZIP_REFILL()               \
  do {                               \
    bb |= loadLe64(ip) << (bc & 63); \
    ip += ((63 - bc) & 63) >> 3;     \
    bc |= 56;                        \
  } while (0)
  // With BMI2 the low bits come from one bzhi, which the compiler does not pick by itself. (A
  // macro, not a lambda: a lambda is a function of its own without the BMI2 target where the build
  // does not inline it.) Shifts by a constant stay plain shifts: holding the constants in registers
  // for shrx saved a move each but made the compiler spill the match length to the stack.
#if LMZIP_INFLATE_GCC_BUILTINS
#define LMZIP_LOW_BITS(v, n)                   \
  ({                                           \
    uint64_t low_;                             \
    if constexpr (kBmi2) {                     \
      low_ = __builtin_ia32_bzhi_di((v), (n)); \
    } else {                                   \
      low_ = lowBits((v), (n)&63);             \
    }                                          \
    low_;                                      \
  })
#else
#define LMZIP_LOW_BITS(v, n) lowBits((v), (n)&63)
#endif
#define LMZIP_CONSUME(entry) \
  do {                       \
    bb >>= ((entry)&63);     \
    bc -= (entry);           \
  } while (0)
  // Every entry is consumed before its kind is tested, and both entries that can follow it are
  // looked up at once: the next literal/length entry (if it was a literal) and the distance entry
  // (if it was a length). Whether a symbol is a literal or a match follows no pattern the branch
  // predictor can learn; when it guesses wrong, the loads the right path needs are issued already.
  // `saved` keeps the bits from before the entry, where a length finds its extra bits.
  uint64_t saved = 0;
  uint32_t nextLit = 0;
  uint32_t nextDist = 0;
#define LMZIP_STEP_LITERAL_ONLY(entry) \
  do {                                 \
    saved = bb;                        \
    LMZIP_CONSUME(entry);              \
    nextLit = lit[bb & litMask];       \
  } while (0)
#define LMZIP_STEP(entry)                            \
  do {                                               \
    LMZIP_STEP_LITERAL_ONLY(entry);                  \
    nextDist = lit[kLitTableSize + (bb & distMask)]; \
  } while (0)
  // Within a run of literals a match is the rarer guess: there the distance entry waits for the
  // test. Writes the literal entry `e` and takes the next one.
#define LMZIP_PUT_AND_STEP_IN_RUN() \
  do {                              \
    put(e);                         \
    e = nextLit;                    \
    LMZIP_STEP_LITERAL_ONLY(e);     \
  } while (0)
  // One or two literals: both bytes are stored, the output advances by the count.
  auto put = [&](uint32_t entry) {
    if constexpr (kPairs) {
      uint16_t pair = static_cast<uint16_t>(entry >> 8);
      if constexpr (std::endian::native == std::endian::big) pair = __builtin_bswap16(pair);
      std::memcpy(out, &pair, 2);
      out += entryLiteralCount(entry);
    } else {
      *out++ = entryLiteral(entry);
    }
  };
  LMZIP_REFILL();
  // The entry of the next symbol is looked up as soon as its bits are in, so that the table load
  // overlaps the rest of the round (above all a match copy).
  uint32_t e = lit[bb & litMask];
  bool done = false;
  while (ip < inLimit && out < outLimit) {
    LMZIP_STEP(e);
    if (entryIsLiteral(e)) {
      // Up to four root-table entries between refills, unrolled: at most 4 * 11 bits, or 3 * 11
      // and a length of 16, and the look-up after them within the 64 bits. (Unrolled by hand: a
      // loop under `#pragma GCC unroll` comes out 3-6 % more instructions for the whole decode.)
      LMZIP_PUT_AND_STEP_IN_RUN();
      if (entryIsLiteral(e)) {
        LMZIP_PUT_AND_STEP_IN_RUN();
        if (entryIsLiteral(e)) {
          LMZIP_PUT_AND_STEP_IN_RUN();
          if (entryIsLiteral(e)) {
            put(e);
            e = nextLit;
            LMZIP_REFILL();
            continue;
          }
        }
      }
      nextDist = lit[kLitTableSize + (bb & distMask)];
      // The bits below the count stay as they are: nextDist stays valid.
      LMZIP_REFILL();
    }
    // One test sends subtable pointers, the end of the block and invalid codes off the path of
    // lengths.
    if (__builtin_expect((e & (kEntrySubtable | kEntryEndOfBlock | kEntryInvalid)) != 0, 0)) {
      if (e & kEntrySubtable) {
        // The pointer's low byte is its subtable's index bits, which went already: the rest of
        // the root's bits go now. (From bb, not `saved`: a refill may have come in between.)
        bb >>= kLitBits - (e & 63);
        bc += e - kLitBits;
        e = lit[(e >> 16) + LMZIP_LOW_BITS(bb, e)];
        LMZIP_STEP(e);
        if (entryIsLiteral(e)) {
          put(e);
          e = nextLit;
          LMZIP_REFILL();
          continue;
        }
      }
      if (e & (kEntryEndOfBlock | kEntryInvalid)) {
        if (e & kEntryInvalid) status = DecodeStatus::BadData;
        done = true;
        break;
      }
    }
    {
      // Code and extra bits went in one shift (kEntryCodeWithExtra); bits 12..13 are clear here.
      const size_t length = (e >> 16) + (LMZIP_LOW_BITS(saved, e) >> ((e >> 8) & 63));
      e = nextDist;
      if (e & kEntrySubtable) {
        bb >>= kDistBits;
        bc -= kDistBits;
        e = lit[kLitTableSize + (e >> 16) + LMZIP_LOW_BITS(bb, e)];
      }
      // An invalid distance code decodes as distance 0 (value and extra value 0), which this one
      // unsigned comparison rejects along with distances reaching before the output start.
      const size_t distance = (e >> 16) + (LMZIP_LOW_BITS(bb, e) >> ((e >> 8) & 63));
      LMZIP_CONSUME(e);
      if (distance - 1 >= static_cast<size_t>(out - outStart)) {
        status = DecodeStatus::BadData;
        done = true;
        break;
      }
      // At most 48 bits went since the last refill (a length from a subtable, 20 bits, and a
      // distance of 28) and all 64 bits were input then: the next entry's bits are in already.
      e = lit[bb & litMask];
      LMZIP_REFILL();
      uint8_t* const end = out + length;
      const uint8_t* src = out - distance;
      if (distance >= 16) {
        // Most matches are short: the first 64 bytes go unconditionally.
        copy16(out, src);
        copy16(out + 16, src + 16);
        copy16(out + 32, src + 32);
        copy16(out + 48, src + 48);
        while (out + 64 < end) {
          out += 64;
          src += 64;
          copy16(out, src);
          copy16(out + 16, src + 16);
          copy16(out + 32, src + 32);
          copy16(out + 48, src + 48);
        }
      } else if (distance >= 8) {
        copy8(out, src);
        copy8(out + 8, src + 8);
        copy8(out + 16, src + 16);
        copy8(out + 24, src + 24);
        while (out + 32 < end) {
          out += 32;
          src += 32;
          copy8(out, src);
          copy8(out + 8, src + 8);
          copy8(out + 16, src + 16);
          copy8(out + 24, src + 24);
        }
#if LMZIP_INFLATE_GCC_BUILTINS
      } else if constexpr (kBmi2) {
        // A short period (SSSE3 comes with every BMI2 processor): one byte shuffle spreads the
        // period over 16 bytes; then 16-byte copies advance by the largest multiple of the period
        // that fits in 16, so each reads only bytes already written.
        Bytes16 pattern;
        Bytes16 shuffle;
        std::memcpy(&pattern, src, 16);
        std::memcpy(&shuffle, kPeriods.shuffles[distance], 16);
        pattern = __builtin_shuffle(pattern, shuffle);
        std::memcpy(out, &pattern, 16);
        const size_t step = kPeriods.steps[distance];
        copy16(out + step, out);
        for (uint8_t* o = out + 2 * step; o < end; o += step) copy16(o, o - step);
#endif
      } else {
        // A short period: repeat the pattern word-wise, doubling its copy until it spans a word.
        // Any multiple of the distance is a valid distance for the rest of the match.
        while (out - src < 8) {
          copy8(out, src);
          out += out - src;
        }
        while (out < end) {
          copy8(out, src);
          out += 8;
          src += 8;
        }
      }
      out = end;
    }
  }
#undef LMZIP_LOW_BITS
#undef LMZIP_STEP
#undef LMZIP_STEP_LITERAL_ONLY
#undef LMZIP_PUT_AND_STEP_IN_RUN
#undef LMZIP_CONSUME
#undef LMZIP_REFILL
  bits.bitbuf = bb;
  bits.bitcount = bc & 63;
  bits.in = ip;
  op = out;
  return done;
}

// The rest of a block near the end of the input or output: every refill and write is checked.
DecodeStatus BufferInflater::carefulLoop() {
  constexpr unsigned litMask = (1u << kLitBits) - 1;
  constexpr unsigned distMask = (1u << kDistBits) - 1;
  for (;;) {
    if (DecodeStatus s = bits.need(48); s != DecodeStatus::Ok) return s;
    uint32_t e = tables.lit[bits.peek() & litMask];
    if (!entryIsLiteral(e) && (e & kEntrySubtable)) {
      bits.take(kLitBits);
      e = tables.lit[entryValue(e) + lowBits(bits.peek(), entryCodeBits(e))];
    }
    const uint32_t codeAndExtra = bits.take(entryCodeBits(e));
    if (entryIsLiteral(e)) {
      // A two-literal entry near the end of the output: the first byte is written if it fits.
      for (uint32_t i = 0; i < entryLiteralCount(e); ++i) {
        if (!room(1)) return DecodeStatus::SinkStopped;
        *op++ = entryLiteral(e >> (8 * i));
      }
      continue;
    }
    if (e & kEntryInvalid) return DecodeStatus::BadData;
    if (e & kEntryEndOfBlock) return DecodeStatus::Ok;
    const size_t length = entryValue(e) + (codeAndExtra >> entryCodeBitsBelowExtra(e));
    e = tables.dist[bits.peek() & distMask];
    if (e & kEntrySubtable) {
      bits.take(kDistBits);
      e = tables.dist[entryValue(e) + lowBits(bits.peek(), entryCodeBits(e))];
    }
    const uint32_t distCodeAndExtra = bits.take(entryCodeBits(e));
    if (e & kEntryInvalid) return DecodeStatus::BadData;
    const size_t distance = entryValue(e) + (distCodeAndExtra >> entryCodeBitsBelowExtra(e));
    if (distance > static_cast<size_t>(op - outStart)) return DecodeStatus::BadData;
    if (!room(length)) return DecodeStatus::SinkStopped;
    for (size_t i = 0; i < length; ++i, ++op) *op = *(op - distance);
  }
}

}  // namespace

struct Inflater::State {
  uint8_t in[BufferBits::kKeptBehind + kFastInRoom + kInflateChunk];
  uint8_t window[kHistory + kInflateWindowOutput];
};

// Not value-initialised: nothing is read from the buffers before it is written, and zeroing 300 KB
// per decoder would cost a one-shot inflateStream more than a small stream's decoding.
Inflater::Inflater() : state(new State) {}
Inflater::~Inflater() = default;

DecodeStatus Inflater::run(ByteSource& in, ByteSink& out) {
  BufferInflater inflater(in, state->in, sizeof state->in, out, state->window, sizeof state->window);
  return inflater.run();
}

DecodeStatus inflateInto(const void* data, size_t size, uint8_t* out, size_t outCapacity, size_t& outSize) {
  BufferInflater inflater(static_cast<const uint8_t*>(data), size, out, outCapacity);
  const DecodeStatus status = inflater.run();
  outSize = inflater.written();
  return status;
}

DecodeStatus inflateBuffer(const void* data, size_t size, std::vector<uint8_t>& out, size_t maxOut) {
  // A first guess of four times the input; the vector grows while decoding when that is too small.
  out.resize(std::min(maxOut, std::max<size_t>(size, 16384) * 4));
  BufferInflater inflater(static_cast<const uint8_t*>(data), size, out, maxOut);
  const DecodeStatus status = inflater.run();
  // On a fault the output is dropped: part of it may come from zero bytes past the end.
  out.resize(status == DecodeStatus::Ok || status == DecodeStatus::SinkStopped ? inflater.written() : 0);
  return status;
}

}  // namespace lmzip::engine
