// POSIX side of source_files.h: lstat/stat, readdir, readlink, open with O_NONBLOCK.
#include "lmzip/engine/platform/source_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace lmzip::engine::platform {

namespace {

FileInfo describe(const struct stat& st) {
  FileInfo info;
  if (S_ISREG(st.st_mode))
    info.kind = FileKind::Regular;
  else if (S_ISDIR(st.st_mode))
    info.kind = FileKind::Directory;
  else if (S_ISLNK(st.st_mode))
    info.kind = FileKind::Symlink;
  else
    info.kind = FileKind::Other;
  info.size = S_ISREG(st.st_mode) || S_ISLNK(st.st_mode) ? static_cast<uint64_t>(st.st_size) : 0;
  info.mtime = st.st_mtime;
  info.mode = st.st_mode;
  info.device = st.st_dev;
  info.inode = st.st_ino;
  return info;
}

}  // namespace

FileInfo fileInfo(const std::string& path, bool followLinks) {
  struct stat st;
  const int rc = followLinks ? stat(path.c_str(), &st) : lstat(path.c_str(), &st);
  if (rc != 0) {
    FileInfo missing;
    missing.error = errno;
    return missing;
  }
  return describe(st);
}

bool listDirectory(const std::string& path, std::vector<std::string>& names, int& error) {
  names.clear();
  DIR* dir = opendir(path.empty() ? "." : path.c_str());
  if (!dir) {
    error = errno;
    return false;
  }
  errno = 0;
  while (const dirent* e = readdir(dir)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
    errno = 0;
  }
  error = errno;
  closedir(dir);
  std::sort(names.begin(), names.end());
  return error == 0;
}

bool readLinkTarget(const std::string& path, std::string& target) {
  std::string buf(256, '\0');
  for (;;) {
    const ssize_t n = readlink(path.c_str(), buf.data(), buf.size());
    if (n < 0) return false;
    if (static_cast<size_t>(n) < buf.size()) {
      target.assign(buf.data(), static_cast<size_t>(n));
      return true;
    }
    buf.resize(buf.size() * 2);
  }
}

InputFile::InputFile(const std::string& path, bool followLinks) {
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
  const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | (followLinks ? 0 : O_NOFOLLOW);
  fd = ::open(path.c_str(), flags);
  if (fd < 0) {
    lastError = errno;
    return;
  }
  struct stat st;
  const bool described = fstat(fd, &st) == 0;
  if (!described || !S_ISREG(st.st_mode)) {
    lastError = !described ? errno : S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    ::close(fd);
    fd = -1;
    return;
  }
  // F_SETFL changes only the status flags (O_NONBLOCK among those set here): no F_GETFL first.
  fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  opened = describe(st);
}

InputFile::~InputFile() {
  if (fd >= 0) ::close(fd);
}

ptrdiff_t InputFile::read(uint8_t* buf, size_t max) {
  for (;;) {
    const ssize_t n = ::read(fd, buf, max);
    if (n >= 0) return n;
    if (errno == EINTR) continue;
    lastError = errno;
    return -1;
  }
}

ptrdiff_t InputFile::readAt(uint8_t* buf, size_t max, uint64_t offset) {
  for (;;) {
    const ssize_t n = ::pread(fd, buf, max, static_cast<off_t>(offset));
    if (n >= 0) return n;
    if (errno == EINTR) continue;
    lastError = errno;
    return -1;
  }
}

bool InputFile::rewind() {
  if (lseek(fd, 0, SEEK_SET) == 0) return true;
  lastError = errno;
  return false;
}

bool removeFile(const std::string& path) { return unlink(path.c_str()) == 0; }

}  // namespace lmzip::engine::platform
