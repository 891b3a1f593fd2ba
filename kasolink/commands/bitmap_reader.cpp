// BitmapReader (bitmap_reader.h). Layout of the Windows bitmap file, little-endian:
//
//   0  2  "BM"                      file header (14 bytes)
//   10 4  offset of the pixel data from the start of the file
//   14 4  size of the info header: 12 (core) or 40, 52, 56, 108, 124 (info and its extensions)
//   core header:  18 u16 width, 20 u16 height, 22 u16 planes, 24 u16 bits per pixel
//   info header:  18 i32 width, 22 i32 height (negative: top-down), 26 u16 planes,
//                 28 u16 bits per pixel, 30 u32 compression, 46 u32 colours used
//   palette: right after the info header (after three colour masks for BI_BITFIELDS with a
//            40-byte header); RGBTRIPLE (B, G, R) for the core header, RGBQUAD (B, G, R, 0)
//            otherwise
//   pixel data: rows of ((width * bits + 31) / 32) * 4 bytes, the bottom row first unless the
//               height is negative; in a byte the most significant bit is the leftmost pixel.
#include "commands/bitmap_reader.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "kasolink.h"
#include "link/torvo06fm_exception.h"

namespace kasolink::commands {
namespace {

constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kInfoHeaderSize = 40;

// Compression values of the info header.
constexpr uint32_t kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitfields = 3;

uint32_t u16(std::string_view b, size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) | static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1]))
                                                                  << 8;
}
uint32_t u32(std::string_view b, size_t at) { return u16(b, at) | u16(b, at + 2) << 16; }

bool knownHeaderSize(uint32_t size) {
  return size == kCoreHeaderSize || size == kInfoHeaderSize || size == 52 || size == 56 || size == 108 || size == 124;
}

// The bit depths and compressions that make a loadable bitmap; RLE only for 4 and 8 bits, masks
// only for 16 and 32 bits.
bool knownFormat(uint32_t bits, uint32_t compression) {
  switch (compression) {
    case kBiRgb:
      return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    case kBiRle8:
      return bits == 8;
    case kBiRle4:
      return bits == 4;
    case kBiBitfields:
      return bits == 16 || bits == 32;
    default:
      return false;
  }
}

struct Layout {
  int64_t width = 0;
  int64_t height = 0;  // rows, always positive
  bool topDown = false;
  uint32_t bits = 0;
  uint64_t dataOffset = 0;
  uint64_t stride = 0;  // bytes per row of the pixel data
  uint64_t paletteOffset = 0;
  uint32_t paletteEntries = 0;  // readable entries (at most 2^bits)
  uint32_t entrySize = 4;
};

// Checks every header field against the file; false when the bytes are not a whole bitmap.
bool readLayout(std::string_view file, Layout& l) {
  const uint64_t size = file.size();
  if (size < kFileHeaderSize + 4 || file[0] != 'B' || file[1] != 'M') return false;
  const uint32_t headerSize = u32(file, 14);
  if (!knownHeaderSize(headerSize) || size < uint64_t{kFileHeaderSize} + headerSize) return false;
  uint32_t planes = 0, compression = kBiRgb, coloursUsed = 0;
  if (headerSize == kCoreHeaderSize) {
    l.width = u16(file, 18);
    l.height = u16(file, 20);
    planes = u16(file, 22);
    l.bits = u16(file, 24);
    l.entrySize = 3;
    if (l.bits != 1 && l.bits != 4 && l.bits != 8 && l.bits != 24) return false;
  } else {
    l.width = static_cast<int32_t>(u32(file, 18));
    const int64_t height = static_cast<int32_t>(u32(file, 22));
    planes = u16(file, 26);
    l.bits = u16(file, 28);
    compression = u32(file, 30);
    coloursUsed = u32(file, 46);
    l.topDown = height < 0;
    l.height = height < 0 ? -height : height;
    if (!knownFormat(l.bits, compression)) return false;
    if (l.topDown && compression != kBiRgb && compression != kBiBitfields) return false;
  }
  if (planes != 1 || l.width <= 0 || l.height <= 0 || l.height > INT32_MAX) return false;

  l.paletteOffset = uint64_t{kFileHeaderSize} + headerSize;
  if (headerSize == kInfoHeaderSize && compression == kBiBitfields) l.paletteOffset += 12;
  if (l.bits <= 8) {
    const uint32_t full = 1u << l.bits;
    l.paletteEntries = coloursUsed == 0 || coloursUsed > full ? full : coloursUsed;
    if (l.paletteOffset + uint64_t{l.paletteEntries} * l.entrySize > size) return false;
  }

  l.dataOffset = u32(file, 10);
  if (l.dataOffset < uint64_t{kFileHeaderSize} + headerSize || l.dataOffset >= size) return false;
  l.stride = (static_cast<uint64_t>(l.width) * l.bits + 31) / 32 * 4;
  // Compressed data has no fixed size; its rows are not read here (only one bit per pixel is
  // converted, and that is never compressed).
  if (compression == kBiRle8 || compression == kBiRle4) return true;
  return l.stride * static_cast<uint64_t>(l.height) <= size - l.dataOffset;
}

