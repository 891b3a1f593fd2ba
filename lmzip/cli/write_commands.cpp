// lmzip-cli add and delete.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>

#include "lmzip/cli/cli.h"
#include "lmzip/cli/private_folder.h"
#include "lmzip/console/terminal.h"
#include "lmzip/engine/archive/write/file_list.h"
#include "lmzip/engine/platform/files.h"
#include "lmzip/engine/platform/source_files.h"

namespace lmzip::cli {

using namespace lmzip::engine;

namespace {

// Runs the add and delete commands by turning the parsed options into settings, a file list and
// callbacks on the shared zip object. For an add, standard input is copied to a private file
// first, addItems then builds the list, and Zip() calls back while it works, so all callbacks are
// set before it. Names noted when a file starts are looked up when it ends, to print one line per
// entry. Both commands return 1 when problems is set, otherwise 0.
const char* skipText(TSkipReason reason) {
  switch (reason) {
    case TSkipReason::DuplicateName:
      return "skipped: another file has the same name in the archive";
    case TSkipReason::CantOpen:
      return "skipped: cannot be opened for reading";
    case TSkipReason::NotAFile:
      return "skipped: not a regular file (FIFO, device or socket)";
    case TSkipReason::LinkLoop:
      return "skipped: a link back into a folder above it (not walked twice)";
    default:
      return "skipped";
  }
}

// The first test avoids a division by zero and an unsigned wrap when the data grew. Division
// rounds down: 1000 bytes packed to 335 give 66500 / 1000, so "66%".
std::string percentSaved(uint64_t uncompressed, uint64_t compressed) {
  if (uncompressed == 0 || compressed >= uncompressed) return "0%";
  return std::to_string((uncompressed - compressed) * 100 / uncompressed) + "%";
}

// Copies standard input into `path`; throws naming what failed.
void copyStdinTo(const std::string& path) {
  FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) throw std::runtime_error("cannot copy standard input to " + path + ": " + std::strerror(errno));
  char buf[1 << 16];
  size_t n;
  bool ok = true;
  while (ok && (n = std::fread(buf, 1, sizeof buf, stdin)) > 0) ok = std::fwrite(buf, 1, n, out) == n;
  // fread returns 0 both at the end of input and on an error, so only ferror tells a complete copy
  // from a broken one.
  ok = ok && !std::ferror(stdin);
  // fclose comes first in the test so that the file is closed even after a failed copy. It also
  // flushes the last buffered bytes, so its own failure counts as a failed write.
  if (std::fclose(out) != 0 || !ok) {
    throw std::runtime_error("cannot copy standard input to " + path + ": " + std::strerror(errno));
  }
}

}  // namespace

std::vector<std::string> Cli::addItems(const std::string& stdinCopy) const {
  // Info-ZIP's conventions: a directory gives its own entry, and with -r everything below it;
  // "-" is standard input (its copy).
  std::vector<std::string> items;
  for (std::string path : o.patterns) {
    if (path == "-") {
      items.push_back(stdinCopy);
      continue;
    }
    // Only relative paths are put under rootDir. "-" was handled above, so it is never joined to
    // the folder.
    if (!o.rootDir.empty() && !path.empty() && path[0] != '/') path = platform::joinPath(o.rootDir, path);
    // Wildcard patterns go to the engine unexpanded, before the directory test, which is meant for
    // literal paths.
    if (isFilePattern(path)) {
      items.push_back(path);
      continue;
    }
    if (platform::fileInfo(path, !o.storeLinks).kind == platform::FileKind::Directory) {
      while (path.size() > 1 && path.back() == '/') path.pop_back();
      // Trailing slashes were stripped just above, so "docs//" still yields a single one here.
      if (!o.noDirEntries) items.push_back(path + "/");
      if (o.recurse) items.push_back(">" + path + "/*");
      continue;
    }
    items.push_back(path);
  }
  return items;
}

