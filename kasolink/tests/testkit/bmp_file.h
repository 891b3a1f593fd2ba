// Windows bitmap files written by the tests: a picture given as text rows ('#' dark, any other
// character light, the top row first) in any of the layouts the library's reader accepts (core,
// info or V5 header; bottom-up or top-down rows; white first or black first in the palette), and
// in other bit depths (4, 8, 24) that it refuses.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace kasolink::testkit {

enum class BmpHeader { Core = 12, Info = 40, V4 = 108, V5 = 124 };

struct BmpSpec {
  std::vector<std::string> rows;  // the picture, top row first
  bool topDown = false;           // rows stored from the top (negative height)
  bool whiteFirst = true;         // palette entry 0 is white, entry 1 black (else the reverse)
  BmpHeader header = BmpHeader::Info;
  int bits = 1;  // 1, 4, 8 or 24
};

namespace bmp_detail {
inline void put16(std::string& out, uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}
inline void put32(std::string& out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}
}  // namespace bmp_detail

// The bytes of the bitmap file.
inline std::string bmpBytes(const BmpSpec& spec) {
  using namespace bmp_detail;
  const uint32_t height = static_cast<uint32_t>(spec.rows.size());
  const uint32_t width = height ? static_cast<uint32_t>(spec.rows[0].size()) : 0;
  const bool core = spec.header == BmpHeader::Core;
  const uint32_t headerSize = static_cast<uint32_t>(spec.header);
  const uint32_t paletteEntries = spec.bits <= 8 ? 1u << spec.bits : 0;
  const uint32_t entrySize = core ? 3 : 4;
  const uint32_t stride = (width * static_cast<uint32_t>(spec.bits) + 31) / 32 * 4;
  const uint32_t dataOffset = 14 + headerSize + paletteEntries * entrySize;

  std::string out = "BM";
  put32(out, dataOffset + stride * height);
  put32(out, 0);
  put32(out, dataOffset);
  put32(out, headerSize);
  if (core) {
    put16(out, width);
    put16(out, height);
    put16(out, 1);
    put16(out, static_cast<uint32_t>(spec.bits));
  } else {
    put32(out, width);
    put32(out, spec.topDown ? static_cast<uint32_t>(-static_cast<int32_t>(height)) : height);
    put16(out, 1);
    put16(out, static_cast<uint32_t>(spec.bits));
    put32(out, 0);                // BI_RGB
    put32(out, stride * height);  // image size
    put32(out, 2835);             // 72 dpi
    put32(out, 2835);
    put32(out, 0);  // colours used: all
    put32(out, 0);
    out.append(headerSize - 40, '\0');  // V4/V5 masks, colour space, ...: unused without BI_BITFIELDS
  }
  // Palette: the first two entries are white and black in the chosen order, the rest grey.
  for (uint32_t i = 0; i < paletteEntries; ++i) {
    const bool white = (i == 0) == spec.whiteFirst && i < 2;
    const char c = white ? '\xFF' : (i < 2 ? '\0' : '\x80');
    out.append(3, c);
    if (!core) out += '\0';
  }
  // Pixels: a dark pixel is the black entry (24-bit: black), a light one the white entry.
  const char darkIndex = spec.whiteFirst ? 1 : 0;
  for (uint32_t r = 0; r < height; ++r) {
    const std::string& row = spec.rows[spec.topDown ? r : height - 1 - r];
    std::string line(stride, '\0');
    for (uint32_t x = 0; x < width; ++x) {
      const bool dark = row[x] == '#';
      const int index = dark ? darkIndex : 1 - darkIndex;
      switch (spec.bits) {
        case 1:
          line[x / 8] = static_cast<char>(line[x / 8] | index << (7 - x % 8));
          break;
        case 4:
          line[x / 2] = static_cast<char>(line[x / 2] | index << (x % 2 ? 0 : 4));
          break;
        case 8:
          line[x] = static_cast<char>(index);
          break;
        default:
          line.replace(x * 3, 3, 3, dark ? '\0' : '\xFF');
          break;
      }
    }
    out += line;
  }
  return out;
}

inline void writeBinaryFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace kasolink::testkit
