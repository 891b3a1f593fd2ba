// Compression levels of the deflate encoder: the per-level search parameters, the general purpose
// flag bits a level sets on its entry, and the mapping between the add dialog's four compression
// choices and the level numbers.
#pragma once

#include <cstdint>
#include <string_view>

namespace lmzip::engine {

constexpr int kMinPackLevel = 0;
constexpr int kMaxPackLevel = 9;
constexpr int kDefaultPackLevel = 6;

// How a level parses its input: a hash table of the last two positions per 4-byte hash and a greedy
// parse (level 1), greedy over hash chains (2-4), lazy evaluation over hash chains (5-6), and lazy
// evaluation that weighs a later match's length against its distance (7-9).
enum class DeflateParse : uint8_t { HashTable, Greedy, Lazy, LazyByCost };

struct DeflateLevelParams {
  uint16_t goodLength;  // previous match at least this long: search a quarter of the chain
  uint16_t maxLazy;     // levels 5-9: no new search after a match this long;
                        // levels 2-4 (greedy): longest match whose positions enter the hash
                        // (level 1 enters every position of every match)
  uint16_t niceLength;  // a match this long ends the search
  uint16_t maxChain;    // candidates examined per search
  DeflateParse parse;
  uint16_t skipAfter;     // after this many positions in a row without a match, the parse starts
                          // stepping over bytes unsearched, more of them the longer the run
                          // (incompressible data); 0: every position is searched
  uint8_t skipRampShift;  // one byte more stepped over per 2^skipRampShift further misses
  uint8_t skipMax;        // at most this many bytes stepped over at a time
};

// Parameters of `level` (1..9; values outside are clamped into that range).
const DeflateLevelParams& deflateLevelParams(int level);

// General purpose flag bits of an entry deflated at `level`: bit 2 (value 4) for the fast levels 1
// and 2, bit 1 (value 2) for the maximum levels 8 and 9, none otherwise.
uint16_t deflateFlagBits(int level);

// The add dialog's compression choices, by drop-down item index; kPackChoiceNone when none is chosen.
enum PackChoice : int {
  kPackChoiceNone = -1,
  kPackChoiceMaximum = 0,
  kPackChoiceNormal = 1,
  kPackChoiceMinimum = 2,
  kPackChoiceStore = 3,
};
constexpr int kPackChoiceCount = 4;

// Level for a drop-down item: 9, 4, 2, 0; an unchosen or unknown item gives 9.
int packLevelForChoice(int choice);
// Drop-down item for a stored level: 0 -> store, 1-2 -> minimum, 3-5 -> normal, 6+ -> maximum.
int packChoiceForLevel(int level);
// The drop-down's caption of an item ("Maximum (slow)" ...); empty for an unknown item.
std::string_view packChoiceText(int choice);

}  // namespace lmzip::engine
