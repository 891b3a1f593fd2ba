#include "lmzip/engine/archive/util/wildcard.h"

#include <gtest/gtest.h>

namespace lmzip::engine {
namespace {

TEST(WildcardTest, MatchesTable) {
  struct Case {
    const char* pattern;
    const char* text;
    bool match;
  };
  const Case cases[] = {
      {"*", "", true},
      {"*", "dir/a.txt", true},
      {"*.txt", "DIR/A.TXT", true},  // case-insensitive, path and name together
      {"*.txt", "a.txt.bak", false},
      {"a?c", "abc", true},
      {"a?c", "ac", false},
      {"<abc>x", "bx", true},
      {"<abc>x", "dx", false},
      {"<a-f>1", "E1", true},  // ranges ignore case too
      {"<a-f>1", "g1", false},
      {"<!a-f>1", "g1", true},
      {"<^a-f>1", "a1", false},
      {"[ab]", "[ab]", true},  // square brackets are ordinary characters
      {"[ab]", "a", false},
      {"<ab", "<ab", true},  // an unclosed set is literal text
      {"*a*b*c*", "xxaxxbxxcxx", true},
      {"*a*b*c*", "xxaxxcxxbxx", false},
      {"**", "anything", true},
      {"", "", true},
      {"", "a", false},
      {"a*", "", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(wildcardMatch(c.pattern, c.text), c.match) << c.pattern << " vs " << c.text;
  }
}

TEST(WildcardTest, ManyStarsStayFast) {
  // Backtracking to the last star only: this would take ages with naive recursion.
  const std::string text(5000, 'a');
  EXPECT_FALSE(wildcardMatch("*a*a*a*a*a*a*a*a*b", text));
}

}  // namespace
}  // namespace lmzip::engine
