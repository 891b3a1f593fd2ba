// The raster, band and column image formats (image_formats.h).
#include "commands/image_formats.h"

#include <cstdint>

namespace kasolink::commands {
namespace {

class BitSource {
 public:
  BitSource(const BitmapPixels& bitmap, bool inverse) : bitmap(bitmap), inverse(inverse) {}

  // The bit of the pixel at (row, column): dark pixels are 1 unless inverted; positions outside
  // the bitmap are light.
  int bit(int64_t row, int64_t column) const {
    const bool inside = row < bitmap.height && column < bitmap.width;
    const bool dark = inside && bitmap.pixels[static_cast<size_t>(row * bitmap.width + column)] == 0;
    return dark != inverse ? 1 : 0;
  }

  // Eight pixels going right from (row, column), the leftmost in the most significant bit.
  char across(int64_t row, int64_t column) const {
    int byte = 0;
    for (int k = 0; k < 8; ++k) byte |= bit(row, column + k) << (7 - k);
    return static_cast<char>(byte);
  }

  // Eight pixels going down from (row, column), the top one in the most significant bit.
  char down(int64_t row, int64_t column) const {
    int byte = 0;
    for (int k = 0; k < 8; ++k) byte |= bit(row + k, column) << (7 - k);
    return static_cast<char>(byte);
  }

 private:
  const BitmapPixels& bitmap;
  bool inverse;
};

std::string header(int64_t first, int64_t third) {
  return {static_cast<char>(first & 0xFF), '\0', static_cast<char>(third & 0xFF), '\0'};
}

}  // namespace

DeviceImages makeDeviceImages(const BitmapPixels& bitmap, bool inverse) {
  const int64_t w = bitmap.width, h = bitmap.height;
  const int64_t bytesPerRow = (w + 7) / 8, bands = (h + 7) / 8;
  const BitSource source(bitmap, inverse);
  DeviceImages images;

  images.raster = header(bytesPerRow, h + 7);
  images.raster.reserve(static_cast<size_t>(4 + bands * 8 * bytesPerRow));
  for (int64_t row = 0; row < bands * 8; ++row) {
    for (int64_t b = 0; b < bytesPerRow; ++b) images.raster += source.across(row, 8 * b);
  }

  images.band = header(w, bands);
  images.band.reserve(static_cast<size_t>(4 + bands * w));
  for (int64_t band = 0; band < bands; ++band) {
    for (int64_t column = 0; column < w; ++column) images.band += source.down(8 * band, column);
  }

  images.column = header(bytesPerRow, bands);
  images.column.reserve(static_cast<size_t>(4 + bytesPerRow * 8 * bands));
  for (int64_t column = 0; column < bytesPerRow * 8; ++column) {
    for (int64_t band = 0; band < bands; ++band) images.column += source.down(8 * band, column);
  }
  return images;
}

}  // namespace kasolink::commands
