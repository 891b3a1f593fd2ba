// The files the writer adds, seen from the file system: what a path names (a file, a directory, a
// symbolic link, something else), the sorted names of a directory, the target of a link, and a
// regular file opened for reading. Special files (FIFOs, devices, sockets) are recognised without
// being opened for reading, so that adding never blocks on them.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "lmzip/engine/io/byte_io.h"

namespace lmzip::engine::platform {

enum class FileKind { Missing, Regular, Directory, Symlink, Other };

struct FileInfo {
  FileKind kind = FileKind::Missing;
  uint64_t size = 0;
  std::time_t mtime = 0;
  uint32_t mode = 0;  // st_mode: type and permission bits
  uint64_t device = 0;
  uint64_t inode = 0;
  int error = 0;  // errno of a Missing path
  bool sameFile(const FileInfo& other) const {
    return kind != FileKind::Missing && device == other.device && inode == other.inode;
  }
};

// Describes `path`. With `followLinks` a symbolic link is described by what it points to (a link
// that points nowhere is Missing); without, as a Symlink.
FileInfo fileInfo(const std::string& path, bool followLinks);

// The names in a directory except "." and "..", in byte order; false with `error` (errno) when it
// cannot be read.
bool listDirectory(const std::string& path, std::vector<std::string>& names, int& error);

// The text of a symbolic link; false when `path` is no link or cannot be read.
bool readLinkTarget(const std::string& path, std::string& target);

// A regular file open for reading, in turn or at any offset (from several threads at once). Reads
// return -1 on an error, whose errno error() keeps.
class InputFile : public RewindableSource, public PositionalSource {
 public:
  // Opens `path`, through a symbolic link only with `followLinks`. Anything but a regular file is
  // refused (EINVAL for special files, EISDIR for directories) without blocking. Check valid().
  InputFile(const std::string& path, bool followLinks);
  ~InputFile() override;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  bool valid() const { return fd >= 0; }
  int error() const { return lastError.load(std::memory_order_relaxed); }
  // The file as opened (fstat): size, time, mode, identity.
  const FileInfo& info() const { return opened; }
  ptrdiff_t read(uint8_t* buf, size_t max) override;
  bool rewind() override;
  PositionalSource* positional() override { return this; }
  ptrdiff_t readAt(uint8_t* buf, size_t max, uint64_t offset) override;

 private:
  int fd = -1;
  std::atomic<int> lastError{0};  // set by readAt on any thread
  FileInfo opened;
};

// Deletes a file (not a directory); false when it cannot.
bool removeFile(const std::string& path);

}  // namespace lmzip::engine::platform
