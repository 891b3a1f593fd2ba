// POSIX side of temp_file.h: mkstemp, pwrite through a buffer, fsync, rename, copy.
#include "lmzip/engine/platform/temp_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <system_error>

#include "lmzip/engine/platform/attributes.h"
#include "lmzip/engine/platform/files.h"

namespace lmzip::engine::platform {

namespace {

// Flushes a directory's entries (the rename in it) to disk. File systems that cannot do that for
// a directory report an error, which changes nothing here.
void syncDirectory(const std::string& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  ::close(fd);
}

bool writeAll(int fd, const uint8_t* data, size_t size, uint64_t offset, int& error) {
  while (size > 0) {
    const ssize_t n = ::pwrite(fd, data, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? errno : ENOSPC;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
    offset += static_cast<uint64_t>(n);
  }
  return true;
}

}  // namespace

std::string temporaryDirectory(const std::string& preferred) {
  if (!preferred.empty() && isDirectory(preferred)) return preferred;
  const char* tmpdir = std::getenv("TMPDIR");
  if (tmpdir && *tmpdir && isDirectory(tmpdir)) return tmpdir;
  return "/tmp";
}

bool folderRefusesFiles(int error) { return error == EACCES || error == EPERM || error == EROFS; }

std::string resolveExistingFile(const std::string& path) {
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved)) return resolved;
  return path;
}

unsigned filePermissionsOr(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) == 0) return st.st_mode & 07777;
  return defaultFilePermissions();
}

TTempFile::TTempFile(const std::string& directory) {
  std::string name = joinPath(directory.empty() ? "." : directory, std::string(kPrefix) + "XXXXXX");
  fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) throw std::system_error(errno, std::generic_category(), "cannot create a temporary file in " + directory);
  path = name;
}

TTempFile::~TTempFile() {
  if (fd >= 0) ::close(fd);
  if (!moved) unlink(path.c_str());
}

bool TTempFile::Drain() {
  if (bufferFill == 0 || error != 0) return error == 0;
  if (!writeAll(fd, buffer.data(), bufferFill, bufferStart, error)) return false;
  bufferStart += bufferFill;
  bufferFill = 0;
  return true;
}

size_t TTempFile::Write(const void* buf, size_t size) {
  if (error != 0) return 0;
  if (buffer.empty()) buffer.resize(kBufferSize);
  const auto* in = static_cast<const uint8_t*>(buf);
  const bool inBuffer = pos >= bufferStart && pos <= bufferStart + bufferFill;
  if (!inBuffer || pos - bufferStart + size > kBufferSize) {
    if (!Drain()) return 0;
    bufferStart = pos;
    if (size >= kBufferSize) {  // large pieces go straight to the file
      if (!writeAll(fd, in, size, pos, error)) return 0;
      bufferStart = pos += size;
      end = std::max(end, pos);
      return size;
    }
  }
  const size_t at = static_cast<size_t>(pos - bufferStart);
  std::memcpy(buffer.data() + at, in, size);
  bufferFill = std::max(bufferFill, at + size);
  pos += size;
  end = std::max(end, pos);
  return size;
}

void TTempFile::Seek(uint64_t position) { pos = std::min(position, end); }

bool TTempFile::Flush() { return Drain(); }

void TTempFile::CopyOut(const std::function<bool(uint64_t, const uint8_t*, size_t)>& write) const {
  std::vector<uint8_t> chunk(1 << 20);
  uint64_t offset = 0;
  for (;;) {
    const ssize_t n = ::pread(fd, chunk.data(), chunk.size(), static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw std::system_error(errno, std::generic_category(), "cannot read " + path);
    if (n == 0) return;
    if (!write(offset, chunk.data(), static_cast<size_t>(n))) return;
    offset += static_cast<uint64_t>(n);
  }
}

void TTempFile::MoveTo(const std::string& target, unsigned mode) {
  if (!Flush()) throw std::system_error(error, std::generic_category(), "cannot write " + path);
  if (fchmod(fd, mode) != 0 || fsync(fd) != 0) throw std::system_error(errno, std::generic_category(), path);
  const std::string targetDir = parentPath(target);
  if (rename(path.c_str(), target.c_str()) == 0) {
    moved = true;
    syncDirectory(targetDir);
    return;
  }
  const int renameError = errno;
  if (renameError == EXDEV) {
    // Another file system: a copy beside the target, renamed onto it in its turn.
    std::unique_ptr<TTempFile> beside;
    try {
      beside = std::make_unique<TTempFile>(targetDir);
    } catch (const std::system_error& e) {
      if (!folderRefusesFiles(e.code().value())) throw;
    }
    if (beside) {
      CopyOut([&](uint64_t, const uint8_t* data, size_t size) {
        if (beside->Write(data, size) == size) return true;
        throw std::system_error(beside->Error(), std::generic_category(), "cannot write " + beside->Path());
      });
      beside->MoveTo(target, mode);
      return;
    }
  } else if (!folderRefusesFiles(renameError)) {
    throw std::system_error(renameError, std::generic_category(), "cannot rename " + path + " to " + target);
  }
  OverwriteInPlace(target);
}

void TTempFile::OverwriteInPlace(const std::string& target) {
  // The target's folder takes no new name, but the target itself may be writable: it keeps its
  // inode, owner and permissions and gets the new contents.
  const int out = ::open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
  if (out < 0) throw std::system_error(errno, std::generic_category(), "cannot write " + target);
  int failure = 0;
  CopyOut(
      [&](uint64_t offset, const uint8_t* data, size_t size) { return writeAll(out, data, size, offset, failure); });
  if (failure == 0 && (ftruncate(out, static_cast<off_t>(end)) != 0 || fsync(out) != 0)) failure = errno;
  ::close(out);
  if (failure != 0) {
    moved = true;  // the only whole copy of the new contents: kept, and named
    throw std::system_error(failure, std::generic_category(),
                            "cannot write " + target + " (the new archive is kept as " + path + ")");
  }
}

}  // namespace lmzip::engine::platform
