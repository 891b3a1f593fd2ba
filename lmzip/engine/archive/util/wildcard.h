// Wildcard matching of entry names, case-insensitive (ASCII letters): "*" any run of characters,
// "?" any one character, "<set>" one character of a set of characters and ranges ("a-f"), negated
// by a leading "!" or "^". Square brackets are ordinary characters. Used by extraction, file-list
// expansion, exclusion and deletion.
#pragma once

#include <string_view>

namespace lmzip::engine {

bool wildcardMatch(std::string_view pattern, std::string_view text);

}  // namespace lmzip::engine
