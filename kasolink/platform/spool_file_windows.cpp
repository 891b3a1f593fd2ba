// Spool files opened with _O_TEMPORARY (the system deletes the file when its last handle closes)
// under a unique name, created exclusively (never an existing file).
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <string>

#include "platform/spool_file.h"

namespace kasolink::platform {

// Backs a spool with one descriptor whose closing in the destructor also removes the file. open
// tries fresh names until one can be created, and the other methods need its descriptor. Reading
// and writing share one offset, so rewind comes between them.
const char* const kPathSeparators = "\\/";

SpoolFile::~SpoolFile() {
  if (fd >= 0) ::_close(fd);
}

bool SpoolFile::open(const std::string& folder) {
  static std::atomic<unsigned> counter{0};
  const std::string base = folder + "\\.kasolink-spool-" + std::to_string(::GetCurrentProcessId()) + "-";
  // An existing name (a left-over of another process) is skipped, never opened.
  for (int attempt = 0; attempt < 100; ++attempt) {
    // The counter separates spools within this process, and the tick count helps when a process id
    // is reused.
    const std::string name = base + std::to_string(counter.fetch_add(1)) + "-" + std::to_string(::GetTickCount());
    fd = ::_open(name.c_str(), _O_CREAT | _O_EXCL | _O_RDWR | _O_BINARY | _O_TEMPORARY | _O_NOINHERIT,
                 _S_IREAD | _S_IWRITE);
    // Only a name collision earns another attempt; other errors end the search at once.
    if (fd >= 0 || errno != EEXIST) return fd >= 0;
  }
  return false;
}

bool SpoolFile::write(const char* data, size_t size) {
  while (size > 0) {
    // _write returns an int, so larger sizes go out in several passes.
    const int n = ::_write(fd, data, static_cast<unsigned>(std::min<size_t>(size, INT_MAX)));
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool SpoolFile::rewind() { return ::_lseeki64(fd, 0, SEEK_SET) == 0; }

long SpoolFile::read(char* into, size_t size) {
  return ::_read(fd, into, static_cast<unsigned>(std::min<size_t>(size, INT_MAX)));
}

bool SpoolFile::truncate() { return ::_chsize_s(fd, 0) == 0 && rewind(); }

std::string temporaryFolder() {
  char path[MAX_PATH + 1];
  const DWORD n = ::GetTempPathA(sizeof path, path);
  // Zero means failure, and a result above the buffer size is the length needed.
  if (n == 0 || n > sizeof path) return ".";
  std::string folder(path, n);
  if (folder.size() > 1 && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
  return folder;
}

bool emptyFile(FILE* file) {
  const bool emptied = std::fflush(file) == 0 && ::_chsize_s(::_fileno(file), 0) == 0;
  std::rewind(file);
  return emptied;
}

}  // namespace kasolink::platform
