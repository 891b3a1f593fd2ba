// SpoolFile: a file for spooling a large answer, unnamed (or removed by the system when closed), so
// that nothing is left behind whatever way the process ends. POSIX descriptors in
// spool_file_posix.cpp, the Windows C run time in spool_file_windows.cpp.
//
// Ownership: the object owns the file and closes it when destroyed. Not thread-safe.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace kasolink::platform {

// The separators of a path's folders: "/" on POSIX, "\" and "/" on Windows.
extern const char* const kPathSeparators;

class SpoolFile {
 public:
  SpoolFile() = default;
  ~SpoolFile();
  SpoolFile(const SpoolFile&) = delete;
  SpoolFile& operator=(const SpoolFile&) = delete;

  // Creates a new file in `folder` that only this process can reach and that is gone once closed;
  // false when the folder does not allow it (the object stays closed).
  bool open(const std::string& folder);
  bool isOpen() const { return fd >= 0; }
  // Appends all `size` bytes; false when they could not all be written.
  bool write(const char* data, size_t size);
  // Moves back to the start, to read what was written.
  bool rewind();
  // Reads up to `size` bytes from the current position: their number, 0 at the end, -1 on failure.
  long read(char* into, size_t size);
  // Empties the file and moves to its start.
  bool truncate();

 private:
  int fd = -1;
};

// The folder for spool files when the target's folder refuses one: $TMPDIR or /tmp on POSIX, the
// user's temporary folder on Windows.
std::string temporaryFolder();

// Empties a stdio file open for writing and moves to its start (an answer file whose exchange
// starts over); false when it could not be emptied.
bool emptyFile(FILE* file);

}  // namespace kasolink::platform
