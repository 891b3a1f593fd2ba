// Expansion of FilesList (see file_list.h).
#include "lmzip/engine/archive/write/file_list.h"

#include <map>

#include "lmzip/engine/archive/util/wildcard.h"
#include "lmzip/engine/platform/files.h"

namespace lmzip::engine {

namespace {

using platform::FileInfo;
using platform::FileKind;

constexpr int kCancelCheckInterval = 64;  // directory entries between two cancel checks

std::string fileNameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A pattern's name part against a file name: a name without an extension is also tried with a
// dot at its end, so that "*.*" finds "Makefile".
bool nameMatches(const std::string& wildcard, const std::string& name) {
  if (wildcardMatch(wildcard, name)) return true;
  return name.find('.') == std::string::npos && wildcardMatch(wildcard, name + ".");
}

class Expansion {
 public:
  Expansion(const FileListSettings& settings, uint64_t& totalBytes) : s(settings), total(totalBytes) {}

  void item(const std::string& raw) {
    if (isFilePattern(raw)) {
      patterns.push_back(raw);
      return;
    }
    if (!raw.empty() && raw.back() == '/') {
      std::string path = raw;
      while (path.size() > 1 && path.back() == '/') path.pop_back();
      directory(path, platform::fileInfo(path, true));
      return;
    }
    const std::string path = raw.find('/') == std::string::npos ? s.rootDir + raw : raw;
    const FileInfo info = platform::fileInfo(path, s.followLinks);
    switch (info.kind) {
      case FileKind::Missing:
        if (s.noSuchFile) s.noSuchFile(path);
        break;
      case FileKind::Directory:
        if (!excluded(path + "/")) directory(path, info);
        break;
      case FileKind::Other:
        if (s.skipped) s.skipped(TSkipReason::NotAFile, path);
        break;
      case FileKind::Regular:
      case FileKind::Symlink:
        file(path, info);
        break;
    }
  }

  void expandPatterns() {
    for (const auto& raw : patterns) pattern(raw);
  }

  std::vector<SourceFile> result;

 private:
  bool excluded(const std::string& path) const { return matchesFileList(s.excludeList, path); }

  void add(SourceFile source) {
    // One name, one file: a file that an item and a pattern both name goes in once.
    auto [it, fresh] = seen.emplace(source.storedName, source.info);
    if (!fresh && it->second.sameFile(source.info)) return;
    if (source.kind != SourceKind::Directory) total += source.info.size;
    result.push_back(std::move(source));
  }

  void directory(const std::string& path, const FileInfo& info) {
    SourceFile d{path, storedNameFor(path, true, s.names), SourceKind::Directory, info};
    if (d.storedName.empty()) return;  // nothing to name it by (no paths stored, or the root)
    if (s.onlyIfInArchive && !s.onlyIfInArchive(d.storedName)) return;
    add(std::move(d));
  }

  void file(const std::string& path, const FileInfo& info) {
    if (excluded(path) || info.sameFile(s.archive)) return;
    SourceFile f{path, storedNameFor(path, false, s.names),
                 info.kind == FileKind::Symlink ? SourceKind::Link : SourceKind::File, info};
    if (f.storedName.empty()) return;
    if (s.onlyIfInArchive && !s.onlyIfInArchive(f.storedName)) return;
    add(std::move(f));
  }

  void pattern(std::string raw) {
    bool recurse = s.recurse;
    if (raw[0] == '|' || raw[0] == '>') {
      recurse = raw[0] == '>';
      raw.erase(0, 1);
    }
    const size_t slash = raw.rfind('/');
    const std::string wildcard = slash == std::string::npos ? raw : raw.substr(slash + 1);
    std::string root = slash == std::string::npos ? s.rootDir : raw.substr(0, slash + 1);
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    const FileInfo rootInfo = platform::fileInfo(root.empty() ? "." : root, true);
    if (rootInfo.kind != FileKind::Directory) return;  // a folder that does not exist is ignored
    walk(root, rootInfo, wildcard, recurse);
  }

  // Depth first with an explicit stack of folders being listed; each level's names are read at
  // once, so no directory stays open.
  void walk(const std::string& root, const FileInfo& rootInfo, const std::string& wildcard, bool recurse) {
    struct Level {
      std::string dir;
      FileInfo info;
      std::vector<std::string> names;
      size_t next = 0;
    };
    std::vector<Level> stack;
    auto enter = [&](const std::string& dir, const FileInfo& info) {
      Level level{dir, info, {}, 0};
      int error = 0;
      if (!platform::listDirectory(dir.empty() ? "." : dir, level.names, error)) {
        if (s.skipped) s.skipped(TSkipReason::CantOpen, dir);
        return;
      }
      stack.push_back(std::move(level));
    };
    enter(root, rootInfo);
    int sinceCheck = 0;
    while (!stack.empty()) {
      Level& level = stack.back();
      if (level.next == level.names.size()) {
        stack.pop_back();
        continue;
      }
      const std::string name = level.names[level.next++];
      const std::string path = platform::joinPath(level.dir, name);
      if (++sinceCheck == kCancelCheckInterval) {
        sinceCheck = 0;
        if (s.checkCancel) s.checkCancel();
      }
      const FileInfo info = platform::fileInfo(path, s.followLinks);
      if (info.kind == FileKind::Directory) {
        if (!recurse || excluded(path + "/")) continue;
        bool loop = false;
        for (const auto& above : stack) loop = loop || above.info.sameFile(info);
        if (loop) {
          if (s.skipped) s.skipped(TSkipReason::LinkLoop, path);
          continue;
        }
        if (s.addDirEntries) directory(path, info);
        enter(path, info);  // `level` may move: not used after this
        continue;
      }
      if (!nameMatches(wildcard, name)) continue;
      switch (info.kind) {
        case FileKind::Regular:
        case FileKind::Symlink:
          file(path, info);
          break;
        case FileKind::Other:
          if (s.skipped) s.skipped(TSkipReason::NotAFile, path);
          break;
        default:  // vanished, or a link to nothing
          if (s.skipped) s.skipped(TSkipReason::CantOpen, path);
          break;
      }
    }
  }

  const FileListSettings& s;
  uint64_t& total;
  std::vector<std::string> patterns;
  std::map<std::string, FileInfo> seen;
};

}  // namespace

bool isFilePattern(const std::string& item) { return item.find_first_of("*?<>|") != std::string::npos; }

bool matchesFileList(const std::vector<std::string>& patterns, const std::string& path) {
  if (patterns.empty()) return false;
  std::string trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  const std::string name = fileNameOf(trimmed);
  for (const auto& p : patterns) {
    const bool whole = p.find('/') != std::string::npos;
    if (wildcardMatch(p, whole ? path : name)) return true;
    if (whole && path != trimmed && wildcardMatch(p, trimmed)) return true;
  }
  return false;
}

std::vector<SourceFile> expandFilesList(const std::vector<std::string>& items, const FileListSettings& settings,
                                        uint64_t& totalBytes) {
  totalBytes = 0;
  Expansion expansion(settings, totalBytes);
  for (const auto& item : items) {
    if (!item.empty()) expansion.item(item);
  }
  expansion.expandPatterns();
  return std::move(expansion.result);
}

}  // namespace lmzip::engine
