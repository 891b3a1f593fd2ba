// The device's three image formats, made from a bitmap's pixels (docs/kasolink.md, "Image
// formats"). Each begins with a four-byte header whose values keep only their low eight bits:
//
//   raster  bytesPerRow, 0, h + 7, 0     then bands * 8 rows from the top, each bytesPerRow bytes
//   band    w, 0, bands, 0               then per band of 8 rows, per column: one byte
//   column  bytesPerRow, 0, bands, 0     then per column (bytesPerRow * 8 of them), per band: one byte
//
// with bytesPerRow = (w + 7) / 8 and bands = (h + 7) / 8. In a raster byte the most significant
// bit is the leftmost pixel; in band and column bytes it is the top row of the band. A bit is 1
// for a dark pixel, or for a light one with `inverse`; the padding beyond the bitmap counts as
// light.
#pragma once

#include <string>

#include "commands/bitmap_reader.h"

namespace kasolink::commands {

struct DeviceImages {
  std::string raster;  // loadGHMMC
  std::string band;    // loadGHMMC1
  std::string column;  // loadGHNV, loadGHNV2, loadRAMBitMap
};

DeviceImages makeDeviceImages(const BitmapPixels& bitmap, bool inverse);

// Sent in place of an image that was never prepared.
inline const std::string kEmptyImage(4, '\0');

}  // namespace kasolink::commands
