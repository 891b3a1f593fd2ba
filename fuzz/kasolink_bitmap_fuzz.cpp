// fuzz_kasolink_bitmap: the bitmap reader of the graphics commands on arbitrary file bytes, and
// the three image formats made from whatever it accepts. Also built as a plain program that
// replays the seeds (fuzz_replay_kasolink_bitmap, a ctest).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "commands/bitmap_reader.h"
#include "commands/image_formats.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kasolink::commands;
  BitmapPixels bitmap;
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  if (decodeBitmap(file, {}, bitmap) != BitmapStatus::Ok) return 0;
  const DeviceImages images = makeDeviceImages(bitmap, size % 2 == 1);
  const int64_t bytesPerRow = (bitmap.width + int64_t{7}) / 8, bands = (bitmap.height + int64_t{7}) / 8;
  if (images.raster.size() != static_cast<size_t>(4 + bands * 8 * bytesPerRow) ||
      images.band.size() != static_cast<size_t>(4 + bands * bitmap.width) ||
      images.column.size() != static_cast<size_t>(4 + bytesPerRow * 8 * bands)) {
    __builtin_trap();
  }
  return 0;
}
