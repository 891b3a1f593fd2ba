// Argument parsing of the self-extractor stub: a few options, then patterns.
#include "lmzip/stub/stub_options.h"

namespace lmzip::stub {

std::string stubUsage(const std::string& program) {
  return "usage: " + program +
         " [--list | --test] [-d DIR] [-o always|never|prompt] [-y] [PATTERN...]\n"
         "\n"
         "A self-extracting zip archive. Without options it shows its caption and information and\n"
         "extracts its entries into its default folder (else the current directory), recreating\n"
         "their folders; it never writes outside that folder and never follows a symbolic link.\n"
         "\n"
         "  -l, --list   list the entries\n"
         "  -t, --test   test the entries (decode and check their CRC), writing nothing\n"
         "  -d DIR       extract into DIR\n"
         "  -o MODE      when a file exists: always replace it, never, or prompt (ask on the\n"
         "               terminal; without one the file is kept); only when the archive allows it\n"
         "  -y, --yes    extract without asking first\n"
         "  PATTERN      extract only matching entries (* ? <a-z>); only when the archive allows it\n"
         "  -h, --help   this text\n"
         "\n"
         "Exit status: 0 all done, 1 some entries skipped or failed, 2 usage error, no or damaged\n"
         "archive, or a failed write.\n";
}

bool parseStubOptions(int argc, char** argv, StubOptions& o, bool& help, std::string& error) {
  help = false;
  bool actionGiven = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--") {
      for (++i; i < argc; ++i) o.patterns.push_back(argv[i]);
      break;
    }
    if (a == "-h" || a == "--help") {
      help = true;
      return true;
    }
    if (a == "-l" || a == "--list" || a == "-t" || a == "--test") {
      const auto action = a == "-l" || a == "--list" ? StubOptions::Action::List : StubOptions::Action::Test;
      if (actionGiven && o.action != action) {
        error = "--list and --test exclude each other";
        return false;
      }
      actionGiven = true;
      o.action = action;
    } else if (a == "-y" || a == "--yes") {
      o.yes = true;
    } else if (a == "-d" || a == "-o") {
      if (i + 1 >= argc) {
        error = "option " + a + (a == "-d" ? " needs a directory" : " needs always, never or prompt");
        return false;
      }
      (a == "-d" ? o.destDir : o.overwrite) = argv[++i];
      if (a == "-d" && o.destDir.empty()) {
        error = "option -d needs a directory";
        return false;
      }
      if (a == "-o" && o.overwrite != "always" && o.overwrite != "never" && o.overwrite != "prompt") {
        error = "unknown overwrite mode '" + o.overwrite + "' (always, never, prompt)";
        return false;
      }
    } else if (a.size() > 1 && a[0] == '-') {
      error = "unknown option " + a;
      return false;
    } else {
      o.patterns.push_back(a);
    }
  }
  if (o.action != StubOptions::Action::Extract && !o.patterns.empty()) {
    error = "--list and --test take no patterns";
    return false;
  }
  return true;
}

}  // namespace lmzip::stub
