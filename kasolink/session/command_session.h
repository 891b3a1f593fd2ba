// CommandSession: what the command families keep between the commands of one open link: the
// images the graphics commands prepared, the last bitmap they read, and the item lines' two-line
// flag. Created with the link's channel by the open exports and released with it by closeFM
// (api/link_state.h), so nothing outlives the link it was prepared for.
//
// Threading: the images and the bitmap are used under the channel lock; the flag is set without
// it (setAutoTwoLineItem) and read by the item routines under it.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <string>

namespace kasolink::session {

struct CommandSession {
  // Prepared images of the graphics commands, by image index: raster (loadGHMMC), band
  // (loadGHMMC1) and the column images of loadGHNV and of loadGHNV2 and the RAM bitmap.
  std::map<int32_t, std::string> imagesMMC, imagesMMC1, imagesNV, imagesNV2;
  // The last bitmap read by the graphics commands.
  struct Bitmap {
    int32_t width = 0;
    int32_t height = 0;
    std::string pixels;
  } bitmap;
  // Item names are widened to two lines when not 0.
  std::atomic<uint8_t> autoTwoLineItem{0};
};

}  // namespace kasolink::session
