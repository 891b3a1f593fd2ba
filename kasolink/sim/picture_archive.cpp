// The numbered PNG files of printed pictures (picture_archive.h); the files themselves are written
// by png_file_posix.cpp (libpng) or refused by png_file_windows.cpp (no libpng for mingw-w64).
#include "sim/picture_archive.h"

#include <cstdio>
#include <filesystem>
#include <vector>

namespace kasolink::sim {

// Numbers and names the picture files of one folder. open() checks that PNG files can be written,
// creates the folder and finds the highest number in use; save() counts on from there. The mutex
// guards the folder name and the counter, and an empty folder name means that saving is off. A
// failed open() returns before it touches either of them.
bool PictureArchive::open(const std::string& folder, std::string& error) {
  if (!pngFilesAvailable(error)) {
    error = "--images " + folder + ": " + error;
    return false;
  }
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // This test decides, not the result of the creation, so a folder that already exists passes.
  if (!std::filesystem::is_directory(folder, ec)) {
    error = "--images " + folder + ": not a folder that can be created";
    return false;
  }
  uint32_t highest = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    unsigned number = 0;
    char dash = 0;
    // Counts only names that start with a number followed by a dash: "0012-logo.png" gives 12,
    // "0012.png" is skipped.
    if (std::sscanf(name.c_str(), "%4u%c", &number, &dash) == 2 && dash == '-' && number > highest) highest = number;
  }
  std::lock_guard<std::mutex> hold(mutex);
  dir = folder;
  lastNumber = highest;
  return true;
}

bool PictureArchive::enabled() const {
  std::lock_guard<std::mutex> hold(mutex);
  return !dir.empty();
}

std::string PictureArchive::save(const std::string& what, const Picture& picture, int scale, int margin) {
  // Held until the file is written, so pictures from several links get distinct numbers and are
  // written one after another.
  std::lock_guard<std::mutex> hold(mutex);
  if (dir.empty()) return "";
  char number[16];
  // The number is used up even if writing fails, which leaves a gap.
  std::snprintf(number, sizeof number, "%04u", ++lastNumber);
  const std::string path = dir + "/" + number + "-" + what + ".png";
  std::string error;
  if (!writePng(path, margin > 0 ? withMargin(picture, margin) : picture, scale, error)) {
    std::fprintf(stderr, "kasolink-sim: cannot save %s: %s\n", path.c_str(), error.c_str());
    return "";
  }
  return path;
}

}  // namespace kasolink::sim
