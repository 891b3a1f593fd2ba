// Spool files opened with _O_TEMPORARY (the system deletes the file when its last handle closes)
// under a unique name, created exclusively (never an existing file).
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <string>

#include "platform/spool_file.h"

namespace kasolink::platform {

const char* const kPathSeparators = "\\/";

int openSpoolFile(const std::string& folder) {
  static std::atomic<unsigned> counter{0};
  const std::string base = folder + "\\.kasolink-spool-" + std::to_string(::GetCurrentProcessId()) + "-";
  // An existing name (a left-over of another process) is skipped, never opened.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = base + std::to_string(counter.fetch_add(1)) + "-" + std::to_string(::GetTickCount());
    int fd = ::_open(name.c_str(), _O_CREAT | _O_EXCL | _O_RDWR | _O_BINARY | _O_TEMPORARY | _O_NOINHERIT,
                     _S_IREAD | _S_IWRITE);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

std::string temporaryFolder() {
  char path[MAX_PATH + 1];
  const DWORD n = ::GetTempPathA(sizeof path, path);
  if (n == 0 || n > sizeof path) return ".";
  std::string folder(path, n);
  if (folder.size() > 1 && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
  return folder;
}

}  // namespace kasolink::platform
