// BitmapReader: reads a Windows bitmap (BMP) file into one byte per pixel, the input of the
// graphics commands (docs/kasolink.md, "Bitmap files").
//
// Accepted: the file header "BM", then a BITMAPCOREHEADER (12 bytes) or a BITMAPINFOHEADER (40
// bytes) or one of its extensions (52, 56, V4 108, V5 124 bytes); rows bottom-up (positive
// height) or top-down (negative height), each padded to a multiple of 4 bytes; a palette of
// RGBTRIPLE (core header) or RGBQUAD entries. Only one bit per pixel is converted: a pixel is
// light when its palette colour is white (255, 255, 255), dark otherwise (also when its index has
// no palette entry).
//
// Untrusted input: every offset and size is checked against the file before it is read, in 64-bit
// arithmetic; nothing is read outside the file's bytes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace kasolink::commands {

// The pixels of a bitmap: `width` x `height` bytes, row by row from the top, left to right; 1 for
// a light pixel, 0 for a dark one.
struct BitmapPixels {
  int32_t width = 0;
  int32_t height = 0;
  std::string pixels;
};

enum class BitmapStatus {
  Ok,
  Unreadable,         // not a whole Windows bitmap: wrong magic, bad or truncated headers or data
  NotOneBitPerPixel,  // a valid bitmap of another bit depth
};

// Decodes the bytes of a bitmap file. `loaded` is called once the bytes are known to be a whole
// bitmap, before its bit depth is checked. `out` is filled only on Ok.
BitmapStatus decodeBitmap(std::string_view file, const std::function<void()>& loaded, BitmapPixels& out);

// Reads and decodes the named file (a regular file; devices and pipes are refused). Throws
// Torvo06FMException: KASOLINK_ERR_LINK when the file cannot be read or is not a whole bitmap,
// KASOLINK_ERR_BITMAP_FORMAT when it does not have one bit per pixel.
BitmapPixels readBitmapFile(const std::string& fileName, const std::function<void()>& loaded);

}  // namespace kasolink::commands
