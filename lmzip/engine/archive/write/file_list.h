// Expansion of the writer's FilesList into the files to add. Items are examined in order:
//   "dir/"            a directory to store as a directory entry (also a plain item naming one);
//   a pattern         any item with * ? < > | : its directory part is the folder searched
//                     (RootDir when it has none), its name part the wildcard; a leading "|"
//                     searches that folder alone, ">" its subfolders too, otherwise Recurse says;
//   anything else     a file; without a directory part it is taken in RootDir.
// Plain items keep their place; what the patterns find follows, pattern by pattern, each folder
// in name order, depth first, a directory's entry before its contents. Directories are walked
// with an explicit stack (no depth limit, no open handles kept) and never twice on one path: a
// directory that lies below itself (through a symbolic link or a bind mount) is skipped.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "lmzip/engine/archive/lmunzip.h"
#include "lmzip/engine/archive/write/stored_name.h"
#include "lmzip/engine/platform/source_files.h"

namespace lmzip::engine {

enum class SourceKind { File, Directory, Link };

struct SourceFile {
  std::string path;        // as found; a directory without its trailing "/"
  std::string storedName;  // the name in the archive (directories end in "/")
  SourceKind kind = SourceKind::File;
  platform::FileInfo info;  // as seen now (a listed directory that does not exist: Missing)
};

struct FileListSettings {
  std::string rootDir;  // "" or ending in "/"
  bool recurse = false;
  bool addDirEntries = false;
  bool followLinks = true;  // false: symbolic links are stored as links
  StoredNameRule names;
  std::vector<std::string> excludeList;
  // zaFreshen: only files whose stored name the archive already holds.
  std::function<bool(const std::string& storedName)> onlyIfInArchive;
  platform::FileInfo archive;         // the archive itself, never added to itself (Missing when new)
  std::function<void()> checkCancel;  // called while walking; may throw
  std::function<void(const std::string& path)> noSuchFile;
  std::function<void(TSkipReason reason, const std::string& path)> skipped;
};

// The files to add; `totalBytes` receives the sum of their sizes. Excluded files, the archive
// itself, files missing from the archive under zaFreshen and a file found twice under one name
// are left out silently; missing files go to noSuchFile, special files and loops to skipped.
std::vector<SourceFile> expandFilesList(const std::vector<std::string>& items, const FileListSettings& settings,
                                        uint64_t& totalBytes);

// The ExcludeList / NoCompressList rule: a pattern with "/" is matched against the whole path, any
// other against the file name alone, case-insensitively.
bool matchesFileList(const std::vector<std::string>& patterns, const std::string& path);

// True for a FilesList item that is a pattern (holds one of * ? < > |).
bool isFilePattern(const std::string& item);

}  // namespace lmzip::engine
