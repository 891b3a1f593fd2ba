// The deflate encoder (RFC 1951): a 64 KB sliding window over the source, hash chains of 3-byte
// strings, a greedy parse for levels 1-3 and lazy evaluation for levels 4-9. Block output lives in
// deflate_block_writer.cpp, the match search in deflate_match_finder.h.
#include "lmzip/engine/codec/deflate_encoder.h"

#include <algorithm>
#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "lmzip/engine/codec/deflate_match_finder.h"
#include "lmzip/engine/codec/deflate_state.h"

namespace lmzip::engine {

DeflateEncoder::DeflateEncoder() : state(std::make_unique<State>()) {}
DeflateEncoder::~DeflateEncoder() = default;

DeflateResult DeflateEncoder::deflate(int level, ByteSource& in, ByteSink& out, bool mayStore) {
  DeflateChunk whole;
  State& s = *state;
  s.begin(level, in, out, whole);
  s.mayStoreWhole = mayStore;
  return s.run();
}

DeflateResult DeflateEncoder::deflate(int level, ByteSource& in, ByteSink& out, const DeflateChunk& chunk) {
  State& s = *state;
  s.begin(level, in, out, chunk);
  s.mayStoreWhole = false;
  return s.run();
}

DeflateResult DeflateEncoder::State::run() {
  switch (params.parse) {
    case DeflateParse::HashTable:
      deflateFast();
      break;
    case DeflateParse::Greedy:
      deflateGreedy();
      break;
    case DeflateParse::Lazy:
      deflateLazy<false>();
      break;
    case DeflateParse::LazyByCost:
      deflateLazy<true>();
      break;
  }
  DeflateResult result;
  result.compressedSize = bits.bytesWritten();
  result.compressionMethod = storedWhole ? 0 : 8;
  result.internalAttributes = internalAttributes;
  result.flagBits = deflateFlagBits(level);
  result.status = sourceFailed    ? DecodeStatus::SourceFailed
                  : bits.failed() ? DecodeStatus::SinkStopped
                                  : DecodeStatus::Ok;
  return result;
}

size_t DeflateEncoder::State::readInput(uint8_t* to, size_t size) {
  const ptrdiff_t n = reader->read(to, size);
  if (n > 0) return static_cast<size_t>(n);
  if (n < 0) sourceFailed = true;
  return 0;
}

void DeflateEncoder::State::begin(int packLevel, ByteSource& in, ByteSink& out, const DeflateChunk& chunk) {
  level = std::clamp(packLevel, 1, kMaxPackLevel);
  params = deflateLevelParams(level);
  reader = &in;
  bits.begin(out);
  // A fresh window for every entry: bytes past the end of the input take part in match
  // comparisons (the result is cut to the lookahead), so they must not depend on earlier entries.
  std::memset(window, 0, sizeof window);
  std::memset(head, 0, sizeof head);
  std::memset(head3, 0, sizeof head3);
  std::memset(litFreq, 0, sizeof litFreq);
  std::memset(distFreq, 0, sizeof distFreq);
  std::memset(splitClassCount, 0, sizeof splitClassCount);
  splitCheckedItems = 0;
  // A chunk's dictionary fills the lower half of the window, the input starts behind it.
  const size_t dictionarySize = std::min<size_t>(chunk.dictionarySize, kWSize);
  if (dictionarySize != 0) {
    std::memcpy(window, chunk.dictionary + chunk.dictionarySize - dictionarySize, dictionarySize);
  }
  finalBlock = chunk.last;
  strstart = dictionarySize;
  matchStart = 0;
  blockStart = static_cast<long>(dictionarySize);
  items = 0;
  matches = 0;
  firstBlock = true;
  storedWhole = false;
  internalAttributes = 0;
  endOfInput = false;
  sourceFailed = false;
  lookahead = readInput(window + strstart, kReadPiece);
  if (lookahead == 0) {
    endOfInput = true;
  } else {
    while (lookahead < kMinLookahead && !endOfInput) fillWindow();
  }
  // Indexed only now: the strings of the dictionary's last positions run into the input.
  if (dictionarySize != 0) indexDictionary(dictionarySize);
}

void DeflateEncoder::State::indexDictionary(size_t end) {
  // Position 0 stands for "none" in the tables: indexing starts at 1.
  switch (params.parse) {
    case DeflateParse::HashTable:
      // The two latest positions per bucket, as deflateFast enters them.
      for (size_t pos = 1; pos < end; ++pos) {
        const unsigned h = hash4(window + pos);
        head[2 * h + 1] = head[2 * h];
        head[2 * h] = static_cast<uint16_t>(pos);
      }
      break;
    case DeflateParse::Greedy:
      for (size_t pos = 1; pos < end; ++pos) insert<false>(pos);
      break;
    case DeflateParse::Lazy:
    case DeflateParse::LazyByCost:
      for (size_t pos = 1; pos < end; ++pos) insert<true, true>(pos);
      break;
  }
}

namespace {

// Moves the positions of a table down by kWSize, those below kWSize to 0: a saturating
// subtraction, eight positions per instruction where SSE2 is there.
void slideDown(uint16_t* table, size_t count) {
#if defined(__SSE2__)
  const __m128i distance = _mm_set1_epi16(static_cast<short>(kWSize));
  for (size_t i = 0; i < count; i += 8) {
    __m128i* lanes = reinterpret_cast<__m128i*>(table + i);
    _mm_storeu_si128(lanes, _mm_subs_epu16(_mm_loadu_si128(lanes), distance));
  }
#else
  for (size_t i = 0; i < count; ++i) table[i] = static_cast<uint16_t>(table[i] >= kWSize ? table[i] - kWSize : 0);
#endif
}
template <size_t N>
void slideDown(uint16_t (&table)[N]) {
  static_assert(N % 8 == 0);
  slideDown(table, N);
}

}  // namespace

void DeflateEncoder::State::fillWindow() {
  do {
    unsigned more = kWindowSize - lookahead - strstart;
    if (strstart >= kWSize + kMaxDist) {
      // Slide the upper half down. Chain positions in the lower half fall out of reach; they
      // become 0, the end of a chain.
      std::memcpy(window, window + kWSize, kWSize);
      matchStart -= kWSize;
      strstart -= kWSize;
      blockStart -= kWSize;
      // Only the tables the level's parse keeps: the hash-table parse has the head pairs alone,
      // the greedy one single heads and their chains.
      switch (params.parse) {
        case DeflateParse::HashTable:
          slideDown(head);
          break;
        case DeflateParse::Greedy:
          slideDown(head, kHashSize);
          slideDown(prev);
          break;
        case DeflateParse::Lazy:
        case DeflateParse::LazyByCost:
          slideDown(head);
          slideDown(head3);
          slideDown(prev);
          slideDown(prev2);
          break;
      }
      more += kWSize;
    }
    size_t n = readInput(window + strstart + lookahead, std::min(more, kReadPiece));
    if (n == 0) {
      endOfInput = true;
    } else {
      lookahead += static_cast<unsigned>(n);
    }
  } while (lookahead < kMinLookahead && !endOfInput);
}

void DeflateEncoder::State::skipLiterals(size_t count) {
  if (count > lookahead) count = lookahead;
  // Literals that cannot end the block: the block checks come at every kSplitCheckItems-th item
  // and at the buffer's last item, so those before the next of them are tallied without checks.
  const size_t nextCheck = std::min<size_t>((items | (kSplitCheckItems - 1)) + 1, kLitBufSize - 1);
  const size_t unchecked = std::min(count, nextCheck - items - 1);
  for (size_t n = 0; n < unchecked; ++n) {
    const unsigned c = window[strstart + n];
    itemBuf[items + n] = c;
    ++litFreq[c];
  }
  items += unchecked;
  strstart += unchecked;
  lookahead -= unchecked;
  count -= unchecked;
  for (; count != 0; --count) {
    const bool flush = tallyLiteral(window[strstart]);
    ++strstart;
    --lookahead;
    if (flush) {
      flushBlock(false);
      blockStart = static_cast<long>(strstart);
      return;
    }
  }
}

// How many bytes to step over unsearched after `misses` positions in a row without a match: none
// up to the level's skipAfter, then one more for every further 2^skipRampShift misses, at most
// skipMax. Incompressible data thus costs a fraction of a search per byte. A match of four bytes or
// more ends the run; a 3-byte match, as likely chance as not in such data, halves it.
inline size_t skipCount(size_t misses, const DeflateLevelParams& params) {
  if (params.skipAfter == 0 || misses <= params.skipAfter) return 0;
  const size_t n = (misses - params.skipAfter) >> params.skipRampShift;
  return n < params.skipMax ? n : params.skipMax;
}

inline bool DeflateEncoder::State::literalStep(size_t& misses) {
  const bool flush = tallyLiteral(window[strstart]);
  --lookahead;
  ++strstart;
  ++misses;
  return flush;
}

template <typename Index>
inline bool DeflateEncoder::State::matchStep(unsigned matchLength, unsigned maxInsert, size_t& misses, Index index) {
  const bool flush = tallyMatch(strstart - matchStart, matchLength - kMinMatch);
  lookahead -= matchLength;
  if (matchLength <= maxInsert) {
    // Short match: index every position it covers (the first one already is).
    for (unsigned n = matchLength - 1; n != 0; --n) index(++strstart);
    ++strstart;
  } else {
    // Long match: skip its positions; the hash restarts from the bytes behind it.
    strstart += matchLength;
  }
  // A 3-byte match in a run of misses is as likely chance as not: it only halves the run.
  misses = matchLength > kMinMatch ? 0 : misses / 2;
  return flush;
}

inline void DeflateEncoder::State::endGreedyStep(bool flush, size_t misses) {
  if (flush) {
    flushBlock(false);
    blockStart = strstart;
  } else if (const size_t skip = skipCount(misses, params); skip != 0) {
    skipLiterals(skip);
  }
  while (lookahead < kMinLookahead && !endOfInput) fillWindow();
}

// The fastest parse: each position looks at the last two earlier positions of its 4-byte hash
// (head[2h], head[2h + 1]) and takes the longer match, greedily; no chains are kept. Every position
// a match covers enters the table too, which keeps the buckets fresh: on text that is worth 5-10 %
// of the output for little work. Runs of literals go through an inner loop that checks neither the
// window nor the block, up to the next point where one of them may need it; the hash of the next
// position comes from the bytes already loaded.
void DeflateEncoder::State::deflateFast() {
  const unsigned nice = params.niceLength;
  const bool twoCandidates = params.maxChain > 1;
  // Enters `pos` (whose four bytes hash to h) into its bucket; returns the bucket's two earlier
  // positions.
  auto enter = [this](unsigned h, size_t pos, unsigned& second) {
    const unsigned first = head[2 * h];
    second = head[2 * h + 1];
    head[2 * h + 1] = static_cast<uint16_t>(first);
    head[2 * h] = static_cast<uint16_t>(pos);
    return first;
  };
  // Enters the positions after `pos` that a match of `length` from `pos` covers; returns the
  // position behind the match.
  auto enterCovered = [&](size_t pos, unsigned length) {
    const size_t end = pos + length;
    unsigned unused = 0;
    for (++pos; pos != end; ++pos) enter(hash4(window + pos), pos, unused);
    return end;
  };
  // Tallies the match of `matchLength` at strstart from matchStart, or its literal when
  // matchLength is 0, with the block check; the block is written when it is full.
  auto checkedStep = [&](unsigned matchLength) {
    bool flush;
    if (matchLength != 0) {
      flush = tallyMatch(static_cast<unsigned>(strstart - matchStart), matchLength - kMinMatch);
      lookahead -= matchLength;
      strstart = enterCovered(strstart, matchLength);
    } else {
      flush = tallyLiteral(window[strstart]);
      ++strstart;
      --lookahead;
    }
    if (flush) {
      flushBlock(false);
      blockStart = static_cast<long>(strstart);
    }
  };
  // A candidate is a match of four bytes or more within reach: 1 <= distance <= kMaxDist. Position
  // 0 is a real position too (a bucket's 0 is then compared like any other).
  auto near = [](size_t pos, unsigned candidate) { return pos - candidate - 1 < kMaxDist; };
  while (lookahead != 0) {
    if (lookahead < kMinLookahead) {
      // The last bytes of the input: matches are cut to what is left.
      unsigned matchLength = 0;
      if (lookahead >= kMinMatch) {
        unsigned second = 0;
        const unsigned first = enter(hash4(window + strstart), strstart, second);
        const uint8_t* scan = window + strstart;
        if (near(strstart, first)) {
          matchLength = commonLength(scan, window + first);
          matchStart = first;
        }
        if (twoCandidates && near(strstart, second)) {
          const unsigned len = commonLength(scan, window + second);
          if (len > matchLength) {
            matchLength = len;
            matchStart = second;
          }
        }
        if (matchLength > lookahead) matchLength = static_cast<unsigned>(lookahead);
      }
      checkedStep(matchLength >= kMinMatch ? matchLength : 0);
      continue;
    }
    // Here at least kMinLookahead bytes lie ahead, more than any match takes. The inner loop
    // parses while that holds (up to `lastPos`) and while its items come before the next block
    // check (the item that makes the count reach `checkedItems`: every kSplitCheckItems-th and the
    // buffer's last one). That item, literal or match, is tallied with its check behind the loop.
    size_t pos = strstart;
    const size_t lastPos = pos + (lookahead - kMinLookahead);
    const size_t checkedItems = std::min<size_t>((items | (kSplitCheckItems - 1)) + 1, kLitBufSize - 1);
    size_t n = items;
    uint64_t bytes = bytesAt(window + pos);
    unsigned h = hashOf(static_cast<uint32_t>(bytes));
    unsigned matchLength = 0;
    size_t match = 0;
    bool due = false;  // the item at pos is the checked one
    for (;;) {
      const unsigned nextHash = hashOf(static_cast<uint32_t>(bytes >> 8));
      __builtin_prefetch(&head[2 * nextHash]);
      unsigned second = 0;
      const unsigned first = enter(h, pos, second);
      const uint32_t start = static_cast<uint32_t>(bytes);
      const bool firstMatches = near(pos, first) && load32(window + first) == start;
      const bool secondMatches = twoCandidates && near(pos, second) && load32(window + second) == start;
      if (firstMatches || secondMatches) {
        const uint8_t* scan = window + pos;
        matchLength = 0;
        if (firstMatches) {
          matchLength = commonLength(scan, window + first);
          match = first;
        }
        if (secondMatches && matchLength < nice) {
          const unsigned len = commonLength(scan, window + second);
          if (len > matchLength) {
            matchLength = len;
            match = second;
          }
        }
        if (n + 1 == checkedItems) {
          due = true;
          break;
        }
        recordMatch(n, static_cast<unsigned>(pos - match), matchLength - kMinMatch);
        ++n;
        pos = enterCovered(pos, matchLength);
        if (pos > lastPos) break;
        bytes = bytesAt(window + pos);
        h = hashOf(static_cast<uint32_t>(bytes));
        continue;
      }
      matchLength = 0;
      if (n + 1 == checkedItems) {
        due = true;
        break;
      }
      itemBuf[n] = start & 0xFF;
      ++litFreq[start & 0xFF];
      ++n;
      ++pos;
      if (pos > lastPos) break;
      h = nextHash;
      bytes = bytesAt(window + pos);
    }
    lookahead -= pos - strstart;
    strstart = pos;
    items = n;
    if (due) {
      // The item at pos (entered already) goes through the block check.
      matchStart = match;
      checkedStep(matchLength);
    }
    while (lookahead < kMinLookahead && !endOfInput) fillWindow();
  }
  flushBlock(true);
}

void DeflateEncoder::State::deflateGreedy() {
  const unsigned maxInsert = params.maxLazy;
  size_t misses = 0;
  while (lookahead != 0) {
    unsigned chainHead = lookahead >= kMinMatch ? insert<false>(strstart) : 0;
    unsigned matchLength = 0;
    if (chainHead != 0 && strstart - chainHead <= kMaxDist) {
      matchLength = longestMatch<false>(chainHead, kMinMatch - 1);
    }
    bool flush;
    if (matchLength >= kMinMatch) {
      flush = matchStep(matchLength, maxInsert, misses, [this](size_t pos) { insert<false>(pos); });
    } else {
      flush = literalStep(misses);
    }
    endGreedyStep(flush, misses);
  }
  flushBlock(true);
}

template <bool ByCost>
void DeflateEncoder::State::deflateLazy() {
  // The match found at the previous position is held back until the search at this position has
  // shown that it is not beaten by a longer one starting one byte later.
  const unsigned maxLazy = params.maxLazy;
  size_t misses = 0;
  bool matchAvailable = false;
  unsigned matchLength = kMinMatch - 1;
  while (lookahead != 0) {
    unsigned chainHead = lookahead >= kMinMatch ? insert<true>(strstart) : 0;
    const unsigned prevLength = matchLength;
    const unsigned prevMatch = matchStart;
    matchLength = kMinMatch - 1;
    if (prevLength < maxLazy) {
      if (chainHead != 0 && strstart - chainHead <= kMaxDist) {
        // Weighing by cost, a match as long as the one held may win too when it is nearer.
        const unsigned floor = ByCost && prevLength >= kMinMatch ? prevLength - 1 : prevLength;
        matchLength = longestMatch<true>(chainHead, floor);
      }
      if (matchLength < kMinMatch && prevLength < kMinMatch) matchLength = shortMatch();
      if (matchLength == kMinMatch && strstart - matchStart > kTooFar) matchLength = kMinMatch - 1;
    }
    bool laterWins = matchLength > prevLength;
    if constexpr (ByCost) {
      // The later match costs a literal more: it wins when four times the bytes it adds and the
      // distance bits it saves come to more than two (a byte longer at no more than one extra
      // distance bit, the same length at three bits less).
      if (prevLength >= kMinMatch && matchLength >= prevLength) {
        const int gain = 4 * static_cast<int>(matchLength - prevLength) +
                         static_cast<int>(std::bit_width(strstart - 1 - prevMatch)) -
                         static_cast<int>(std::bit_width(strstart - matchStart));
        laterWins = gain > 2;
      }
    } else if (prevLength >= kMinMatch && matchLength == prevLength + 1 &&
               std::bit_width(strstart - matchStart) > std::bit_width(strstart - 1 - prevMatch) + 3) {
      // One byte longer is not worth a literal when the distance costs four or more extra bits.
      laterWins = false;
    }
    if (prevLength >= kMinMatch && !laterWins) {
      bool flush = tallyMatch(strstart - 1 - prevMatch, prevLength - kMinMatch);
      // The match began at strstart - 1; strstart and strstart - 1 are indexed already.
      lookahead -= prevLength - 1;
      for (unsigned n = prevLength - 2; n != 0; --n) insert<true, true>(++strstart);
      matchAvailable = false;
      matchLength = kMinMatch - 1;
      ++strstart;
      misses = prevLength > kMinMatch ? 0 : misses / 2;
      if (flush) {
        flushBlock(false);
        blockStart = strstart;
      }
    } else if (matchAvailable) {
      if (tallyLiteral(window[strstart - 1])) {
        flushBlock(false);
        blockStart = strstart;
      }
      misses = matchLength < kMinMatch ? misses + 1 : 0;
      const size_t skip = skipCount(misses, params);
      if (skip != 0 && lookahead > skip + 1) {
        // strstart found no match either: it becomes a literal too, and the bytes after it.
        skipLiterals(skip + 1);
        matchAvailable = false;
      } else {
        ++strstart;
        --lookahead;
      }
    } else {
      matchAvailable = true;
      ++strstart;
      --lookahead;
    }
    while (lookahead < kMinLookahead && !endOfInput) fillWindow();
  }
  if (matchAvailable) tallyLiteral(window[strstart - 1]);
  flushBlock(true);
}

}  // namespace lmzip::engine
