// The Windows build saves no PNG files: libpng is not packaged for mingw-w64 (picture_archive.h).
#include "sim/picture_archive.h"

namespace kasolink::sim {

bool pngFilesAvailable(std::string& error) {
  error = "PNG files are written by the Linux build of the simulator only";
  return false;
}

bool writePng(const std::string&, const Picture&, int, std::string& error) { return pngFilesAvailable(error); }

}  // namespace kasolink::sim
