// Command-line parsing of lmzip-cli (see docs/lmzip-cli.md).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lmzip::cli {

struct Options {
  std::string command;  // list, test, extract, add, delete, sfx
  std::string archive;
  std::optional<std::string> password;  // -P
  int codePage = 0;                     // -O, 0 = detected
  std::vector<std::string> patterns;    // extract, delete: entries; add: the paths to add
  bool showVersion = false;             // --version

  // list
  bool namesOnly = false;  // -q: the stored names, one a line
  bool verbose = false;    // -v: every field of every entry

  // extract
  std::string destDir;              // -d
  bool toStdout = false;            // -p: the data to stdout, nothing else on it
  bool junkPaths = false;           // -j (add: store names only; extract: no directories)
  std::string overwrite = "never";  // -o always|never|newer|older
  int threads = 0;                  // --threads N (extract, add): threads at work, 0 = one per core

  // add
  bool recurse = false;                 // -r
  std::string rootDir;                  // -R
  int level = 6;                        // -0 .. -9
  uint16_t method = 8;                  // --method NAME (the writer's method table)
  std::optional<int> methodLevel;       // --level N: in the method's own range
  std::string action = "replace";       // -u update, -f freshen; Info-ZIP's default replaces
  bool noDirEntries = false;            // -D
  bool storeLinks = false;              // -y
  bool askPassword = false;             // -e
  bool aes = false;                     // --aes: WinZip AES-256 instead of traditional encryption
  std::vector<std::string> exclude;     // -x
  std::vector<std::string> noCompress;  // -n SUFFIX[:SUFFIX...], as patterns "*SUFFIX"
  uint64_t splitSize = 0;               // --split SIZE: volumes of SIZE bytes, 0 = one file
  std::string splitNames = "numbered";  // --split-names numbered|info-zip

  // sfx
  std::string stub;       // --stub, default: lmzip.bin beside lmzip-cli
  std::string sfxConfig;  // --config FILE
  // The settings given as options, as (property, value) pairs in their order (sfx_settings.h).
  std::vector<std::pair<std::string, std::string>> sfxSettings;
};

// Parses argv; on a usage error returns false with `error` set. `--help` sets `help`, `--version`
// sets options.showVersion (both end the parsing).
bool parseOptions(int argc, char** argv, Options& options, bool& help, std::string& error);

extern const char* const kUsage;

}  // namespace lmzip::cli
