// The names of a multi-volume set's files (volume_names.h).
#include "lmzip/engine/archive/format/volume_names.h"

#include <cstdio>

#include "lmzip/engine/platform/files.h"
#include "lmzip/engine/platform/source_files.h"

namespace lmzip::engine {

namespace {

// Builds and recognises volume file names, and tells the two naming schemes apart by looking at
// which files exist on disk.
bool exists(const std::string& path) { return platform::fileInfo(path, false).kind != platform::FileKind::Missing; }

}  // namespace

std::string numberedVolumeName(const std::string& zipName, size_t number) {
  char ext[32];
  // Three digits are a minimum: 7 gives ".007" and 1000 gives ".1000".
  std::snprintf(ext, sizeof ext, ".%3.3zu", number);
  return platform::changeExtension(zipName, ext);
}

bool isNumberedVolume(const std::string& path) {
  const size_t dot = path.rfind('.');
  // A slash after the dot means the dot belongs to a folder, as in "dir.001/file". The length
  // counts the dot, so "set.01" is too short.
  if (dot == std::string::npos || path.find('/', dot) != std::string::npos || path.size() - dot < 4) return false;
  return path.find_first_not_of("0123456789", dot + 1) == std::string::npos;
}

std::string infoZipVolumeName(const std::string& zipName, size_t number) {
  char ext[32];
  std::snprintf(ext, sizeof ext, ".z%2.2zu", number);
  return platform::changeExtension(zipName, ext);
}

bool isInfoZipSet(const std::string& zipName, size_t volumes) {
  // One numbered first volume settles the matter, even if Info-ZIP names exist too.
  if (exists(numberedVolumeName(zipName, 1))) return false;
  // Stops before the last volume, which is zipName itself: three volumes check .z01 and .z02, and
  // a single one checks nothing.
  for (size_t number = 1; number < volumes; ++number) {
    if (exists(infoZipVolumeName(zipName, number))) return true;
  }
  return false;
}

}  // namespace lmzip::engine