// Several callbacks below hold references to local variables of this function, so Zip() has to run
// before it returns.
int Cli::add() {
  zip.PackLevel = o.level;
  zip.PackMethod = o.method;
  zip.MethodLevel = o.methodLevel;
  zip.Threads = o.threads;
  zip.SetStorePaths(!o.junkPaths);
  if (!o.rootDir.empty()) {
    zip.SetRootDir(o.rootDir);
    zip.SetRelativePaths(true);
  }
  zip.Recurse = o.recurse;
  zip.AddDirEntriesOnRecurse = !o.noDirEntries;
  zip.StoreSymlinks = o.storeLinks;
  // Any action other than "update" or "freshen" falls through to replace.
  zip.ZipAction = o.action == "update"    ? TZipAction::zaUpdate
                  : o.action == "freshen" ? TZipAction::zaFreshen
                                          : TZipAction::zaReplace;
  zip.ExcludeList = o.exclude;
  zip.NoCompressList = o.noCompress;
  // A split size of 0 leaves the volume settings untouched. Otherwise the first volume gets the
  // same size as the others.
  if (o.splitSize) {
    zip.MultiZipInfo.MultiMode = TMultiMode::mmBlocks;
    zip.MultiZipInfo.BlockSize = zip.MultiZipInfo.FirstBlockSize = o.splitSize;
    zip.MultiZipInfo.InfoZipNames = o.splitNames == "info-zip";
  }
  if (o.aes) zip.EncryptionMethod = TEncryptionMethod::Aes256;
  // askPassword prompts even if a password was given, and the typed one then replaces it. AES
  // alone prompts only when there is none.
  if (o.askPassword || (o.aes && !o.password)) {
    const auto first = console::askHidden("Enter password: ");
    if (!first) {
      throw EZipError(std::string(o.askPassword ? "-e" : "--aes") +
                      " needs a terminal to ask for the password (or give it with -P)");
    }
    const auto second = console::askHidden("Verify password: ");
    // Input that ends at the second prompt counts as a mismatch, so an unconfirmed password is
    // never used.
    if (!second || *first != *second) throw EZipError("the two passwords differ");
    if (first->empty()) throw EZipError("an empty password encrypts nothing");
    zip.Password = *first;
  }
  zip.OnNoSuchFile = [this](const std::string& path) { fail(path, "no such file or directory"); };
  zip.OnSkippingFile = [this](TSkipReason reason, const std::string& path, int, bool&) {
    fail(path, skipText(reason));
  };
  // Full names of entries being replaced, filled by OnUpdate and read by OnEndZip to choose
  // "updating" over "adding".
  std::set<std::string> replacing;
  zip.OnUpdate = [&](TUpdateAction action, int index) {
    if (action == TUpdateAction::Replace) replacing.insert(zip.Entry(index).FullName());
  };
  // With worker threads, files are started ahead of the one being finished: each file's stored
  // name is kept until its entry is written.
  std::map<std::string, std::string> names;
  // Standard input among the paths: copied into a private folder first (the writer reads a file
  // twice when it encrypts), and stored under the name "-", as zip does.
  std::unique_ptr<PrivateFolder> stdinFolder;
  std::string stdinCopy;
  // However often "-" is given, standard input is read once; each "-" then maps to the same copy.
  if (std::count(o.patterns.begin(), o.patterns.end(), "-")) {
    stdinFolder = std::make_unique<PrivateFolder>();
    stdinCopy = stdinFolder->file("stdin");
    copyStdinTo(stdinCopy);
  }
  zip.OnStartZip = [&names, &stdinCopy](const std::string& path, TZipHeaderInfo& header, bool&) {
    // The rename must come before the name is recorded, or the report would show the private
    // file's path.
    if (!stdinCopy.empty() && path == stdinCopy) header.SetFullName("-");
    names[path] = header.FullName();
  };
  zip.OnEndZip = [&](const std::string& path, uint64_t uncompressed, uint64_t compressed, uint64_t) {
    const auto found = names.find(path);
    // The name is copied out because erasing the map element below destroys the original. A path
    // with no recorded start is reported as itself.
    const std::string name = found == names.end() ? path : found->second;
    if (found != names.end()) names.erase(found);
    // Data that did not shrink gets no suffix. 1000 bytes packed to 250 print "(deflated 75%)".
    say((replacing.count(name) ? "updating: " : "  adding: ") + name +
        (compressed < uncompressed ? " (deflated " + percentSaved(uncompressed, compressed) + ")" : ""));
  };
  zip.FilesList = addItems(stdinCopy);
  const int count = zip.Zip();
  clearProgress();
  // A set of volumes ends in its last one, which is now the archive's name.
  const std::string name = o.archive == "-" ? "standard output" : zip.ZipName();
  // With the archive on standard output, the total shown is the number just written rather than
  // zip.Count().
  std::fprintf(report(), "%d %s added or replaced; %s holds %d", count, count == 1 ? "entry" : "entries", name.c_str(),
               o.archive == "-" ? count : zip.Count());
  // ThisDisk counts from 0, so a value of 2 means three volumes.
  const uint32_t volumes = zip.EndCentral().ThisDisk + 1;
  if (volumes > 1) std::fprintf(report(), " (the last of %u volumes)", volumes);
  std::fprintf(report(), "\n");
  return problems ? 1 : 0;
}

int Cli::remove() {
  zip.FilesList = o.patterns;
  zip.OnDeleteEntry = [this](const std::string& name, bool&) { say("deleting: " + name); };
  const int count = zip.DeleteEntries();
  // No match is reported as a problem under the name "*", yet the summary line below still prints
  // with 0.
  if (count == 0) fail("*", "no entry matches the given patterns");
  std::printf("%d %s deleted; %s holds %d\n", count, count == 1 ? "entry" : "entries", o.archive.c_str(), zip.Count());
  return problems ? 1 : 0;
}

}  // namespace lmzip::cli