bool whiteEntry(std::string_view file, const Layout& l, uint32_t index) {
  if (index >= l.paletteEntries) return false;
  const uint64_t at = l.paletteOffset + uint64_t{index} * l.entrySize;
  return static_cast<uint8_t>(file[at]) == 0xFF && static_cast<uint8_t>(file[at + 1]) == 0xFF &&
         static_cast<uint8_t>(file[at + 2]) == 0xFF;
}

}  // namespace

BitmapStatus decodeBitmap(std::string_view file, const std::function<void()>& loaded, BitmapPixels& out) {
  Layout l;
  if (!readLayout(file, l)) return BitmapStatus::Unreadable;
  if (loaded) loaded();
  if (l.bits != 1) return BitmapStatus::NotOneBitPerPixel;

  const char light[2] = {static_cast<char>(whiteEntry(file, l, 0)), static_cast<char>(whiteEntry(file, l, 1))};
  std::string pixels(static_cast<size_t>(l.width * l.height), '\0');
  for (int64_t row = 0; row < l.height; ++row) {
    const int64_t stored = l.topDown ? row : l.height - 1 - row;
    const char* data = file.data() + l.dataOffset + static_cast<uint64_t>(stored) * l.stride;
    char* target = pixels.data() + row * l.width;
    for (int64_t x = 0; x < l.width; ++x) {
      const int bit = (static_cast<uint8_t>(data[x / 8]) >> (7 - x % 8)) & 1;
      target[x] = light[bit];
    }
  }
  out.width = static_cast<int32_t>(l.width);
  out.height = static_cast<int32_t>(l.height);
  out.pixels = std::move(pixels);
  return BitmapStatus::Ok;
}

BitmapPixels readBitmapFile(const std::string& fileName, const std::function<void()>& loaded) {
  using link::Torvo06FMException;
  // Only regular files: a device or a pipe could block the open or never end.
  struct stat info {};
  if (stat(fileName.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) throw Torvo06FMException(KASOLINK_ERR_LINK);
  std::ifstream in(fileName, std::ios::binary);
  if (!in) throw Torvo06FMException(KASOLINK_ERR_LINK);
  const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw Torvo06FMException(KASOLINK_ERR_LINK);
  BitmapPixels bitmap;
  switch (decodeBitmap(file, loaded, bitmap)) {
    case BitmapStatus::Ok:
      return bitmap;
    case BitmapStatus::Unreadable:
      throw Torvo06FMException(KASOLINK_ERR_LINK);
    case BitmapStatus::NotOneBitPerPixel:
      throw Torvo06FMException(KASOLINK_ERR_BITMAP_FORMAT);
  }
  throw Torvo06FMException(KASOLINK_ERR_LINK);
}

}  // namespace kasolink::commands
