// Pictures the simulated printer prints: the device's three image formats decoded into pixels,
// and any picture drawn as text for the paper ('#' for a dark dot, a blank for a light one).
//
// Image formats (all three begin with four header bytes, of which bytes 0 and 2 count):
//   raster  bytesPerRow, 0, h + 7, 0   then (h + 7) / 8 * 8 rows of bytesPerRow bytes, the most
//                                      significant bit the leftmost dot
//   band    w, 0, bands, 0             then per band of 8 rows, per column one byte, the most
//                                      significant bit the top row of the band
//   column  bytesPerRow, 0, bands, 0   then per column (bytesPerRow * 8), per band one byte
// A 1 bit is a dark dot. The padding columns and rows the formats carry are printed too.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kasolink::sim {

enum class ImageLayout { Raster, Band, Column };

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> dark;  // width * height, row by row from the top; 1 for a dark dot

  bool at(int x, int y) const { return dark[static_cast<size_t>(y) * static_cast<size_t>(width) + x] != 0; }
};

// Byte size of the image of `layout` whose header starts at `offset`; 4 for the empty image
// (00 00 00 00), -1 when the header is cut short.
int64_t imageSize(ImageLayout layout, const std::string& data, size_t offset);

// The dots of one whole image (exactly imageSize() bytes); nothing for the empty image or bytes
// that are not one whole image.
std::optional<Picture> decodeImage(ImageLayout layout, const std::string& image);

// The picture as text rows, each dot `cellWidth` characters wide ('#' dark, ' ' light); with
// `quietZone` light dots around it (a QR code needs them to be read).
std::vector<std::string> drawPicture(const Picture& picture, int cellWidth = 1, int quietZone = 0);

// The picture with `margin` light dots added on every side.
Picture withMargin(const Picture& picture, int margin);

}  // namespace kasolink::sim
