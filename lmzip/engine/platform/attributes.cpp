// POSIX side of the attribute model (see attributes.h).
#include "lmzip/engine/platform/attributes.h"

#include <sys/stat.h>

namespace lmzip::engine::platform {

// Read once (reading it means setting it).
unsigned creationMask() {
  static const mode_t mask = [] {
    const mode_t m = umask(0);
    umask(m);
    return m;
  }();
  return mask;
}

uint32_t dosAttributes(uint32_t mode, const std::string& name) {
  uint32_t attributes = kDosAttrArchive;
  if (S_ISDIR(mode)) attributes |= kDosAttrDirectory;
  if (!(mode & S_IWUSR)) attributes |= kDosAttrReadOnly;
  if (!name.empty() && name[0] == '.') attributes |= kDosAttrHidden;
  return attributes;
}

unsigned defaultFilePermissions() { return 0666 & ~creationMask(); }

unsigned permissionsFromAttributes(uint32_t externalAttributes, bool unixMode, bool directory) {
  const mode_t storedMode = static_cast<mode_t>(externalAttributes >> 16);
  mode_t mode;
  if (unixMode && storedMode != 0) {
    mode = storedMode & 0777;
  } else {
    mode = (directory ? 0777 : 0666) & ~creationMask();
    if (externalAttributes & kDosAttrReadOnly) mode &= ~(S_IWUSR | S_IWGRP | S_IWOTH);
  }
  if (directory) mode |= S_IRWXU;  // we must still be able to fill our own directories
  return mode;
}

}  // namespace lmzip::engine::platform
