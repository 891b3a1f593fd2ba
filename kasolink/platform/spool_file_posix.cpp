// Spool files by O_TMPFILE where the file system has it, else a private named file removed at once.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/spool_file.h"

namespace kasolink::platform {

// Keeps spooled bytes behind one descriptor, which the destructor closes. open must succeed before
// write, rewind, read or truncate is called. These share one file offset, so written data can be
// read back only after rewind.
const char* const kPathSeparators = "/";

SpoolFile::~SpoolFile() {
  if (fd >= 0) ::close(fd);
}

bool SpoolFile::open(const std::string& folder) {
  fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return true;
  std::string name = folder + "/.kasolink-spool-XXXXXX";
  // mkostemp fills in the X characters inside name itself, so unlink gets the real path.
  fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd >= 0) ::unlink(name.c_str());
  return fd >= 0;
}

bool SpoolFile::write(const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    // The system may accept fewer bytes: 4 of 10 leaves 6 for the next pass.
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool SpoolFile::rewind() { return ::lseek(fd, 0, SEEK_SET) == 0; }

long SpoolFile::read(char* into, size_t size) {
  for (;;) {
    const ssize_t n = ::read(fd, into, size);
    if (n < 0 && errno == EINTR) continue;
    return static_cast<long>(n);
  }
}

bool SpoolFile::truncate() { return ::ftruncate(fd, 0) == 0 && rewind(); }

std::string temporaryFolder() {
  const char* tmp = std::getenv("TMPDIR");
  return tmp && *tmp ? tmp : "/tmp";
}

bool emptyFile(FILE* file) {
  // Flush first, or bytes still buffered would reach the file after it was cut.
  const bool emptied = std::fflush(file) == 0 && ::ftruncate(::fileno(file), 0) == 0;
  std::rewind(file);
  return emptied;
}

}  // namespace kasolink::platform
