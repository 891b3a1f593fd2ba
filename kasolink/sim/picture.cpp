// Decoding the device's image formats and drawing pictures as text (picture.h).
#include "sim/picture.h"

namespace kasolink::sim {

namespace {
// Decodes three byte layouts into one Picture of a byte per dot, and turns a Picture into rows of
// text. The two header bytes held here fix everything else: imageSize computes the total length
// from them, and decodeImage compares that length with the actual one before it reads any dots.
// After that the layouts differ only in the order in which their bytes are visited. withMargin and
// drawPicture work on any Picture, whatever it was decoded from.
struct Header {
  int64_t first;  // byte 0
  int64_t third;  // byte 2
};

// Does no bounds check: the caller makes sure that the header lies within data. The casts keep
// bytes from 0x80 up positive.
Header headerAt(const std::string& data, size_t offset) {
  return {static_cast<unsigned char>(data[offset]), static_cast<unsigned char>(data[offset + 2])};
}
}  // namespace

int64_t imageSize(ImageLayout layout, const std::string& data, size_t offset) {
  // Only the header has to be present. The size returned may reach past the end of data, so the
  // caller compares it with what is there.
  if (data.size() < offset + 4) return -1;
  const Header h = headerAt(data, offset);
  switch (layout) {
    case ImageLayout::Raster:
      // The third byte holds the height plus 7, so dividing and multiplying by 8 rounds the height
      // up to whole bytes. A height of 20 is sent as 27 and gives 24 rows; with 5 bytes per row
      // the image has 4 + 120 = 124 bytes.
      return 4 + h.third / 8 * 8 * h.first;  // bytes per row; h + 7
    case ImageLayout::Band:
      return 4 + h.third * h.first;  // width; bands
    case ImageLayout::Column:
      return 4 + h.first * 8 * h.third;  // bytes per row; bands
  }
  return -1;
}

std::optional<Picture> decodeImage(ImageLayout layout, const std::string& image) {
  // The exact match is what allows the loops below to read without bounds checks. A bare header
  // means a zero width or height, which has no dots.
  if (imageSize(layout, image, 0) != static_cast<int64_t>(image.size()) || image.size() <= 4) return std::nullopt;
  const Header h = headerAt(image, 0);
  Picture p;
  switch (layout) {
    case ImageLayout::Raster:
      p.width = static_cast<int>(h.first * 8), p.height = static_cast<int>(h.third / 8 * 8);
      break;
    case ImageLayout::Band:
      p.width = static_cast<int>(h.first), p.height = static_cast<int>(h.third * 8);
      break;
    case ImageLayout::Column:
      p.width = static_cast<int>(h.first * 8), p.height = static_cast<int>(h.third * 8);
      break;
  }
  p.dark.assign(static_cast<size_t>(p.width) * static_cast<size_t>(p.height), 0);
  // Bit 0 here is the most significant one: byte 0x80 sets only the dot for bit 0.
  auto set = [&](int x, int y, unsigned byte, int bit) {
    p.dark[static_cast<size_t>(y) * static_cast<size_t>(p.width) + x] = static_cast<uint8_t>((byte >> (7 - bit)) & 1);
  };
  const auto* data = reinterpret_cast<const unsigned char*>(image.data()) + 4;
  const int bands = p.height / 8;
  // Runs through the body without a gap; each layout takes width * height / 8 bytes in total.
  size_t at = 0;
  switch (layout) {
    case ImageLayout::Raster:
      for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; x += 8, ++at) {
          for (int k = 0; k < 8; ++k) set(x + k, y, data[at], k);
        }
      }
      break;
    case ImageLayout::Band:
      // The bytes of a band run from left to right, each covering 8 dots downwards, before the
      // next band starts.
      for (int band = 0; band < bands; ++band) {
        for (int x = 0; x < p.width; ++x, ++at) {
          for (int k = 0; k < 8; ++k) set(x, 8 * band + k, data[at], k);
        }
      }
      break;
    case ImageLayout::Column:
      // Same vertical bytes as in a band image, but one column is finished from top to bottom
      // before the next begins.
      for (int x = 0; x < p.width; ++x) {
        for (int band = 0; band < bands; ++band, ++at) {
          for (int k = 0; k < 8; ++k) set(x, 8 * band + k, data[at], k);
        }
      }
      break;
  }
  return p;
}

// The new picture starts out all light, so only the old dots are copied, moved by margin both
// ways. A 21 x 21 picture with margin 4 becomes 29 x 29.
Picture withMargin(const Picture& picture, int margin) {
  Picture out;
  out.width = picture.width + 2 * margin;
  out.height = picture.height + 2 * margin;
  out.dark.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height), 0);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      out.dark[static_cast<size_t>(y + margin) * static_cast<size_t>(out.width) + x + margin] = picture.at(x, y);
    }
  }
  return out;
}

// The quiet zone is counted in dots and added before widening: 21 x 21 dots with a zone of 4 and
// cells 2 wide give 29 rows of 58 characters.
std::vector<std::string> drawPicture(const Picture& picture, int cellWidth, int quietZone) {
  const Picture p = quietZone > 0 ? withMargin(picture, quietZone) : picture;
  std::vector<std::string> rows;
  rows.reserve(static_cast<size_t>(p.height));
  for (int y = 0; y < p.height; ++y) {
    std::string row;
    row.reserve(static_cast<size_t>(p.width * cellWidth));
    for (int x = 0; x < p.width; ++x) row.append(static_cast<size_t>(cellWidth), p.at(x, y) ? '#' : ' ');
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace kasolink::sim
