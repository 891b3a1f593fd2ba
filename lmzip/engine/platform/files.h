// File-system layer of the engine: directories, existence, dates, attributes, safe target paths
// and output files that appear under their final name only when complete.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "lmzip/engine/byte_io.h"

namespace lmzip::engine::platform {

std::string joinPath(const std::string& dir, const std::string& name);
std::string parentPath(const std::string& path);

// Anything exists at `path` (a symbolic link counts, even a dangling one).
bool pathExists(const std::string& path);
bool isDirectory(const std::string& path);
// True when the owner cannot write the existing file (the DOS read-only attribute).
bool isReadOnly(const std::string& path);
bool fileModifiedDos(const std::string& path, uint32_t& dosDateTime);
// Modification time and size of a file; false when it cannot be read.
bool fileStamp(const std::string& path, int64_t& mtimeNs, uint64_t& size);

// Creates a directory and its parents. False on failure.
bool makeDirectories(const std::string& path);

// Reduces a stored directory to safe relative components: "/" and "\" separate, empty, "." and
// ".." components are dropped (so a leading "/" goes too). The result is "" or ends in "/".
std::string sanitizeRelativeDir(const std::string& dir);
// True when the existing directory `dir` resolves (following symbolic links) to `root` or below it.
bool resolvesInside(const std::string& root, const std::string& dir);

// Sets the modification time from a DOS date-time (local time).
void setFileDosTime(const std::string& path, uint32_t dosDateTime);
// Applies stored attributes: for a Unix host the permission bits of the high 16 bits of the
// external attributes (set-id and sticky bits dropped); otherwise the DOS read-only bit clears the
// write permissions.
void applyAttributes(const std::string& path, uint32_t externalAttributes, uint8_t host);

// A file written under a private temporary name in the target's directory and renamed onto the
// target by commit(); destroyed without commit, it removes itself. Never writes through an
// existing symbolic link at the target.
class PendingFile : public ByteSink {
 public:
  explicit PendingFile(const std::string& target);  // throws std::system_error
  ~PendingFile() override;
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;
  bool write(const uint8_t* data, size_t size) override;
  // Closes the file (flushing it to disk when asked).
  bool close(bool flushToDisk);
  const std::string& tempPath() const { return temp; }
  // Renames onto the target; false on failure (the temporary file is then removed).
  bool commit();
  void discard();

 private:
  std::string target;
  std::string temp;
  int fd = -1;
  bool done = false;
};

}  // namespace lmzip::engine::platform
