// Argument parsing of lmzip-cli: the command, the archive, options anywhere after the command.
#include "lmzip/cli/cli_options.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <set>

#include "lmzip/engine/codec/write_methods.h"
#include "lmzip/engine/platform/codepage.h"

namespace lmzip::cli {

const char* const kUsage =
    "lmzip-cli " LMZIP_VERSION
    ": lists, tests, extracts and writes zip archives\n"
    "usage:\n"
    "  lmzip-cli list    ARCHIVE [-q | -v] [-P PASSWORD] [-O CODEPAGE]\n"
    "  lmzip-cli test    ARCHIVE [-P PASSWORD] [-O CODEPAGE]\n"
    "  lmzip-cli extract ARCHIVE [-d DESTDIR] [-j] [-o always|never|newer|older] [-P PASSWORD]\n"
    "                    [-O CODEPAGE] [--threads N] [PATTERN...]\n"
    "  lmzip-cli extract ARCHIVE -p [-P PASSWORD] [-O CODEPAGE] [PATTERN...]\n"
    "  lmzip-cli add     ARCHIVE [-r] [-j | -R ROOTDIR] [-0..-9] [--method M] [--level N] [-u | -f] [-D]\n"
    "                    [-y] [-e | -P PASSWORD] [--aes] [-x PATTERN]... [-n SUFFIXES] [--threads N]\n"
    "                    [--split SIZE] [--split-names numbered|info-zip] PATH...\n"
    "  lmzip-cli delete  ARCHIVE PATTERN...\n"
    "  lmzip-cli sfx     ARCHIVE [--config FILE] [--stub FILE] [--caption TEXT] [--default-path DIR]\n"
    "                    [--info-title TEXT] [--info-text TEXT | --info-file FILE] [--cmdline TEXT]\n"
    "                    [--overwrite prompt|always|never] [--auto-extract] [--user-can-choose-files]\n"
    "                    [--user-can-change-overwrite] [--user-can-disable-cmdline]\n"
    "  lmzip-cli --version | --help\n"
    "\n"
    "ARCHIVE - for list, test and extract: the archive comes from standard input and is read once,\n"
    "  front to back, through its local headers (nothing is copied first; memory stays small\n"
    "  whatever its size). A listing then reads through all the data, since a streamed entry's\n"
    "  sizes follow it; list -v is not offered. Legacy names are read in the -O code page, else in\n"
    "  the locale's OEM one (detection needs all the names, which a pipe gives only at its end).\n"
    "  An entry whose end only its data descriptor tells and that cannot be decoded (an AES or\n"
    "  legacy-method entry without sizes, a wrong password) ends the read with an error naming it\n"
    "\n"
    "list:\n"
    "  -q           the stored names only, one a line (for scripts and shell completion)\n"
    "  -v           verbose: every entry's method, CRC, dates, encryption, system, attributes,\n"
    "               extra fields and comment, under the archive's size and comment\n"
    "  -P PASSWORD  for ARCHIVE -: the password of encrypted entries whose sizes only their data\n"
    "               descriptors tell (asked on the terminal when needed)\n"
    "extract and test:\n"
    "  -d DESTDIR   extract into DESTDIR (default: the current directory)\n"
    "  -p           write the entries' data to standard output, one after the other, and nothing\n"
    "               else (messages go to standard error), as unzip -p does\n"
    "  -j           junk the stored directories: every file lands in DESTDIR itself\n"
    "  -o MODE      when a target file exists: always replace it, never (default), or only when the\n"
    "               entry is newer / older than the file\n"
    "  -P PASSWORD  password for encrypted entries (without it, asked on the terminal when needed)\n"
    "  -O CODEPAGE  code page of legacy names (neither UTF-8 nor with a Unicode path): CP437, CP850,\n"
    "               CP852, CP866, Windows-1250/1251/1252, Shift_JIS, GBK, GB18030, Big5, EUC-KR\n"
    "               (or the numbers); default: detected from all the archive's names together\n"
    "  --threads N  extract N entries at once (default: one per core)\n"
    "  PATTERN      entries to extract: * any run, ? any character, <a-z> a set, <!a-z> not in it;\n"
    "               matched case-insensitively against the stored path and name\n"
    "add (creates ARCHIVE when missing; existing entries of the same name are replaced; ARCHIVE -\n"
    "  writes a new archive to standard output, and the result lines to standard error):\n"
    "  PATH         a file, a directory or a quoted pattern; - is standard input, stored as \"-\"\n"
    "  -r           recurse into the directories given\n"
    "  -j           junk the paths: store file names only\n"
    "  -R ROOTDIR   take relative PATHs in ROOTDIR and store paths relative to it\n"
    "  -0 .. -9     compression level: 0 stores, 1 fastest, 9 smallest (default 6), in any method\n"
    "  --method M   compress with deflate (default), store, zstd, xz, lzma or bzip2. Who reads them:\n"
    "               deflate every zip tool; bzip2 7-Zip, Info-ZIP unzip 6, Python; lzma 7-Zip,\n"
    "               Python; xz 7-Zip; zstd 7-Zip 24 and newer. Windows' own archiver: deflate only\n"
    "  --level N    the method's own level instead of -0..-9: deflate 0-9, bzip2 1-9, lzma and xz\n"
    "               0-9 (the xz tool's presets), zstd 1-22\n"
    "  --threads N  compress N entries at once (default: one per core; the archive is the same\n"
    "               whatever N)\n"
    "  -u           update: replace an entry only when its file is newer, add new files\n"
    "  -f           freshen: replace entries whose file is newer, add nothing new\n"
    "  -D           no entries for directories\n"
    "  -y           store symbolic links as links (default: store what they point to)\n"
    "  -e           encrypt, asking for the password on the terminal\n"
    "  -P PASSWORD  encrypt with PASSWORD (traditional zip encryption unless --aes)\n"
    "  --aes        encrypt with AES-256 (WinZip format, read by 7-Zip and WinZip); the\n"
    "               password comes from -P, else it is asked for on the terminal\n"
    "  -x PATTERN   leave out matching files (a pattern with \"/\" is matched against the path,\n"
    "               one without against the file name)\n"
    "  -n SUFFIXES  store files with these suffixes uncompressed (\".png:.gz:.zip\")\n"
    "  --split SIZE write a new multi-volume set of SIZE bytes a volume (k, m, g: KiB, MiB, GiB;\n"
    "               at least 64k): ARCHIVE's extension becomes .001, .002, ...; the last volume\n"
    "               is the one to list, test and extract (the others must lie beside it). A set\n"
    "               is always new: an existing ARCHIVE or set of that name is refused\n"
    "  --split-names info-zip  name the volumes as zip -s does: NAME.z01, NAME.z02, ... and the\n"
    "               last one ARCHIVE itself (default: numbered, NAME.001, NAME.002, ...)\n"
    "delete:\n"
    "  PATTERN      entries to delete: a stored path, or a pattern (against the stored path when\n"
    "               it has a \"/\", else against the name)\n"
    "sfx (a self-extracting executable beside ARCHIVE, which stays as it is):\n"
    "  without settings: ARCHIVE with the extension .EXE, no configuration block; with any: the\n"
    "  extension .exe for a .zip archive, and a configuration block the extractor follows\n"
    "  --config FILE  settings from FILE: Name=Value lines (Caption, DefaultPath, CmdLine,\n"
    "               InfoTitle, InfoText with \\n for line breaks, OverwriteMode, AutoExtract,\n"
    "               UserCanChooseFiles, UserCanChangeOverwrite, UserCanDisableCmdLine), or a\n"
    "               configuration block as written by this command; the options below override it\n"
    "  --stub FILE  the extractor program to put in front (default: lmzip.bin beside lmzip-cli)\n"
    "  --caption ... --user-can-disable-cmdline  one setting each (--info-file reads InfoText from\n"
    "               a file; the flags set theirs to 1); see lmzip-sfx.md in the documentation\n"
    "\n"
    "Exit status: 0 all done, 1 some entries or files skipped or failed, 2 usage error, unusable\n"
    "archive or failed write.\n";

namespace {

const char* const kCodePages =
    "CP437, CP850, CP852, CP866, Windows-1250, Windows-1251, Windows-1252, Shift_JIS, GBK, GB18030, Big5, "
    "EUC-KR, or their numbers";

const std::set<std::string> kCommands = {"list", "test", "extract", "add", "delete", "sfx"};

// sfx options: each sets one property of the configuration block (flags set it to 1).
struct SfxOption {
  const char* option;
  const char* property;
  const char* what;  // the value it needs, or nullptr for a flag
};
constexpr SfxOption kSfxOptions[] = {
    {"--caption", "Caption", "a text"},
    {"--default-path", "DefaultPath", "a directory"},
    {"--cmdline", "CmdLine", "a command"},
    {"--info-title", "InfoTitle", "a text"},
    {"--info-text", "InfoText", "a text"},
    {"--info-file", "InfoText@", "a file"},  // @: the value is read from the file
    {"--overwrite", "OverwriteMode", "prompt, always or never"},
    {"--auto-extract", "AutoExtract", nullptr},
    {"--user-can-choose-files", "UserCanChooseFiles", nullptr},
    {"--user-can-change-overwrite", "UserCanChangeOverwrite", nullptr},
    {"--user-can-disable-cmdline", "UserCanDisableCmdLine", nullptr},
};

const SfxOption* sfxOption(const std::string& option) {
  for (const auto& s : kSfxOptions) {
    if (option == s.option) return &s;
  }
  return nullptr;
}

// The smallest volume the engine writes.
constexpr uint64_t kMinSplitSize = 64 * 1024;

// A size in bytes, with an optional suffix k, m or g (KiB, MiB, GiB; either case).
bool parseSize(const std::string& text, uint64_t& size) {
  char* end = nullptr;
  if (text.empty() || text[0] < '0' || text[0] > '9') return false;
  errno = 0;
  const unsigned long long n = std::strtoull(text.c_str(), &end, 10);
  if (errno != 0) return false;
  const std::string suffix(end);
  unsigned shift = 0;
  if (suffix == "k" || suffix == "K")
    shift = 10;
  else if (suffix == "m" || suffix == "M")
    shift = 20;
  else if (suffix == "g" || suffix == "G")
    shift = 30;
  else if (!suffix.empty())
    return false;
  if (n > (UINT64_MAX >> shift)) return false;
  size = static_cast<uint64_t>(n) << shift;
  return true;
}

// Options each command takes (besides --help).
bool allowed(const std::string& command, const std::string& option) {
  static const std::set<std::string> extract = {"-d", "-j", "-o", "-p", "-P", "-O", "--threads"};
  static const std::set<std::string> add = {"-r",       "-j",     "-R",        "-u",      "-f",
                                            "-D",       "-y",     "-e",        "-P",      "-x",
                                            "-n",       "--aes",  "--threads", "--split", "--split-names",
                                            "--method", "--level"};
  if (command == "list") return option == "-O" || option == "-q" || option == "-v" || option == "-P";
  if (command == "test") return option == "-P" || option == "-O";
  if (command == "extract") return extract.count(option) > 0;
  if (command == "add") return add.count(option) > 0 || (option.size() == 2 && option[1] >= '0' && option[1] <= '9');
  if (command == "sfx") return option == "--config" || option == "--stub" || sfxOption(option) != nullptr;
  return false;
}

}  // namespace

bool parseOptions(int argc, char** argv, Options& o, bool& help, std::string& error) {
  help = false;
  std::vector<std::string> positional;
  // The command is the first word that is neither an option nor an option's value; which options
  // are allowed depends on it.
  static const std::set<std::string> withValue = {
      "-d", "-o", "-P", "-O", "-R", "-x", "-n", "--threads", "--split", "--split-names", "--method", "--level"};
  std::string command;
  for (int i = 1; i < argc && command.empty(); ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      help = true;
      return true;
    }
    if (a == "--version") {
      o.showVersion = true;
      return true;
    }
    const SfxOption* sfx = sfxOption(a);
    if (withValue.count(a) || a == "--config" || a == "--stub" || (sfx && sfx->what))
      ++i;
    else if (a[0] != '-')
      command = a;
  }
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      help = true;
      return true;
    }
    if (a == "--") {
      for (++i; i < argc; ++i) positional.push_back(argv[i]);
      break;
    }
    if (a.size() < 2 || a[0] != '-') {
      positional.push_back(a);
      continue;
    }
    if (!allowed(command, a)) {
      error = kCommands.count(command) ? "unknown option " + a + " for " + command : "unknown option " + a;
      return false;
    }
    if (command == "sfx") {
      const SfxOption* sfx = sfxOption(a);
      const char* what = sfx ? sfx->what : a == "--config" ? "a file" : "the stub program";
      if (what && i + 1 >= argc) {
        error = "option " + a + " needs " + what;
        return false;
      }
      if (!sfx)
        (a == "--config" ? o.sfxConfig : o.stub) = argv[++i];
      else
        o.sfxSettings.emplace_back(sfx->property, sfx->what ? argv[++i] : "1");
      continue;
    }
    // Options with a value: where it goes and what the message calls it.
    struct Valued {
      const char* option;
      std::string what;
      std::string* into;
    };
    std::string value;
    const Valued valued[] = {{"-d", "a directory", &o.destDir},
                             {"-o", "always, never, newer or older", &o.overwrite},
                             {"-P", "a password", &value},
                             {"-O", "a code page", &value},
                             {"-R", "a directory", &o.rootDir},
                             {"-x", "a pattern", &value},
                             {"-n", "suffixes", &value},
                             {"--threads", "a number of threads", &value},
                             {"--split", "a volume size", &value},
                             {"--split-names", "numbered or info-zip", &o.splitNames},
                             {"--method", "a method (" + engine::writeMethodNames() + ")", &value},
                             {"--level", "a level", &value}};
    bool takesValue = false;
    for (const auto& v : valued) {
      if (a != v.option) continue;
      takesValue = true;
      if (i + 1 >= argc) {
        error = std::string("option ") + a + " needs " + v.what;
        return false;
      }
      *v.into = argv[++i];
    }
    if (a == "-o" && o.overwrite != "always" && o.overwrite != "never" && o.overwrite != "newer" &&
        o.overwrite != "older") {
      error = "unknown overwrite mode '" + o.overwrite + "' (always, never, newer, older)";
      return false;
    } else if (a == "-P") {
      o.password = value;
    } else if (a == "-O") {
      o.codePage = engine::platform::codePageByName(value);
      if (!o.codePage) {
        error = "unsupported code page '" + value + "' (" + kCodePages + ")";
        return false;
      }
    } else if (a == "--threads") {
      char* end = nullptr;
      const long n = std::strtol(value.c_str(), &end, 10);
      if (value.empty() || *end != '\0' || n < 1 || n > 256) {
        error = "--threads needs a number from 1 to 256, not '" + value + "'";
        return false;
      }
      o.threads = static_cast<int>(n);
    } else if (a == "--split") {
      if (!parseSize(value, o.splitSize) || o.splitSize < kMinSplitSize) {
        error = "--split needs a volume size of at least 64k (a number with k, m or g), not '" + value + "'";
        return false;
      }
    } else if (a == "--split-names" && o.splitNames != "numbered" && o.splitNames != "info-zip") {
      error = "unknown volume naming '" + o.splitNames + "' (numbered, info-zip)";
      return false;
    } else if (a == "--method") {
      const engine::WriteMethod* m = engine::findWriteMethod(value);
      if (!m) {
        error = "unknown method '" + value + "' (" + engine::writeMethodNames() + ")";
        return false;
      }
      o.method = m->id;
    } else if (a == "--level") {
      char* end = nullptr;
      const long n = std::strtol(value.c_str(), &end, 10);
      if (value.empty() || *end != '\0' || n < -1000 || n > 1000) {
        error = "--level needs a number, not '" + value + "'";
        return false;
      }
      o.methodLevel = static_cast<int>(n);
    } else if (a == "-x") {
      o.exclude.push_back(value);
    } else if (a == "-n") {
      size_t pos = 0;
      while (pos <= value.size()) {
        size_t next = value.find(':', pos);
        if (next == std::string::npos) next = value.size();
        if (next > pos) o.noCompress.push_back("*" + value.substr(pos, next - pos));
        pos = next + 1;
      }
    } else if (!takesValue) {
      const struct {
        const char* option;
        bool* into;
      } flags[] = {{"-j", &o.junkPaths},  {"-r", &o.recurse},     {"-D", &o.noDirEntries},
                   {"-y", &o.storeLinks}, {"-e", &o.askPassword}, {"--aes", &o.aes},
                   {"-q", &o.namesOnly},  {"-p", &o.toStdout},    {"-v", &o.verbose}};
      for (const auto& f : flags) {
        if (a == f.option) *f.into = true;
      }
      if (a == "-u") o.action = "update";
      if (a == "-f") o.action = "freshen";
      if (a[1] >= '0' && a[1] <= '9') o.level = a[1] - '0';  // -0 .. -9
    }
  }
  if (positional.empty()) {
    error = "no command given";
    return false;
  }
  o.command = positional[0];
  if (!kCommands.count(o.command)) {
    error = "unknown command '" + o.command + "'";
    return false;
  }
  if (positional.size() < 2) {
    error = "no archive given";
    return false;
  }
  o.archive = positional[1];
  o.patterns.assign(positional.begin() + 2, positional.end());
  if ((o.command == "list" || o.command == "test" || o.command == "sfx") && !o.patterns.empty()) {
    error = o.command + " takes no patterns";
    return false;
  }
  if (o.command == "add" && o.patterns.empty()) {
    error = "add needs the files or directories to add";
    return false;
  }
  if (o.command == "delete" && o.patterns.empty()) {
    error = "delete needs the entries to delete";
    return false;
  }
  if (o.junkPaths && !o.rootDir.empty()) {
    error = "-j and -R exclude each other";
    return false;
  }
  if (o.archive == "-" && o.command == "add" && o.splitSize) {
    error = "--split writes files: it needs an archive name, not -";
    return false;
  }
  if (o.splitNames != "numbered" && !o.splitSize) {
    error = "--split-names needs --split";
    return false;
  }
  if (o.namesOnly && o.verbose) {
    error = "-q and -v exclude each other";
    return false;
  }
  if (o.toStdout && !o.destDir.empty()) {
    error = "-p and -d exclude each other: -p writes to standard output";
    return false;
  }
  if (o.askPassword && o.password) {
    error = "-e and -P exclude each other";
    return false;
  }
  const engine::WriteMethod& method = *engine::findWriteMethod(o.method);
  if (o.methodLevel && (*o.methodLevel < method.minLevel || *o.methodLevel > method.maxLevel)) {
    error = "--level for " + std::string(method.name) + " is " + std::to_string(method.minLevel) + " to " +
            std::to_string(method.maxLevel) + ", not " + std::to_string(*o.methodLevel);
    return false;
  }
  return true;
}

}  // namespace lmzip::cli
