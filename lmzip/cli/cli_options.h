// Command-line parsing of lmzip-cli (see docs/lmzip-cli.md).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace lmzip::cli {

struct Options {
  std::string command;             // list, test, extract
  std::string archive;
  std::string destDir;             // -d
  bool keepPaths = false;          // -p
  std::string overwrite = "never"; // -o always|never|newer|older
  std::optional<std::string> password;  // -P
  int codePage = 0;                // -O, 0 = from the locale
  std::vector<std::string> patterns;
};

// Parses argv; on a usage error returns false with `error` set. `--help` sets `help`.
bool parseOptions(int argc, char** argv, Options& options, bool& help, std::string& error);

extern const char* const kUsage;

}  // namespace lmzip::cli
