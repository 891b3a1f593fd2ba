// Logos and QR codes through the library on the real simulator: a bitmap prepared and uploaded
// is printed as the same picture (after its load, at the top of a receipt, through printGraphic)
// and saved as a PNG file; a QR code of 300 bytes goes over the wire in two blocks and comes out
// as a real code: zbarimg reads the text back from the saved PNG and from the text picture on the
// paper.
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "e2e/sim_link.h"
#include "testkit/bmp_file.h"

namespace kasolink::e2e {
namespace {

// A 20 x 12 logo: a frame with a diagonal, so that a picture turned or mirrored shows.
std::vector<std::string> logoRows() {
  std::vector<std::string> rows(12, std::string(20, '.'));
  for (int x = 0; x < 20; ++x) rows[0][x] = rows[11][x] = '#';
  for (int y = 0; y < 12; ++y) rows[y][0] = rows[y][19] = '#';
  for (int y = 1; y < 11; ++y) rows[y][y + 1] = '#';
  return rows;
}

// The picture the simulator prints for it: the logo padded to whole bytes (24 dots) and bands
// (16 rows), '#' dark and ' ' light, centred on the 40-column paper.
std::vector<std::string> printedLogo() {
  std::vector<std::string> rows;
  for (int y = 0; y < 16; ++y) {
    std::string row(24, ' ');
    if (y < 12) {
      for (int x = 0; x < 20; ++x) row[x] = logoRows()[y][x] == '#' ? '#' : ' ';
    }
    rows.push_back(std::string(8, ' ') + row);
  }
  return rows;
}

// True when `paper` holds `rows` as consecutive lines.
bool showsPicture(const std::string& paper, const std::vector<std::string>& rows) {
  std::string block;
  for (const auto& row : rows) block += row + "\n";
  return paper.find(block) != std::string::npos;
}

// The files of a folder whose names end in `suffix`, sorted.
std::vector<std::string> filesEndingIn(const std::string& dir, const std::string& suffix) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
      names.push_back(e.path().string());
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Width and height from a PNG file's IHDR chunk; {0, 0} when it is not a PNG.
std::array<uint32_t, 2> pngSize(const std::string& path) {
  const std::string bytes = testkit::readFile(path);
  if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1A\n") != 0 || bytes.compare(12, 4, "IHDR") != 0) {
    return {0, 0};
  }
  auto be32 = [&](size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<uint8_t>(bytes[at + i]);
    return v;
  };
  return {be32(16), be32(20)};
}

// What zbarimg reads from an image file (its raw data, the final line break removed).
std::string zbarRead(const std::string& path) {
  const std::string command = "zbarimg --raw -q '" + path + "' 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return "<zbarimg did not start>";
  std::string out;
  char buffer[4096];
  size_t n = 0;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  const int status = pclose(pipe);
  if (status != 0) return "<zbarimg found no code (status " + std::to_string(status) + ")>";
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

class PicturesTest : public SimLinkTest {
 protected:
  std::string images() const { return temp.file("images"); }
  void startWithImages() { start({"--images", images()}); }
};

TEST_F(PicturesTest, LogoUploadedAndPrinted) {
  startWithImages();
  const std::string bitmap = temp.file("logo.bmp");
  testkit::writeBinaryFile(bitmap, testkit::bmpBytes(testkit::BmpSpec{logoRows()}));
  ::testing::internal::CaptureStdout();
  ASSERT_EQ(prepareGraphicHeader(1, bitmap.c_str()), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Path: " + bitmap + "\nOK\n");

  // Loaded with the flag "print after loading": the device prints the logo it stored.
  ASSERT_EQ(loadGHNV(1, 1, 0, 0, 0, 0, 0, 0, 1), 0);
  ASSERT_TRUE(paperShows("[logo NV 1]")) << paper();
  EXPECT_TRUE(showsPicture(paper(), printedLogo())) << paper();
  const auto logos = filesEndingIn(images(), "-logo-NV-1.png");
  ASSERT_EQ(logos.size(), 1u);
  EXPECT_EQ(pngSize(logos[0]), (std::array<uint32_t, 2>{24 * 4, 16 * 4})) << "four pixels per dot";

  // A receipt with graphics header 1 starts with the logo.
  ASSERT_EQ(codes({sellingDayBegin(1, 0), paragonBegin(1, 1, 0, 0, 0, 0, 1),
                   itemSale(1, 2, "Zbozi", 1.00, 'A', 1.0, 1.00, "ks"), payment(1, 3, 1, 1.00, 0.0, 0.0, "Hotovost"),
                   paragonEnd(1, 4, 0)}),
            std::vector<int>(5, 0));
  ASSERT_TRUE(paperShows("Receipt ID"));
  const std::string all = paper();
  const std::string receipt = all.substr(all.find("[logo NV 1]") + 1);
  EXPECT_TRUE(showsPicture(receipt, printedLogo())) << receipt;

  // The raster image printed by number: printGraphic of type 0 with no data of its own.
  ASSERT_EQ(loadGHMMC(1, 1, 0), 0);
  ASSERT_EQ(printGraphic(1, 0, 1, nullptr, 0), 0);
  ASSERT_TRUE(paperShows("[graphic 1, type 0, 4 bytes]")) << paper();
  const std::string graphic = paper().substr(paper().find("[graphic 1"));
  EXPECT_TRUE(showsPicture(graphic, printedLogo())) << graphic;
}

// The text picture of a QR code as a PBM file: two characters per module, a quiet zone of four
// modules, four pixels per module.
void writeQrPicture(const std::vector<std::string>& rows, const std::string& path) {
  const size_t modules = rows.front().size() / 2, quiet = 4, scale = 4;
  const size_t side = (modules + 2 * quiet) * scale;
  std::ofstream out(path);
  out << "P1\n" << side << " " << (rows.size() + 2 * quiet) * scale << "\n";
  for (size_t y = 0; y < (rows.size() + 2 * quiet) * scale; ++y) {
    const size_t row = y / scale;
    for (size_t x = 0; x < side; ++x) {
      const size_t column = x / scale;
      const bool dark = row >= quiet && row < quiet + rows.size() && column >= quiet && column < quiet + modules &&
                        rows[row - quiet][2 * (column - quiet)] == '#';
      out << (dark ? '1' : '0');
    }
    out << "\n";
  }
}

TEST_F(PicturesTest, QrCodeOf300BytesInTwoBlocksIsARealCode) {
  startWithImages();
  std::string text = "https://kasolink.example/receipt?id=0003-0012&check=";
  for (int i = 0; text.size() < 300; ++i) text += static_cast<char>('A' + i % 26);
  ASSERT_EQ(text.size(), 300u);
  ASSERT_EQ(setQRparm(1, 2, 3, 1, 0, 0), 0);  // modules of 3 pixels, error correction M
  ASSERT_EQ(printQRCode(1, text.c_str()), 0);
  ASSERT_TRUE(paperShows("[QR code]")) << paper();
  ASSERT_TRUE(paperShows(text.substr(0, 40)));

  // On the wire: the frame, then a block of 256 bytes ending in ETB and one of 44 ending in ETX.
  std::vector<std::string> blocks;
  for (const std::string& line : rawLogLines()) {
    if (line.rfind("C: 3a ", 0) == 0) blocks.push_back(line);
  }
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0].rfind("C: 3a ff ", 0), 0u);
  EXPECT_EQ(blocks[0].size(), 3 + 3 * (2 + 256 + 2)) << "':', L, 256 data bytes, ETB, check";
  EXPECT_EQ(blocks[0].substr(blocks[0].size() - 6, 3), "17 ");
  EXPECT_EQ(blocks[1].rfind("C: 3a 2b ", 0), 0u);
  EXPECT_EQ(blocks[1].size(), 3 + 3 * (2 + 44 + 2));
  EXPECT_EQ(blocks[1].substr(blocks[1].size() - 6, 3), "03 ");

  // The saved PNG is a code that reads back as the text.
  const auto codes = filesEndingIn(images(), "-qr.png");
  ASSERT_EQ(codes.size(), 1u);
  EXPECT_EQ(zbarRead(codes[0]), text);

  // So is the text picture on the paper.
  const std::string all = paper();
  std::istringstream lines(all.substr(all.find("[QR code]")));
  std::string line;
  std::getline(lines, line);
  std::vector<std::string> rows;
  while (std::getline(lines, line) && line.find_first_not_of("# ") == std::string::npos) rows.push_back(line);
  ASSERT_GT(rows.size(), 40u);
  const std::string pbm = temp.file("paper-qr.pbm");
  writeQrPicture(rows, pbm);
  EXPECT_EQ(zbarRead(pbm), text);
}

}  // namespace
}  // namespace kasolink::e2e
