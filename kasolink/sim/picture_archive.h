// --images DIR: every picture the simulated printer prints (a logo, a graphic, a QR code) is also
// saved there as a PNG file, so that a person can look at what went over the wire.
//
// Files are named NNNN-<what>.png, numbered on from the highest number already in the folder.
// Thread-safe: save() may be called from any link's thread.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "sim/picture.h"

namespace kasolink::sim {

// Pixels per dot of a saved logo or graphic, and per module of a QR code unless the device's QR
// settings give a module width.
inline constexpr int kLogoScale = 4;
inline constexpr int kQrScale = 4;

class PictureArchive {
 public:
  // Uses `dir` (created when it does not exist); false with a message naming it when it cannot be.
  bool open(const std::string& dir, std::string& error);
  bool enabled() const;
  // Saves the picture with each dot `scale` x `scale` pixels and `margin` light dots around it;
  // returns the file's path, or "" when no folder is set or the file cannot be written (then a
  // line on standard error says why).
  std::string save(const std::string& what, const Picture& picture, int scale, int margin = 0);

 private:
  mutable std::mutex mutex;
  std::string dir;
  uint32_t lastNumber = 0;
};

// True when this build writes PNG files; otherwise false with `error` saying why.
bool pngFilesAvailable(std::string& error);
// Writes a black-and-white PNG (one bit per pixel); false with a message on failure.
bool writePng(const std::string& path, const Picture& picture, int scale, std::string& error);

}  // namespace kasolink::sim
