// The simulated printer's pictures: the three image formats decoded, pictures drawn as text, QR
// codes from libqrencode, PNG files, and the device printing stored logos, graphics, QR codes and
// the display; settings kept in the state file as soon as they change and shown on reports.
#include <png.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "sim/device.h"
#include "sim/picture.h"
#include "sim/picture_archive.h"
#include "sim/qr_code.h"

namespace kasolink::sim {
namespace {

using Fields = std::vector<std::string>;

// Ints let values above 127 be written without a narrowing error, and appending byte by byte keeps
// the zero bytes, at which a plain C string would end.
std::string bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out += static_cast<char>(v);
  return out;
}

// A 10 x 3 picture (top row dark, then one dark dot at the left) in the three formats, as the
// host library makes them.
const std::string kRaster = bytes({2, 0, 10, 0, 0xFF, 0xC0, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
// The header gives a width of 10 dots and 1 band, low byte first. Each byte after it is one column
// of 8 dots with the top dot in the high bit: 0xC0 darkens rows 0 and 1, 0x80 only row 0. That
// makes 4 + 10 = 14 bytes.
const std::string kBand = bytes({10, 0, 1, 0, 0xC0, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80});
// Here the width counts bytes, so 2 stands for 16 columns. Six light columns pad the ten, which
// gives 4 + 16 = 20 bytes.
const std::string kColumn =
    bytes({2, 0, 1, 0, 0xC0, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0, 0, 0, 0, 0, 0});

// The dots each format carries: the 10 x 3 picture padded with light dots to whole bytes and bands.
std::vector<std::string> expectedRows(int width) {
  // The width must be at least 10. For 16, row 0 is ten # and six spaces, row 1 has one # at the
  // left, and rows 2 to 7 are blank.
  std::vector<std::string> rows(8, std::string(static_cast<size_t>(width), ' '));
  rows[0].replace(0, 10, 10, '#');
  rows[1][0] = '#';
  return rows;
}

struct DecodeCase {
  const char* name;
  ImageLayout layout;
  std::string image;
  int width;
};

class DecodeImageTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeImageTest, GivesTheDotsTheHostEncoded) {
  const DecodeCase& c = GetParam();
  const std::optional<Picture> p = decodeImage(c.layout, c.image);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->width, c.width);
  EXPECT_EQ(p->height, 8);
  EXPECT_EQ(drawPicture(*p), expectedRows(c.width));
  EXPECT_FALSE(decodeImage(c.layout, c.image.substr(0, c.image.size() - 1))) << "cut short";
  EXPECT_FALSE(decodeImage(c.layout, c.image + "x")) << "one byte too many";
  EXPECT_FALSE(decodeImage(c.layout, std::string(4, '\0'))) << "the empty image";
}

INSTANTIATE_TEST_SUITE_P(Pictures, DecodeImageTest,
                         ::testing::Values(DecodeCase{"Raster", ImageLayout::Raster, kRaster, 16},
                                           DecodeCase{"Band", ImageLayout::Band, kBand, 10},
                                           DecodeCase{"Column", ImageLayout::Column, kColumn, 16}),
                         [](const ::testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

TEST(DrawPictureTest, CellWidthAndQuietZone) {
  Picture p{2, 1, {1, 0}};
  // One dot of quiet zone on each side and 2 columns per dot give (2 + 2) * 2 = 8 columns and 1 +
  // 2 = 3 rows. The dark dot at (0, 0) lands in columns 2 and 3.
  EXPECT_EQ(drawPicture(p, 2, 1), (std::vector<std::string>{"        ", "  ##    ", "        "}));
}

TEST(QrCodeTest, EncodesWithTheChosenLevel) {
  const auto low = encodeQrCode("https://example.org/receipt/42", 0);
  const auto high = encodeQrCode("https://example.org/receipt/42", 3);
  ASSERT_TRUE(low && high);
  EXPECT_EQ(low->width, low->height);
  EXPECT_EQ((low->width - 17) % 4, 0) << "a QR code has 17 + 4 * version modules";
  EXPECT_GT(high->width, low->width) << "level H needs more modules";
  // The pattern is 7 x 7 modules with a dark outer ring, which holds (0, 0) and (6, 6), and a
  // light ring inside it, which holds (1, 1).
  EXPECT_TRUE(low->at(0, 0) && low->at(6, 6) && !low->at(1, 1)) << "the finder pattern";
  EXPECT_FALSE(encodeQrCode(std::string(3000, 'x'), 0)) << "too long for a QR code";
  EXPECT_FALSE(encodeQrCode("", 0));
}

// Reads a PNG back with libpng: width, height and the dots (1 dark) of a one-bit grey image.
Picture readPng(const std::string& path) {
  Picture p;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return p;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, f);
  // PNG_TRANSFORM_PACKING expands the one-bit pixels to a byte each, so that rows[y][x] is pixel
  // x. Without it one byte would hold eight pixels.
  png_read_png(png, info, PNG_TRANSFORM_PACKING, nullptr);
  p.width = static_cast<int>(png_get_image_width(png, info));
  p.height = static_cast<int>(png_get_image_height(png, info));
  png_bytepp rows = png_get_rows(png, info);
  for (int y = 0; y < p.height; ++y) {
    // In a grey image 0 is black, hence the comparison. The rows belong to the png struct, so the
    // dots are copied before it is destroyed.
    for (int x = 0; x < p.width; ++x) p.dark.push_back(rows[y][x] == 0);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return p;
}

class TempFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X in place, so the name is a writable array and not a pointer to
    // a literal.
    char name[] = "/tmp/kasolink-sim-test-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir = name;
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string dir;
};

using PictureArchiveTest = TempFolder;

TEST_F(PictureArchiveTest, SavesScaledPngsNumberedOnFromTheFolder) {
  std::ofstream(dir + "/0007-earlier.png") << "x";
  PictureArchive archive;
  std::string error;
  // The folder "new" does not exist yet and open still succeeds. The second open moves the archive
  // to dir, where the file numbered 0007 makes the next save 0008.
  ASSERT_TRUE(archive.open(dir + "/new", error)) << error;
  EXPECT_TRUE(archive.open(dir, error)) << error;
  const Picture p{3, 2, {1, 0, 1, 0, 1, 0}};
  const std::string path = archive.save("logo", p, 2, 1);
  EXPECT_EQ(path, dir + "/0008-logo.png");
  const Picture back = readPng(path);
  ASSERT_EQ(back.width, 10);
  ASSERT_EQ(back.height, 8);
  // Dot (x, y) of the picture is the 2 x 2 pixel block at ((x + 1) * 2, (y + 1) * 2).
  for (int y = 0; y < back.height; ++y) {
    for (int x = 0; x < back.width; ++x) {
      // Integer division maps pixels 0 and 1 to -1, the quiet zone, 2 and 3 to dot 0, and 8 and 9
      // to 3, past the last dot. The bounds are tested first so that p.at is not asked for a dot
      // outside the picture.
      const int px = x / 2 - 1, py = y / 2 - 1;
      const bool inside = px >= 0 && px < 3 && py >= 0 && py < 2;
      EXPECT_EQ(back.at(x, y), inside && p.at(px, py)) << x << "," << y;
    }
  }
  EXPECT_FALSE(archive.open(dir + "/0008-logo.png", error)) << "a file is not a folder";
}

// ---- The device ----

class PrintingDeviceTest : public TempFolder {
 protected:
  std::string paper;
  // paper is declared before device, so it exists before the printing callback can run and
  // outlives the device that writes to it.
  Device device{[this](const std::string& text) { paper += text; }};

  Reply run(uint8_t command, const Fields& fields) {
    Frame f;
    f.device = 1;
    f.command = command;
    f.fields = fields;
    return device.handle(f);
  }
  // A command that takes an upload answers with a description of it, which is handed back together
  // with the data. A failed ASSERT leaves only this helper, and the test goes on.
  void upload(uint8_t command, const Fields& fields, const std::string& data) {
    const Reply r = run(command, fields);
    ASSERT_EQ(r.kind, Reply::Kind::Upload);
    device.completeUpload(r.upload, data);
  }
  // The rows must follow each other as lines with the same indent. Trailing blanks count, since
  // each row is matched up to its newline.
  bool shows(const std::vector<std::string>& rows, size_t indent) {
    std::string block;
    for (const auto& row : rows) block += std::string(indent, ' ') + row + "\n";
    return paper.find(block) != std::string::npos;
  }
};

// The last field is the print flag: both uploads carry the same image, but only the second puts it
// on paper. The indent of 12 is (40 - 16) / 2, as if centred on a 40-column line.
TEST_F(PrintingDeviceTest, NvLogoIsPrintedAfterItsLoadOnlyWithTheFlag) {
  upload(0xD1, {"1", "000000000000", "0"}, kColumn);
  EXPECT_TRUE(paper.empty()) << paper;
  upload(0xD1, {"1", "000000000000", "1"}, kColumn);
  EXPECT_NE(paper.find("[logo NV 1]"), std::string::npos) << paper;
  EXPECT_TRUE(shows(expectedRows(16), 12)) << paper;
}

TEST_F(PrintingDeviceTest, RamBitmapIsPrintedWithTheFlag) {
  upload(0xD1, {"", "9", "0", "1"}, kColumn);
  EXPECT_NE(paper.find("[RAM bitmap]"), std::string::npos) << paper;
}

TEST_F(PrintingDeviceTest, PrintGraphicDrawsItsDataOrTheStoredImage) {
  upload(0xDE, {"1", "5"}, kBand);
  EXPECT_NE(paper.find("[graphic 5, type 1, 14 bytes]"), std::string::npos) << paper;
  EXPECT_TRUE(shows(expectedRows(10), 15)) << paper;
  paper.clear();
  upload(0xD0, {"2", "0"}, kRaster);
  // Type 0 with an empty image draws the image loaded under number 2 just before. Clearing the
  // paper between the steps keeps earlier output from satisfying a later check.
  upload(0xDE, {"0", "2"}, std::string(4, '\0'));
  EXPECT_TRUE(shows(expectedRows(16), 12)) << paper;
  paper.clear();
  upload(0xDE, {"7", "2"}, kRaster);
  EXPECT_NE(paper.find("[graphic 2, type 7, 20 bytes]"), std::string::npos);
  EXPECT_EQ(paper.find('#'), std::string::npos) << "an unknown type prints no picture";
}

TEST_F(PrintingDeviceTest, ReceiptWithGraphicsHeaderStartsWithTheLogo) {
  upload(0xD1, {"3", "000000000000", "0"}, kColumn);  // one image under its own number
  ASSERT_EQ(run(0x29, {"0"}).kind, Reply::Kind::Ack);
  // The last field, 3, picks the image loaded above as the header.
  ASSERT_EQ(run(0x20, {"1", "0", "0", "0", "0", "3"}).kind, Reply::Kind::Ack);
  ASSERT_EQ(run(0x24, {"1", "Item", "1.00", "A", "1.000", "1.00", "ks "}).kind, Reply::Kind::Ack);
  // A QR code during the receipt becomes lines of it; its rows are never wrapped.
  const Reply qr = run(0xED, {});
  device.completeUpload(qr.upload, "https://example.org/r/1");
  ASSERT_EQ(run(0x30, {"2", "1", "1.00", "0", "0", "cash      "}).kind, Reply::Kind::Ack);
  ASSERT_EQ(run(0x22, {"3", "0"}).kind, Reply::Kind::Ack);
  EXPECT_TRUE(shows(expectedRows(16), 12)) << paper;
  EXPECT_LT(paper.find("######"), paper.find("RECEIPT")) << "the logo heads the receipt";
  EXPECT_NE(paper.find("[QR code]"), std::string::npos);
  std::istringstream lines(paper.substr(paper.find("[QR code]")));
  std::string line;
  // The first read takes the rest of the label line, the second the top row of the code. At 58
  // columns that row is wider than a 40-column line, so wrapping would show.
  std::getline(lines, line);
  std::getline(lines, line);
  EXPECT_EQ(line.size(), (25 + 2 * 2) * 2u)
      << "a version 2 code: 25 modules, 2 of quiet zone each side, 2 columns each";
}

TEST_F(PrintingDeviceTest, PicturesAreSavedWithImages) {
  std::string error;
  // The folder is opened before anything is printed. The two pictures then get the numbers 0001
  // and 0002 in printing order.
  ASSERT_TRUE(device.pictures().open(dir, error));
  upload(0xD1, {"1", "000000000000", "1"}, kColumn);
  ASSERT_EQ(run(0xEC, {"2", "3", "0", "0", "0"}).kind, Reply::Kind::Ack);
  const Reply qr = run(0xED, {});
  device.completeUpload(qr.upload, "abc");
  const Picture logo = readPng(dir + "/0001-logo-NV-1.png");
  EXPECT_EQ(logo.width, 16 * kLogoScale);
  const Picture code = readPng(dir + "/0002-qr.png");
  EXPECT_EQ(code.width, (21 + 2 * kQrQuietZone) * 3) << "module width 3 from setQRparm";
}

TEST_F(PrintingDeviceTest, DisplayIsEchoedOnThePaper) {
  ASSERT_EQ(run(0xC5, {"1", "", "Total 9.99"}).kind, Reply::Kind::Ack);
  EXPECT_NE(paper.find("[display 1] Total 9.99"), std::string::npos) << paper;
  ASSERT_EQ(run(0xC6, {"1", ""}).kind, Reply::Kind::Ack);
  EXPECT_NE(paper.find("[display 1] (cleared)"), std::string::npos) << paper;
}

TEST_F(PrintingDeviceTest, SettingsAreKeptAtOnceAndShownOnTheDayReport) {
  std::string error;
  const std::string state = dir + "/state";
  ASSERT_TRUE(device.loadStateFile(state, error)) << error;
  ASSERT_EQ(run(0xB7, {"", "secret"}).kind, Reply::Kind::Ack);
  // After the password come eight pairs of rate and reverse rate, for A to H, and then the date: 1
  // + 16 + 1 = 18 fields. F is the sixth pair, 15 and 13.
  ASSERT_EQ(run(0x90, {"secret", "20", "16", "10", "9", "5", "4", "0", "0", "0", "0", "15", "13", "0", "0", "0", "0",
                       "01.01.2026"})
                .kind,
            Reply::Kind::Ack);
  ASSERT_EQ(run(0xBE, {"secret", "B", "10", "9.0909"}).kind, Reply::Kind::Ack);
  ASSERT_EQ(run(0xBC, {"secret", "1", "My Shop"}).kind, Reply::Kind::Ack);
  std::ifstream in(state);
  std::stringstream saved;
  saved << in.rdbuf();
  EXPECT_NE(saved.str().find("My%20Shop"), std::string::npos) << "kept before any document";
  EXPECT_EQ(saved.str().find("secret"), std::string::npos);
  ASSERT_EQ(run(0x29, {"0"}).kind, Reply::Kind::Ack);
  ASSERT_EQ(run(0x50, {"X", "0"}).kind, Reply::Kind::Ack);
  for (const char* text : {"My Shop", "SETTINGS", "VAT rates from 01.01.2026", "A 20%", "reverse 16", "B 10%",
                           "reverse 9.0909", "F 15%", "EUR rate", "1.0000"}) {
    EXPECT_NE(paper.find(text), std::string::npos) << text << " missing in\n" << paper;
  }
  EXPECT_EQ(paper.find("secret"), std::string::npos);
  const std::string rows = device.inspect([](DeviceState& s) { return s.journal.back().records; });
  // The length 17 is given because the text holds zero bytes. The literal is split after the
  // second \0, as \0 followed by 10 would be read as the single octal escape \010.
  EXPECT_NE(rows.find(std::string("RATE\0B\0"
                                  "10\0"
                                  "9.0909\n",
                                  17)),
            std::string::npos);
}

}  // namespace
}  // namespace kasolink::sim
