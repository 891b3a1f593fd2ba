// Durable file calls from the Windows C run time and API (durable_file.h).
#include "sim/durable_file.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <string>

namespace kasolink::sim {

// Creates, flushes and renames files through the C run time and the Windows API, reporting failure
// as -1.
int createUniqueFile(char* pattern) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    // Each attempt fills in a fresh copy, so the caller's pattern keeps its X characters until a
    // file really exists.
    std::string name(pattern);
    if (_mktemp_s(name.data(), name.size() + 1) != 0) return -1;
    const int fd = _open(name.c_str(), _O_CREAT | _O_EXCL | _O_RDWR | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
    if (fd >= 0) {
      std::copy(name.begin(), name.end(), pattern);
      return fd;
    }
    // EEXIST means the name was taken meanwhile; another name may still work.
    if (errno != EEXIST) return -1;
  }
  return -1;
}

int syncFile(int fd) { return _commit(fd); }

int replaceFile(const char* from, const char* to) {
  return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ? 0 : -1;
}

}  // namespace kasolink::sim
