// Stored names of the files the writer adds. The directory part follows StorePaths, RelativePaths
// and RootDir; the result is always a safe relative name, whatever the path: "/" separates (a
// backslash, which a file name here may contain, becomes one too), and empty, "." and ".."
// components are dropped, so that no stored name starts with "/" or climbs out of the folder it is
// extracted into. Directory names end in "/".
#pragma once

#include <string>

namespace lmzip::engine {

struct StoredNameRule {
  bool storePaths = false;     // keep the file's directory
  bool relativePaths = false;  // ... less rootDir, when it begins with it
  std::string rootDir;
};

// "a//b/./c/" -> "a/b/c": repeated separators and "." components go, a leading "/" stays, ".."
// stays (it cannot be resolved without the file system). "" and "." give "".
std::string lexicallyNormal(const std::string& path);

// The stored name of `path` (a directory when `directory`); empty when nothing nameable is left
// (a directory without StorePaths, the root directory itself, the root of RelativePaths).
std::string storedNameFor(const std::string& path, bool directory, const StoredNameRule& rule);

}  // namespace lmzip::engine
