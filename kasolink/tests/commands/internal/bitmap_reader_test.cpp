// The bitmap reader on good files of every accepted layout and on hostile ones: wrong magic,
// headers cut short or lying, absurd dimensions, offsets beyond the file, palettes that do not
// fit, and the bit depths it refuses. Nothing is read out of bounds (the sanitizer builds run
// these too, and fuzz_kasolink_bitmap feeds it arbitrary files).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "commands/bitmap_reader.h"
#include "commands/image_formats.h"
#include "testkit/bmp_file.h"
#include "testkit/scripted_device.h"

namespace kasolink::commands {
namespace {

using testkit::bmpBytes;
using testkit::BmpHeader;
using testkit::BmpSpec;

// Builds BMP files in memory, feeds them to decodeBitmap and compares the status, size and pixels
// that come back, then checks the headers and sizes makeDeviceImages derives from such pixels.
// Reader rows take a file straight from bmpBytes or patch a good one through edited, put16 and
// put32, so that a refusal can be traced to the bytes changed. The palette tests patch colours at
// fixed offsets in the same way. The wrap table uses plain light pictures, because there only the
// dimensions matter.
const std::vector<std::string> kPicture = {"#..#######", "#.........", "..#......#"};

// The picture as the reader must return it: 1 light, 0 dark, top row first.
std::string expectedPixels(const std::vector<std::string>& rows) {
  std::string out;
  for (const auto& row : rows) {
    // Any character but '#' counts as light, so the first row "#..#######" becomes 0 1 1 0 0 0 0 0
    // 0 0, one byte per pixel with no padding between rows.
    for (char c : row) out += c == '#' ? '\0' : '\1';
  }
  return out;
}

// Writes the value little-endian over four existing bytes; it never grows the file, so at + 3 must
// lie inside it. For example, 70 at offset 10 is stored as 46 00 00 00.
void put32(std::string& file, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) file[at + static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
}
void put16(std::string& file, size_t at, uint32_t v) {
  file[at] = static_cast<char>(v);
  file[at + 1] = static_cast<char>(v >> 8);
}

// A good one-bit file (info header, bottom-up) with one change.
template <class Change>
std::string edited(Change change) {
  // The file has a 14-byte file header, a 40-byte info header, a palette of 2 x 4 bytes at 54 and
  // pixels at 62. Ten one-bit pixels need 2 bytes, padded to 4, so three rows take 12 and the file
  // ends at 74. The patches rely on this layout: data offset at 10, header size at 14, width at
  // 18, height at 22, planes at 26, depth at 28, compression at 30, colours used at 46.
  std::string file = bmpBytes(BmpSpec{kPicture, false, true, BmpHeader::Info, 1});
  change(file);
  return file;
}

// One file and the status it must give. The name becomes part of the googletest test name, so it
// must be unique in the table and hold only letters, digits and underscores.
struct ReaderCase {
  const char* name;
  std::string file;
  BitmapStatus status;
};

class BitmapReaderTest : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(BitmapReaderTest, GivesItsStatus) {
  const ReaderCase& c = GetParam();
  BitmapPixels out;
  bool loaded = false;
  EXPECT_EQ(decodeBitmap(
                c.file, [&] { loaded = true; }, out),
            c.status);
  // The callback must run for a well-formed file of a refused depth too, and must not run for an
  // unreadable one. So NotOneBitPerPixel expects loaded to be true while the pixels stay empty.
  EXPECT_EQ(loaded, c.status != BitmapStatus::Unreadable) << "loaded is reported before the depth check";
  if (c.status == BitmapStatus::Ok) {
    EXPECT_EQ(out.width, 10);
    EXPECT_EQ(out.height, 3);
    EXPECT_EQ(out.pixels, expectedPixels(kPicture));
  } else {
    EXPECT_TRUE(out.pixels.empty());
  }
}

const BitmapStatus Ok = BitmapStatus::Ok, Bad = BitmapStatus::Unreadable, NotOne = BitmapStatus::NotOneBitPerPixel;

// The good file has 74 bytes, so each cut lands in a chosen part: 12 is inside the file header, 40
// before the info header ends at 54, 58 after the first palette entry, and pop_back leaves 73. A
// data offset of 70 leaves 4 of the 12 pixel bytes. 0xFFFFFFF6 reads as a width of -10, and
// 0x80000000 as a height of -2^31, whose negation does not fit in 32 bits. A header size of 124
// would end at 138, past the file.
INSTANTIATE_TEST_SUITE_P(
    Reader, BitmapReaderTest,
    ::testing::Values(
        ReaderCase{"InfoBottomUp", bmpBytes(BmpSpec{kPicture, false, true, BmpHeader::Info, 1}), Ok},
        ReaderCase{"InfoTopDownBlackFirst", bmpBytes(BmpSpec{kPicture, true, false, BmpHeader::Info, 1}), Ok},
        ReaderCase{"Core", bmpBytes(BmpSpec{kPicture, false, true, BmpHeader::Core, 1}), Ok},
        ReaderCase{"CoreBlackFirst", bmpBytes(BmpSpec{kPicture, false, false, BmpHeader::Core, 1}), Ok},
        ReaderCase{"V4TopDown", bmpBytes(BmpSpec{kPicture, true, true, BmpHeader::V4, 1}), Ok},
        ReaderCase{"V5", bmpBytes(BmpSpec{kPicture, false, false, BmpHeader::V5, 1}), Ok},
        ReaderCase{"ExtraBytesAfterThePixels", edited([](std::string& f) { f += "trailing"; }), Ok},
        ReaderCase{"Empty", "", Bad},
        ReaderCase{"MagicOnly", "BM", Bad},
        ReaderCase{"WrongMagic", edited([](std::string& f) { f[0] = 'M'; f[1] = 'B'; }), Bad},
        ReaderCase{"CutInTheFileHeader", edited([](std::string& f) { f.resize(12); }), Bad},
        ReaderCase{"CutInTheInfoHeader", edited([](std::string& f) { f.resize(40); }), Bad},
        ReaderCase{"CutInThePalette", edited([](std::string& f) { f.resize(58); }), Bad},
        ReaderCase{"CutInThePixels", edited([](std::string& f) { f.pop_back(); }), Bad},
        ReaderCase{"UnknownHeaderSize", edited([](std::string& f) { put32(f, 14, 41); }), Bad},
        ReaderCase{"HugeHeaderSize", edited([](std::string& f) { put32(f, 14, 0xFFFFFFF0); }), Bad},
        ReaderCase{"TwoPlanes", edited([](std::string& f) { put16(f, 26, 2); }), Bad},
        ReaderCase{"ZeroWidth", edited([](std::string& f) { put32(f, 18, 0); }), Bad},
        ReaderCase{"NegativeWidth", edited([](std::string& f) { put32(f, 18, 0xFFFFFFF6); }), Bad},
        ReaderCase{"ZeroHeight", edited([](std::string& f) { put32(f, 22, 0); }), Bad},
        ReaderCase{"AbsurdWidth", edited([](std::string& f) { put32(f, 18, 0x7FFFFFFF); }), Bad},
        ReaderCase{"AbsurdHeight", edited([](std::string& f) { put32(f, 22, 0x7FFFFFFF); }), Bad},
        ReaderCase{"MostNegativeHeight", edited([](std::string& f) { put32(f, 22, 0x80000000); }), Bad},
        ReaderCase{"AbsurdBoth", edited([](std::string& f) { put32(f, 18, 0x40000000); put32(f, 22, 0x40000000); }),
                   Bad},
        ReaderCase{"DataOffsetBeyondTheFile", edited([](std::string& f) { put32(f, 10, 0xFFFFFFFF); }), Bad},
        ReaderCase{"DataOffsetAtTheEnd", edited([](std::string& f) { put32(f, 10, static_cast<uint32_t>(f.size())); }),
                   Bad},
        ReaderCase{"DataOffsetInsideTheHeader", edited([](std::string& f) { put32(f, 10, 20); }), Bad},
        ReaderCase{"DataOffsetSoLateThePixelsDoNotFit", edited([](std::string& f) { put32(f, 10, 70); }), Bad},
        ReaderCase{"HeaderSizeBeyondTheFile", edited([](std::string& f) { put32(f, 14, 124); }), Bad},
        ReaderCase{"PaletteBeyondTheFile",
                   [] {
                     // One pixel, its palette left out: the pixel row (4 bytes) is shorter than
                     // the palette the header promises (2 x 4 bytes).
                     std::string f = bmpBytes(BmpSpec{{"#"}, false, true, BmpHeader::Info, 1});
                     f.erase(54, 8);
                     // The data offset must move down with the erased palette. The file is now 58
                     // bytes long, and the old offset of 62 would be refused for lying beyond it,
                     // so the palette would not be what is tested.
                     put32(f, 10, 54);
                     return f;
                   }(),
                   Bad},
        ReaderCase{"TwoBitsPerPixel", edited([](std::string& f) { put16(f, 28, 2); }), Bad},
        ReaderCase{"OneBitRunLengthCompressed", edited([](std::string& f) { put32(f, 30, 1); }), Bad},
        ReaderCase{"JpegCompression", edited([](std::string& f) { put32(f, 30, 4); }), Bad},
        ReaderCase{"FourBits", bmpBytes(BmpSpec{kPicture, false, true, BmpHeader::Info, 4}), NotOne},
        ReaderCase{"EightBitsTopDown", bmpBytes(BmpSpec{kPicture, true, true, BmpHeader::Info, 8}), NotOne},
        ReaderCase{"EightBitsCore", bmpBytes(BmpSpec{kPicture, false, true, BmpHeader::Core, 8}), NotOne},
        ReaderCase{"TwentyFourBits", bmpBytes(BmpSpec{kPicture, false, true, BmpHeader::V5, 24}), NotOne},
        ReaderCase{"TwentyFourBitsCut",
                   [] {
                     std::string f = bmpBytes(BmpSpec{kPicture, false, true, BmpHeader::Info, 24});
                     // One missing byte makes the file unreadable although its depth would be
                     // refused anyway: the size check comes before the verdict on the depth.
                     f.resize(f.size() - 1);
                     return f;
                   }(),
                   Bad},
        ReaderCase{"EightBitsRunLength",
                   [] {
                     std::string f = bmpBytes(BmpSpec{kPicture, false, true, BmpHeader::Info, 8});
                     put32(f, 30, 1);
                     return f;
                   }(),
                   NotOne},
        ReaderCase{"EightBitsRunLengthTopDown",
                   [] {
                     std::string f = bmpBytes(BmpSpec{kPicture, true, true, BmpHeader::Info, 8});
                     // Run-length coding is not allowed in a top-down bitmap, so this is a
                     // malformed file and not merely one of an unsupported depth, unlike the
                     // bottom-up row before it.
                     put32(f, 30, 1);
                     return f;
                   }(),
                   Bad}),
    [](const ::testing::TestParamInfo<ReaderCase>& info) { return std::string(info.param.name); });

// Palette colours: only pure white is light; an index without a palette entry is dark.
TEST(BitmapPaletteTest, OnlyWhiteIsLight) {
  // The same object takes all three results, so each decode must replace the earlier pixels and
  // not append to them. The empty callback also has to be accepted.
  BitmapPixels out;
  std::string greyAndWhite = bmpBytes(BmpSpec{kPicture, false, true, BmpHeader::Info, 1});
  // Palette entries are stored blue, green, red, reserved, so this lowers only the blue of entry
  // 0. With entry 1 black, no index is pure white and all 30 pixels come out dark.
  greyAndWhite[54] = '\xFE';  // entry 0 (used for light pixels): almost white
  ASSERT_EQ(decodeBitmap(greyAndWhite, {}, out), BitmapStatus::Ok);
  EXPECT_EQ(out.pixels, std::string(30, '\0'));

  std::string bothWhite = bmpBytes(BmpSpec{kPicture, false, true, BmpHeader::Info, 1});
  bothWhite.replace(58, 3, "\xFF\xFF\xFF");  // entry 1 (dark pixels) white too
  ASSERT_EQ(decodeBitmap(bothWhite, {}, out), BitmapStatus::Ok);
  EXPECT_EQ(out.pixels, std::string(30, '\1'));

  std::string oneEntry = bmpBytes(BmpSpec{kPicture, false, true, BmpHeader::Info, 1});
  // The data offset still says 62, so the pixels are found as before, but index 1 now lies past
  // the end of the palette and must read as dark instead of being looked up.
  put32(oneEntry, 46, 1);  // colours used: only entry 0 (white) exists
  ASSERT_EQ(decodeBitmap(oneEntry, {}, out), BitmapStatus::Ok);
  EXPECT_EQ(out.pixels, expectedPixels(kPicture));
}

// The header bytes keep only their low eight bits; the sizes follow the width and height.
struct WrapCase {
  const char* name;
  int32_t width, height;
  std::string raster, band, column;  // the four header bytes, hex
  size_t rasterSize, bandSize, columnSize;
};

class ImageHeaderWrapTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(ImageHeaderWrapTest, KeepsTheLowEightBits) {
  const WrapCase& c = GetParam();
  // Casting the width first makes the product a size_t, so it is not computed in 32-bit int.
  const BitmapPixels light{c.width, c.height, std::string(static_cast<size_t>(c.width) * c.height, '\1')};
  const DeviceImages images = makeDeviceImages(light, false);
  EXPECT_EQ(testkit::toHex(images.raster.substr(0, 4)), testkit::toHex(testkit::hex(c.raster)));
  EXPECT_EQ(testkit::toHex(images.band.substr(0, 4)), testkit::toHex(testkit::hex(c.band)));
  EXPECT_EQ(testkit::toHex(images.column.substr(0, 4)), testkit::toHex(testkit::hex(c.column)));
  EXPECT_EQ(images.raster.size(), c.rasterSize);
  EXPECT_EQ(images.band.size(), c.bandSize);
  EXPECT_EQ(images.column.size(), c.columnSize);
  EXPECT_EQ(images.raster.find_first_not_of('\0', 4), std::string::npos) << "light pixels are 0 bits";
}

// The raster header holds bytes per row and height + 7, each cut to its low byte: for height 249
// that is 256, sent as 00, while the data still has 256 rows. The band header holds the width and
// the number of 8-row bands: 300 is 0x12C, sent as 2C. The column header holds bytes per row and
// bands. Ten by three gives 2 x 8 raster bytes, 10 band bytes and 2 x 8 column bytes, plus 4
// header bytes each.
INSTANTIATE_TEST_SUITE_P(
    Formats, ImageHeaderWrapTest,
    ::testing::Values(WrapCase{"TenByThree", 10, 3, "02 00 0A 00", "0A 00 01 00", "02 00 01 00", 20, 14, 20},
                      WrapCase{"RasterHeightByteWrapsAbove248", 8, 249, "01 00 00 00", "08 00 20 00", "01 00 20 00",
                               4 + 256, 4 + 32 * 8, 4 + 8 * 32},
                      WrapCase{"BandWidthByteWrapsAbove255", 300, 8, "26 00 0F 00", "2C 00 01 00", "26 00 01 00",
                               4 + 38 * 8, 4 + 300, 4 + 38 * 8},
                      WrapCase{"BytesPerRowAndBandsWrapAbove2040", 2048, 2048, "00 00 07 00", "00 00 00 00",
                               "00 00 00 00", 4 + 256 * 2048, 4 + 256 * 2048, 4 + 256 * 8 * 256}),
    [](const ::testing::TestParamInfo<WrapCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kasolink::commands
