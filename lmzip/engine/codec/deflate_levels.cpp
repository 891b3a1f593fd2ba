// Level table and compression-choice mapping of the deflate encoder.
#include "lmzip/engine/codec/deflate_levels.h"

#include <array>

namespace lmzip::engine {
namespace {

constexpr uint16_t kMaxMatch = 258;

// good, lazy-or-insert, nice, chain, parse, skip after, skip ramp (log2 of misses per byte), most
// bytes stepped over at once. Index 0 is never used (level 0 stores). Every level's output on the
// sample corpus is at most libdeflate's at the same level (bench/run-codecs.sh): the fast levels
// enter every position a match covers, which keeps the candidates fresh (5-10 % smaller on text
// than entering short matches only); level 1 steps over no bytes, since compressed data with
// compressible pieces between (PNG, gzip) lost 0.3-0.7 % to any stepping that paid.
constexpr auto kFast = DeflateParse::HashTable;
constexpr auto kGreedy = DeflateParse::Greedy;
constexpr auto kLazy = DeflateParse::Lazy;
constexpr auto kByCost = DeflateParse::LazyByCost;
constexpr std::array<DeflateLevelParams, 10> kLevels = {{
    {0, 0, 0, 0, kGreedy, 0, 6, 16},
    {4, kMaxMatch, 32, 2, kFast, 0, 5, 32},
    {4, kMaxMatch, 16, 8, kGreedy, 64, 6, 16},
    {4, kMaxMatch, 32, 16, kGreedy, 64, 6, 16},
    {4, kMaxMatch, 128, 32, kGreedy, 64, 6, 16},
    {8, 16, 32, 32, kLazy, 48, 5, 16},
    {8, 64, 128, 64, kLazy, 48, 5, 16},
    {8, kMaxMatch, kMaxMatch, 256, kByCost, 128, 6, 16},
    {32, kMaxMatch, kMaxMatch, 1024, kByCost, 256, 6, 16},
    {32, kMaxMatch, kMaxMatch, 4096, kByCost, 256, 6, 16},
}};

constexpr std::array<std::string_view, kPackChoiceCount> kChoiceTexts = {"Maximum (slow)", "Normal", "Minimum",
                                                                         "No compression (fast)"};
constexpr std::array<int, kPackChoiceCount> kChoiceLevels = {9, 4, 2, 0};

}  // namespace

const DeflateLevelParams& deflateLevelParams(int level) {
  if (level < 1) level = 1;
  if (level > kMaxPackLevel) level = kMaxPackLevel;
  return kLevels[static_cast<size_t>(level)];
}

uint16_t deflateFlagBits(int level) {
  if (level == 1 || level == 2) return 4;
  if (level == 8 || level == 9) return 2;
  return 0;
}

int packLevelForChoice(int choice) {
  if (choice < 0 || choice >= kPackChoiceCount) return 9;
  return kChoiceLevels[static_cast<size_t>(choice)];
}

int packChoiceForLevel(int level) {
  if (level <= 0) return kPackChoiceStore;
  if (level <= 2) return kPackChoiceMinimum;
  if (level <= 5) return kPackChoiceNormal;
  return kPackChoiceMaximum;
}

std::string_view packChoiceText(int choice) {
  if (choice < 0 || choice >= kPackChoiceCount) return {};
  return kChoiceTexts[static_cast<size_t>(choice)];
}

}  // namespace lmzip::engine
