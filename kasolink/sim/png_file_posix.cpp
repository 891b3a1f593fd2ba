// Pictures saved as PNG files by libpng (picture_archive.h).
#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "sim/picture_archive.h"

namespace kasolink::sim {

bool pngFilesAvailable(std::string&) { return true; }

namespace {

// libpng reports errors by longjmp: this frame holds only trivial objects, so nothing is skipped
// on the way back. `rows` are packed rows of one bit per pixel, 1 for white.
bool writePngRows(FILE* file, uint32_t width, const std::vector<std::vector<png_byte>>& rows) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, width, static_cast<uint32_t>(rows.size()), 1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (const auto& row : rows) png_write_row(png, row.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool writePng(const std::string& path, const Picture& picture, int scale, std::string& error) {
  if (picture.width <= 0 || picture.height <= 0 || scale <= 0) {
    error = "empty picture";
    return false;
  }
  const uint32_t width = static_cast<uint32_t>(picture.width * scale);
  std::vector<std::vector<png_byte>> rows;
  rows.reserve(static_cast<size_t>(picture.height * scale));
  for (int y = 0; y < picture.height; ++y) {
    std::vector<png_byte> row((width + 7) / 8, 0);
    for (uint32_t x = 0; x < width; ++x) {
      if (!picture.at(static_cast<int>(x) / scale, y)) row[x / 8] = static_cast<png_byte>(row[x / 8] | 0x80 >> (x % 8));
    }
    for (int k = 0; k < scale; ++k) rows.push_back(row);
  }
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    error = std::strerror(errno);
    return false;
  }
  const bool written = writePngRows(file, width, rows);
  if (std::fclose(file) != 0 || !written) {
    error = "cannot write the PNG data";
    std::remove(path.c_str());
    return false;
  }
  return true;
}

}  // namespace kasolink::sim
