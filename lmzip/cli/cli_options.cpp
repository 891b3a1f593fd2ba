// Argument parsing of lmzip-cli: the command, the archive, options anywhere after the command.
#include "lmzip/cli/cli_options.h"

#include <cstdlib>

namespace lmzip::cli {

const char* const kUsage =
    "usage:\n"
    "  lmzip-cli list    ARCHIVE [-O CODEPAGE]\n"
    "  lmzip-cli test    ARCHIVE [-P PASSWORD] [-O CODEPAGE]\n"
    "  lmzip-cli extract ARCHIVE [-d DESTDIR] [-p] [-o always|never|newer|older] [-P PASSWORD]\n"
    "                    [-O CODEPAGE] [PATTERN...]\n"
    "\n"
    "  -d DESTDIR   extract into DESTDIR (default: the current directory)\n"
    "  -p           recreate the stored directories below DESTDIR\n"
    "  -o MODE      when a target file exists: always replace it, never (default), or only when the\n"
    "               entry is newer / older than the file\n"
    "  -P PASSWORD  password for encrypted entries\n"
    "  -O CODEPAGE  OEM code page of legacy names: 437, 850, 852 or 866 (default from the locale)\n"
    "  PATTERN      entries to extract: * any run, ? any character, <a-z> a set, <!a-z> not in it;\n"
    "               matched case-insensitively against the stored path and name\n"
    "\n"
    "Exit status: 0 all done, 1 some entries skipped or failed, 2 usage error or unusable archive.\n";

bool parseOptions(int argc, char** argv, Options& o, bool& help, std::string& error) {
  help = false;
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](const char* what) -> const char* {
      if (i + 1 >= argc) {
        error = std::string("option ") + a + " needs " + what;
        return nullptr;
      }
      return argv[++i];
    };
    if (a == "--help" || a == "-h") {
      help = true;
      return true;
    } else if (a == "-d") {
      const char* v = value("a directory");
      if (!v) return false;
      o.destDir = v;
    } else if (a == "-p") {
      o.keepPaths = true;
    } else if (a == "-o") {
      const char* v = value("always, never, newer or older");
      if (!v) return false;
      o.overwrite = v;
      if (o.overwrite != "always" && o.overwrite != "never" && o.overwrite != "newer" && o.overwrite != "older") {
        error = "unknown overwrite mode '" + o.overwrite + "' (always, never, newer, older)";
        return false;
      }
    } else if (a == "-P") {
      const char* v = value("a password");
      if (!v) return false;
      o.password = v;
    } else if (a == "-O") {
      const char* v = value("a code page");
      if (!v) return false;
      o.codePage = std::atoi(v);
      if (o.codePage != 437 && o.codePage != 850 && o.codePage != 852 && o.codePage != 866) {
        error = std::string("unsupported code page '") + v + "' (437, 850, 852, 866)";
        return false;
      }
    } else if (a == "--") {
      for (++i; i < argc; ++i) positional.push_back(argv[i]);
    } else if (a.size() > 1 && a[0] == '-') {
      error = "unknown option " + a;
      return false;
    } else {
      positional.push_back(a);
    }
  }
  if (positional.empty()) {
    error = "no command given";
    return false;
  }
  o.command = positional[0];
  if (o.command != "list" && o.command != "test" && o.command != "extract") {
    error = "unknown command '" + o.command + "'";
    return false;
  }
  if (positional.size() < 2) {
    error = "no archive given";
    return false;
  }
  o.archive = positional[1];
  o.patterns.assign(positional.begin() + 2, positional.end());
  if (o.command != "extract" && !o.patterns.empty()) {
    error = o.command + " takes no patterns";
    return false;
  }
  return true;
}

}  // namespace lmzip::cli
