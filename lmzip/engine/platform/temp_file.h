// The writer's output file. It is created with a unique name ("LMZ" followed by mkstemp's six
// characters, created exclusively, mode 0600) in a chosen directory, written through a buffer,
// and either moved onto its target at the end of a successful run or removed when the object dies
// without that. The move never leaves a partly written file under the target's name: a rename
// within one file system, otherwise a copy into a second temporary file beside the target that is
// then renamed onto it. Both are flushed to disk before the rename and the directory after it, so
// that after a crash the target holds either the old or the new contents. Only when the target's
// folder takes no new file (a folder the user may not write, holding an archive they may) is the
// target written over in place, as Info-ZIP does; should that copy fail midway, the complete new
// contents stay in the temporary file, which the error names.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "lmzip/engine/platform/stream.h"

namespace lmzip::engine::platform {

// `preferred` when it names an existing directory, else $TMPDIR when it does, else "/tmp".
std::string temporaryDirectory(const std::string& preferred);

// Whether `error` (an errno) says that a folder takes no new file: no permission to write it, or a
// read-only file system.
bool folderRefusesFiles(int error);

// The file that `path` names, through symbolic links (so that replacing an archive reached by a
// link replaces the file and keeps the link); `path` itself when it does not exist.
std::string resolveExistingFile(const std::string& path);

// The permission bits of an existing file, or the usual ones of a new file (0666 less the umask).
unsigned filePermissionsOr(const std::string& path);

class TTempFile : public TStream {
 public:
  static constexpr const char* kPrefix = "LMZ";
  // Creates the file in `directory`; throws std::system_error naming the directory.
  explicit TTempFile(const std::string& directory);
  ~TTempFile() override;
  TTempFile(const TTempFile&) = delete;
  TTempFile& operator=(const TTempFile&) = delete;

  const std::string& Path() const { return path; }
  // Reading back is not needed by the writer.
  size_t Read(void*, size_t) override { return 0; }
  // Buffered. After a failed write every later write returns 0; Error() keeps the errno.
  size_t Write(const void* buf, size_t size) override;
  // Any position up to the end of what was written (the writer goes back to finish a header).
  void Seek(uint64_t position) override;
  uint64_t Position() const override { return pos; }
  uint64_t Size() override { return end; }
  // Writes the buffer out; false on failure.
  bool Flush();
  int Error() const { return error; }

  // Flushes, gives the file the permission bits `mode`, and moves it onto `target` as described
  // above. Throws std::system_error (naming the path that failed) and leaves the target unchanged,
  // except when a copy in place failed midway (see above).
  void MoveTo(const std::string& target, unsigned mode);

 private:
  static constexpr size_t kBufferSize = 1 << 18;
  bool Drain();
  // Copies the whole file to `write` (offset, bytes, size; false with errno set on failure).
  void CopyOut(const std::function<bool(uint64_t, const uint8_t*, size_t)>& write) const;
  void OverwriteInPlace(const std::string& target);
  std::string path;
  int fd = -1;
  bool moved = false;
  int error = 0;
  uint64_t pos = 0;
  uint64_t end = 0;
  std::vector<uint8_t> buffer;
  uint64_t bufferStart = 0;  // file offset of buffer[0]
  size_t bufferFill = 0;
};

}  // namespace lmzip::engine::platform
