// Iterative wildcard matcher: on a mismatch it backtracks to the last star only, so the work stays
// O(pattern x text) whatever the input.
#include "lmzip/engine/archive/util/wildcard.h"

namespace lmzip::engine {
namespace {

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Matches one character against the set starting after "<" at pattern[p]. Returns the position
// after ">" or npos when the set is not closed (then "<" is an ordinary character).
size_t matchSet(std::string_view pattern, size_t p, char c, bool& matched) {
  bool negate = false;
  if (p < pattern.size() && (pattern[p] == '!' || pattern[p] == '^')) {
    negate = true;
    ++p;
  }
  bool found = false;
  const char lc = lower(c);
  while (p < pattern.size() && pattern[p] != '>') {
    char from = lower(pattern[p]);
    char to = from;
    if (p + 2 < pattern.size() && pattern[p + 1] == '-' && pattern[p + 2] != '>') {
      to = lower(pattern[p + 2]);
      p += 3;
    } else {
      ++p;
    }
    if (lc >= from && lc <= to) found = true;
  }
  if (p >= pattern.size()) return std::string_view::npos;
  matched = found != negate;
  return p + 1;
}

}  // namespace

bool wildcardMatch(std::string_view pattern, std::string_view text) {
  size_t p = 0, t = 0;
  size_t starP = std::string_view::npos, starT = 0;
  while (t < text.size()) {
    if (p < pattern.size()) {
      const char pc = pattern[p];
      if (pc == '*') {
        starP = ++p;
        starT = t;
        continue;
      }
      if (pc == '?') {
        ++p;
        ++t;
        continue;
      }
      if (pc == '<') {
        bool matched = false;
        const size_t next = matchSet(pattern, p + 1, text[t], matched);
        if (next != std::string_view::npos) {
          if (matched) {
            p = next;
            ++t;
            continue;
          }
        } else if (lower(text[t]) == '<') {
          ++p;
          ++t;
          continue;
        }
      } else if (lower(pc) == lower(text[t])) {
        ++p;
        ++t;
        continue;
      }
    }
    if (starP == std::string_view::npos) return false;
    p = starP;
    t = ++starT;
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace lmzip::engine
