// Spool files by O_TMPFILE where the file system has it, else a private named file removed at once.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/spool_file.h"

namespace kasolink::platform {

const char* const kPathSeparators = "/";

int openSpoolFile(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  std::string name = folder + "/.kasolink-spool-XXXXXX";
  fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd >= 0) ::unlink(name.c_str());
  return fd;
}

std::string temporaryFolder() {
  const char* tmp = std::getenv("TMPDIR");
  return tmp && *tmp ? tmp : "/tmp";
}

}  // namespace kasolink::platform
