// POSIX implementation of the engine's path-based file-system layer.
#include "lmzip/engine/platform/files.h"

#include <strings.h>
#include <sys/stat.h>

#include <cerrno>

namespace lmzip::engine::platform {

std::string joinPath(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

std::string parentPath(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string changeExtension(const std::string& path, const std::string& ext) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + ext;
  return path.substr(0, dot) + ext;
}

bool hasExtension(const std::string& path, const std::string& ext) {
  return path.size() >= ext.size() && strcasecmp(path.c_str() + path.size() - ext.size(), ext.c_str()) == 0;
}

bool isDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool fileStamp(const std::string& path, int64_t& mtimeNs, uint64_t& size) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return false;
  mtimeNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  size = static_cast<uint64_t>(st.st_size);
  return true;
}

bool makeDirectories(const std::string& path) {
  if (path.empty() || isDirectory(path)) return true;
  std::string partial;
  size_t pos = 0;
  while (pos <= path.size()) {
    size_t next = path.find('/', pos);
    if (next == std::string::npos) next = path.size();
    partial = path.substr(0, next);
    if (!partial.empty() && !isDirectory(partial)) {
      if (mkdir(partial.c_str(), 0777) != 0 && errno != EEXIST) return false;
      if (!isDirectory(partial)) return false;
    }
    pos = next + 1;
  }
  return true;
}

std::string sanitizeRelativeDir(const std::string& dir) {
  std::string out;
  size_t pos = 0;
  while (pos < dir.size()) {
    size_t next = dir.find_first_of("/\\", pos);
    if (next == std::string::npos) next = dir.size();
    const std::string part = dir.substr(pos, next - pos);
    if (!part.empty() && part != "." && part != "..") out += part + "/";
    pos = next + 1;
  }
  return out;
}

}  // namespace lmzip::engine::platform
