// Memory and POSIX file streams.
#include "lmzip/engine/platform/stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace lmzip::engine::platform {

size_t TMemoryStream::Read(void* buf, size_t size) {
  if (pos >= bytes.size()) return 0;
  const size_t n = static_cast<size_t>(std::min<uint64_t>(size, bytes.size() - pos));
  std::memcpy(buf, bytes.data() + pos, n);
  pos += n;
  return n;
}

size_t TMemoryStream::Write(const void* buf, size_t size) {
  if (pos + size > bytes.size()) bytes.resize(static_cast<size_t>(pos + size));
  std::memcpy(bytes.data() + pos, buf, size);
  pos += size;
  return size;
}

TFileStream::TFileStream(const std::string& path, Mode mode) : path(path) {
  int flags = O_CLOEXEC;
  if (mode == ReadOnly)
    flags |= O_RDONLY;
  else if (mode == Create)
    flags |= O_RDWR | O_CREAT | O_TRUNC;
  else
    flags |= O_RDWR;
  fd = ::open(path.c_str(), flags, 0666);
  if (fd < 0) throw std::system_error(errno, std::generic_category(), path);
  struct stat st;
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    throw std::system_error(EISDIR, std::generic_category(), path);
  }
}

TFileStream::~TFileStream() {
  if (fd >= 0) ::close(fd);
}

size_t TFileStream::Read(void* buf, size_t size) {
  auto* out = static_cast<uint8_t*>(buf);
  size_t done = 0;
  while (done < size) {
    if (pos >= bufferStart && pos < bufferStart + bufferFill) {
      const size_t off = static_cast<size_t>(pos - bufferStart);
      const size_t n = std::min(size - done, bufferFill - off);
      std::memcpy(out + done, buffer.data() + off, n);
      done += n;
      pos += n;
      continue;
    }
    if (size - done >= kBufferSize) {  // large reads bypass the buffer
      const ssize_t n = ::pread(fd, out + done, size - done, static_cast<off_t>(pos));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<size_t>(n);
      pos += static_cast<uint64_t>(n);
      continue;
    }
    buffer.resize(kBufferSize);
    ssize_t n;
    do {
      n = ::pread(fd, buffer.data(), kBufferSize, static_cast<off_t>(pos));
    } while (n < 0 && errno == EINTR);
    bufferStart = pos;
    bufferFill = n > 0 ? static_cast<size_t>(n) : 0;
    if (n <= 0) break;
  }
  return done;
}

size_t TFileStream::Write(const void* buf, size_t size) {
  bufferFill = 0;  // the written range may overlap the read buffer
  const auto* in = static_cast<const uint8_t*>(buf);
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pwrite(fd, in + done, size - done, static_cast<off_t>(pos));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
    pos += static_cast<uint64_t>(n);
  }
  return done;
}

void TFileStream::Seek(uint64_t position) { pos = position; }

uint64_t TFileStream::Size() {
  struct stat st;
  if (fstat(fd, &st) != 0) return 0;
  return static_cast<uint64_t>(st.st_size);
}

}  // namespace lmzip::engine::platform
