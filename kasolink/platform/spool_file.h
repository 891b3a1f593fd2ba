// Files for spooling a large answer: unnamed (or removed by the system when closed), so that
// nothing is left behind whatever way the process ends.
#pragma once

#include <string>

namespace kasolink::platform {

// The separators of a path's folders: "/" on POSIX, "\" and "/" on Windows.
extern const char* const kPathSeparators;

// A descriptor (read, write, lseek, ftruncate, close) of a new file in `folder` that only this
// process can reach and that is gone once closed; -1 when the folder does not allow it.
int openSpoolFile(const std::string& folder);

// The folder for spool files when the target's folder refuses one: $TMPDIR or /tmp on POSIX, the
// user's temporary folder on Windows.
std::string temporaryFolder();

}  // namespace kasolink::platform
