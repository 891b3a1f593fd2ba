// POSIX implementation of the engine's file-system layer.
#include "lmzip/engine/platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <system_error>
#include <vector>

#include "lmzip/engine/zip_format.h"
#include "lmzip/engine/zip_header.h"

namespace lmzip::engine::platform {

namespace {
// The process's file creation mask, read once (reading it means setting it).
mode_t creationMask() {
  static const mode_t mask = [] {
    const mode_t m = umask(0);
    umask(m);
    return m;
  }();
  return mask;
}
}  // namespace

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

bool pathExists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

bool isDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isReadOnly(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && !(st.st_mode & S_IWUSR);
}

bool fileModifiedDos(const std::string& path, uint32_t& dosDateTime) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return false;
  dosDateTime = timeToDos(st.st_mtime);
  return true;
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

bool resolvesInside(const std::string& root, const std::string& dir) {
  char rootReal[PATH_MAX], dirReal[PATH_MAX];
  if (!realpath(root.empty() ? "." : root.c_str(), rootReal) || !realpath(dir.c_str(), dirReal)) return false;
  const std::string r(rootReal), d(dirReal);
  if (d == r) return true;
  const std::string prefix = r == "/" ? r : r + "/";
  return d.compare(0, prefix.size(), prefix) == 0;
}

void setFileDosTime(const std::string& path, uint32_t dosDateTime) {
  std::time_t t;
  if (!dosToTime(NormalizeDosDateTime(dosDateTime), t)) return;
  struct timespec times[2];
  times[0].tv_sec = t;
  times[0].tv_nsec = 0;
  times[1] = times[0];
  utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

void applyAttributes(const std::string& path, uint32_t externalAttributes, uint8_t host) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0 || S_ISLNK(st.st_mode)) return;
  mode_t mode;
  const mode_t unixMode = static_cast<mode_t>(externalAttributes >> 16);
  if (host == kHostUnix && unixMode != 0) {
    mode = unixMode & 0777;
    if (S_ISDIR(st.st_mode)) mode |= S_IRWXU;  // we must still be able to fill our own directories
  } else {
    mode = (S_ISDIR(st.st_mode) ? 0777 : 0666) & ~creationMask();
    if (externalAttributes & kDosAttrReadOnly) mode &= ~(S_IWUSR | S_IWGRP | S_IWOTH);
    if (S_ISDIR(st.st_mode)) mode |= S_IRWXU;
  }
  chmod(path.c_str(), mode);
}

PendingFile::PendingFile(const std::string& target) : target(target) {
  static thread_local std::mt19937_64 rng{std::random_device{}()};
  const std::string dir = parentPath(target);
  for (int attempt = 0; attempt < 100; ++attempt) {
    char name[32];
    snprintf(name, sizeof name, ".lmzip-%012llx", static_cast<unsigned long long>(rng() & 0xFFFFFFFFFFFFull));
    temp = joinPath(dir, name);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) return;
    if (errno != EEXIST) break;
  }
  throw std::system_error(errno, std::generic_category(), target);
}

PendingFile::~PendingFile() {
  if (!done) discard();
}

bool PendingFile::write(const uint8_t* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool PendingFile::close(bool flushToDisk) {
  if (fd < 0) return true;
  bool ok = true;
  if (flushToDisk && fsync(fd) != 0) ok = false;
  // Regular files get the usual permissions; attributes may narrow them afterwards.
  fchmod(fd, 0666 & ~creationMask());
  if (::close(fd) != 0) ok = false;
  fd = -1;
  return ok;
}

bool PendingFile::commit() {
  if (!close(false)) {
    discard();
    return false;
  }
  if (std::rename(temp.c_str(), target.c_str()) != 0) {
    discard();
    return false;
  }
  done = true;
  return true;
}

void PendingFile::discard() {
  if (fd >= 0) {
    ::close(fd);
    fd = -1;
  }
  if (!done) unlink(temp.c_str());
  done = true;
}

}  // namespace lmzip::engine::platform
