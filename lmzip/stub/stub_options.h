// Command-line parsing of the self-extractor stub (see docs/lmzip-sfx.md).
#pragma once

#include <string>
#include <vector>

namespace lmzip::stub {

struct StubOptions {
  enum class Action { Extract, List, Test };
  Action action = Action::Extract;
  std::string destDir;                // -d: overrides the archive's DefaultPath
  std::string overwrite;              // -o always|never|prompt, empty: the archive's mode
  bool yes = false;                   // -y: no question before extracting
  std::vector<std::string> patterns;  // entries to extract (when the archive lets the user choose)
};

// Parses argv; on a usage error returns false with `error` set. `--help` sets `help`.
bool parseStubOptions(int argc, char** argv, StubOptions& options, bool& help, std::string& error);

// The usage text, with `program` as the name to call.
std::string stubUsage(const std::string& program);

}  // namespace lmzip::stub
