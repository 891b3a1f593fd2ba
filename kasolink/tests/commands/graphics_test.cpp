// Graphics and logos through the public exports: bitmap files written by the test are prepared
// into the three image formats, which the loads send byte for byte after their frames; the
// stores keep the first image of an index; the load frames, counts and spacing fields; failures
// of the file and of the transfers.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "commands/sales_cases.h"
#include "commands/sales_rig.h"
#include "kasolink.h"
#include "testkit/bmp_file.h"

namespace kasolink::commands {
namespace {

using testkit::block;
using testkit::BmpHeader;
using testkit::BmpSpec;
using testkit::toHex;
using testkit::Unit;
using testkit::withCheck;

// Neither 10 columns nor 3 rows is a multiple of 8, so the expected images below also pin down how
// partial bytes and missing rows are filled.
const std::vector<std::string> kAllDark = {"##########", "##########", "##########"};
// Top row dark, then one dark pixel at the left: shows which way up the rows were read.
const std::vector<std::string> kTopAndCorner = {"##########", "#.........", ".........."};

// The image formats of one picture, as hex.
struct Formats {
  // loadGHMMC sends raster, loadGHMMC1 sends band, and loadGHNV, loadGHNV2 and loadRAMBitMap send
  // column.
  std::string raster, band, column;
};

// Joins the copies with single spaces and puts none at the ends, so the callers add their own
// separator after a header. A count of 0 gives an empty string.
std::string repeat(const std::string& hexBytes, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += (out.empty() ? "" : " ") + hexBytes;
  return out;
}

// The worked examples: 10 x 3, all dark, plain and inverted.
const Formats kAllDarkFormats = {"02 00 0A 00 " + repeat("FF C0", 3) + " " + repeat("00 00", 5),
                                 "0A 00 01 00 " + repeat("E0", 10),
                                 "02 00 01 00 " + repeat("E0", 10) + " " + repeat("00", 6)};
// Inversion covers the filling too. A raster row FF C0 becomes 00 3F, where the six low bits lie
// beyond the tenth pixel, and the five added rows turn from 00 00 into FF FF.
const Formats kAllDarkInverse = {"02 00 0A 00 " + repeat("00 3F", 3) + " " + repeat("FF FF", 5),
                                 "0A 00 01 00 " + repeat("1F", 10),
                                 "02 00 01 00 " + repeat("1F", 10) + " " + repeat("FF", 6)};
// Raster bytes run along a row: FF C0 is the full top row, 80 00 the single left pixel, 00 00 the
// blank third row. Band and column bytes run down a column with the top pixel in the high bit, so
// the first column is C0 (two dark pixels) and the other nine are 80.
const Formats kTopAndCornerFormats = {"02 00 0A 00 FF C0 80 00 00 00 " + repeat("00 00", 5),
                                      "0A 00 01 00 C0 " + repeat("80", 9),
                                      "02 00 01 00 C0 " + repeat("80", 9) + " " + repeat("00", 6)};
const Formats kTopAndCornerInverse = {"02 00 0A 00 00 3F 7F FF FF FF " + repeat("FF FF", 5),
                                      "0A 00 01 00 3F " + repeat("7F", 9),
                                      "02 00 01 00 3F " + repeat("7F", 9) + " " + repeat("FF", 6)};

// One picture file and the images it must yield. Several cases share one expected set, because the
// way a file stores its rows and palette must not show in the result.
struct FormatCase {
  const char* name;
  BmpSpec bitmap;
  bool inverse;
  Formats expected;
};

class GraphicsTest : public SalesRigTest {
 protected:
  // Writes the bitmap into the test's directory and returns its path.
  std::string writeBitmap(const BmpSpec& spec, const std::string& name = "logo.bmp") {
    // Preparing a second picture under the default name overwrites the first file. That does no
    // harm, since an image is taken from the file when it is prepared:
    // LoadGhNvSendsEveryImageAfterOneFrame prepares two pictures through the same name and still
    // expects both.
    const std::string path = temp.file(name);
    testkit::writeBinaryFile(path, testkit::bmpBytes(spec));
    return path;
  }
  // Prepares `spec` under `index`; returns the export's code.
  int prepare(int index, const BmpSpec& spec, bool inverse = false, const std::string& name = "logo.bmp") {
    const std::string path = writeBitmap(spec, name);
    return inverse ? prepareGraphicHeader_inverse(index, path.c_str(), 1) : prepareGraphicHeader(index, path.c_str());
  }
  // The units the device received, once `expected` of them have arrived.
  std::vector<Unit> unitsAfterCall(size_t expected) {
    // `expected` counts all units since the last clear, not just those of the latest call. The
    // check is an EXPECT because a fatal ASSERT cannot be used in a function that returns a value,
    // so callers assert the size before they index.
    EXPECT_TRUE(device.waitForUnits(expected));
    return device.units();
  }
};

// The parameter interface is added to GraphicsTest rather than using TestWithParam, so the
// parameterised tests keep the same rig and helpers as the plain ones.
class ImageFormatTest : public GraphicsTest, public ::testing::WithParamInterface<FormatCase> {};

// Each format reaches the device through its own load command, as one block marked last.
TEST_P(ImageFormatTest, LoadsSendTheFormatsByteForByte) {
  const FormatCase& c = GetParam();
  ASSERT_EQ(prepare(1, c.bitmap, c.inverse), 0);
  // Indexes count from here: each of the four loads adds a frame and one block, which puts the
  // frames at 0, 2, 4 and 6 and the images at 1, 3, 5 and 7.
  device.clear();
  ASSERT_EQ(loadGHMMC(1, 1, 0), 0);
  ASSERT_EQ(loadGHMMC1(1, 1, 0), 0);
  ASSERT_EQ(loadGHNV(1, 1, 0, 0, 0, 0, 0, 0, 0), 0);
  ASSERT_EQ(loadGHNV2(1, 1, 0, 0, 0, 0, 0, 0, false), 0);
  const auto units = unitsAfterCall(8);
  ASSERT_EQ(units.size(), 8u);
  EXPECT_EQ(toHex(units[1].bytes), toHex(block(hex(c.expected.raster), true))) << "raster";
  EXPECT_EQ(toHex(units[3].bytes), toHex(block(hex(c.expected.band), true))) << "band";
  EXPECT_EQ(toHex(units[5].bytes), toHex(block(hex(c.expected.column), true))) << "column (NV)";
  EXPECT_EQ(toHex(units[7].bytes), toHex(block(hex(c.expected.column), true))) << "column (NV2)";
}

// The trailing 1 is the bit depth, the one depth that prepare accepts; the refused depths build
// their BmpSpec directly.
BmpSpec bitmap(const std::vector<std::string>& rows, bool topDown, bool whiteFirst,
               BmpHeader header = BmpHeader::Info) {
  return BmpSpec{rows, topDown, whiteFirst, header, 1};
}

INSTANTIATE_TEST_SUITE_P(
    Graphics, ImageFormatTest,
    ::testing::Values(
        FormatCase{"AllDarkBottomUp", bitmap(kAllDark, false, true), false, kAllDarkFormats},
        FormatCase{"AllDarkInverse", bitmap(kAllDark, false, true), true, kAllDarkInverse},
        FormatCase{"AllDarkBlackFirstPalette", bitmap(kAllDark, false, false), false, kAllDarkFormats},
        FormatCase{"AllDarkTopDownInverse", bitmap(kAllDark, true, false), true, kAllDarkInverse},
        FormatCase{"OrientedBottomUpWhiteFirst", bitmap(kTopAndCorner, false, true), false, kTopAndCornerFormats},
        FormatCase{"OrientedBottomUpBlackFirst", bitmap(kTopAndCorner, false, false), false, kTopAndCornerFormats},
        FormatCase{"OrientedTopDownWhiteFirst", bitmap(kTopAndCorner, true, true), false, kTopAndCornerFormats},
        FormatCase{"OrientedTopDownBlackFirst", bitmap(kTopAndCorner, true, false), false, kTopAndCornerFormats},
        FormatCase{"OrientedInverse", bitmap(kTopAndCorner, false, true), true, kTopAndCornerInverse},
        FormatCase{"OrientedTopDownInverse", bitmap(kTopAndCorner, true, false), true, kTopAndCornerInverse},
        FormatCase{"CoreHeader", bitmap(kTopAndCorner, false, false, BmpHeader::Core), false, kTopAndCornerFormats},
        FormatCase{"V4Header", bitmap(kTopAndCorner, true, true, BmpHeader::V4), false, kTopAndCornerFormats},
        FormatCase{"V5Header", bitmap(kTopAndCorner, false, true, BmpHeader::V5), true, kTopAndCornerInverse}),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

// ---- prepare ----

TEST_F(GraphicsTest, PrepareWritesPathAndOkAndItsLogLine) {
  const std::string path = writeBitmap(bitmap(kAllDark, false, true));
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(prepareGraphicHeader(3, path.c_str()), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Path: " + path + "\nOK\n");
  EXPECT_EQ(callLogLines().back(), "prepareGraphicHeader imageIndex 3, fileName " + path);
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(prepareGraphicHeader_inverse(4, path.c_str(), 7), 0);
  ::testing::internal::GetCapturedStdout();
  // The log keeps the caller's number 7 as it was given, although the value only switches
  // inversion on.
  EXPECT_EQ(callLogLines().back(), "prepareGraphicHeader_inverse imageIndex 4, fileName " + path + ", inverse 7");
  EXPECT_TRUE(device.received().empty()) << "preparing sends nothing";
}

// A file that is not a whole bitmap gives KASOLINK_ERR_LINK before "OK"; a bitmap of another bit
// depth is loaded ("OK") and refused with KASOLINK_ERR_BITMAP_FORMAT. Neither changes the stores.
struct BadFileCase {
  // `loaded` separates the two failures on standard output: both write the path, but only a file
  // that was read whole and then refused for its depth also writes "OK".
  const char* name;
  std::string bytes;  // the file's content; empty: no file at all
  int code;
  bool loaded;  // "OK" written
};

class BadBitmapTest : public GraphicsTest, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(BadBitmapTest, RefusedWithoutChangingTheStores) {
  const BadFileCase& c = GetParam();
  const std::string path = temp.file("bad.bmp");
  // The missing-file case leaves the path unwritten, so prepare meets a name that does not exist.
  if (!c.bytes.empty()) testkit::writeBinaryFile(path, c.bytes);
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(prepareGraphicHeader(1, path.c_str()), c.code);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Path: " + path + "\n" + (c.loaded ? "OK\n" : ""));
  // Index 1 is still free: a later good file is what loads.
  ASSERT_EQ(prepare(1, bitmap(kAllDark, false, true)), 0);
  // The band image alone is enough to show that index 1 was free: had the bad file taken the
  // index, the first image would have been kept and this good one ignored.
  device.clear();
  ASSERT_EQ(loadGHMMC1(1, 1, 0), 0);
  const auto units = unitsAfterCall(2);
  ASSERT_EQ(units.size(), 2u);
  EXPECT_EQ(toHex(units[1].bytes), toHex(block(hex(kAllDarkFormats.band), true)));
}

// Keeps the first `size` bytes. In the standard layout a two-colour file has 14 + 40 + 8 = 62
// bytes before its pixels, and three rows padded to 4 bytes end at 74, so a cut at 70 removes
// exactly the last stored row.
std::string cut(std::string bytes, size_t size) { return bytes.substr(0, size); }

INSTANTIATE_TEST_SUITE_P(
    Graphics, BadBitmapTest,
    ::testing::Values(
        BadFileCase{"MissingFile", "", KASOLINK_ERR_LINK, false},
        BadFileCase{"NotABitmap", "GIF89a not a bitmap at all", KASOLINK_ERR_LINK, false},
        BadFileCase{"TruncatedPixels", cut(testkit::bmpBytes(bitmap(kAllDark, false, true)), 70), KASOLINK_ERR_LINK,
                    false},
        BadFileCase{"FourBitsPerPixel", testkit::bmpBytes(BmpSpec{kAllDark, false, true, BmpHeader::Info, 4}),
                    KASOLINK_ERR_BITMAP_FORMAT, true},
        BadFileCase{"EightBitsPerPixel", testkit::bmpBytes(BmpSpec{kAllDark, true, true, BmpHeader::Info, 8}),
                    KASOLINK_ERR_BITMAP_FORMAT, true},
        BadFileCase{"TwentyFourBitsPerPixel", testkit::bmpBytes(BmpSpec{kAllDark, false, true, BmpHeader::V5, 24}),
                    KASOLINK_ERR_BITMAP_FORMAT, true}),
    [](const ::testing::TestParamInfo<BadFileCase>& info) { return std::string(info.param.name); });

TEST_F(GraphicsTest, DirectoryIsNotABitmap) {
  ::testing::internal::CaptureStdout();
  // A directory differs from a missing file: on some systems it can be opened and only reading it
  // fails. Both must end in the same code.
  EXPECT_EQ(prepareGraphicHeader(1, temp.path().c_str()), KASOLINK_ERR_LINK);
  ::testing::internal::GetCapturedStdout();
}

TEST_F(GraphicsTest, PrepareWithoutLinkLogsAndReturnsNotReady) {
  const std::string path = writeBitmap(bitmap(kAllDark, false, true));
  closeFM();
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(prepareGraphicHeader(1, path.c_str()), KASOLINK_ERR_NOT_READY);
  // Not even the path is written, so the link is checked before the file is touched, yet after the
  // call has been logged.
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(callLogLines().back(), "prepareGraphicHeader imageIndex 1, fileName " + path);
}

// The stores keep the first image of an index; only a new link starts them empty.
TEST_F(GraphicsTest, PreparingAnIndexTwiceKeepsTheFirstImage) {
  ::testing::internal::CaptureStdout();
  ASSERT_EQ(prepare(1, bitmap(kAllDark, false, true), false, "first.bmp"), 0);
  // The second prepare also returns 0: a taken index is not an error, the new image is just not
  // stored. The code alone therefore does not tell a caller which picture will be sent.
  ASSERT_EQ(prepare(1, bitmap(kTopAndCorner, false, true), false, "second.bmp"), 0);
  ::testing::internal::GetCapturedStdout();
  device.clear();
  ASSERT_EQ(loadGHMMC(1, 1, 0), 0);
  // Raster and column images are checked separately, since the rule has to hold for each format
  // and not just for one of them.
  ASSERT_EQ(loadGHNV2(1, 1, 0, 0, 0, 0, 0, 0, false), 0);
  auto units = unitsAfterCall(4);
  EXPECT_EQ(toHex(units[1].bytes), toHex(block(hex(kAllDarkFormats.raster), true)));
  EXPECT_EQ(toHex(units[3].bytes), toHex(block(hex(kAllDarkFormats.column), true)));

  // The same second file that was ignored above is now accepted, which shows that the stored
  // images last only as long as the link.
  reopen();
  ::testing::internal::CaptureStdout();
  ASSERT_EQ(prepare(1, bitmap(kTopAndCorner, false, true), false, "second.bmp"), 0);
  ::testing::internal::GetCapturedStdout();
  device.clear();
  ASSERT_EQ(loadGHMMC(1, 1, 0), 0);
  units = unitsAfterCall(2);
  EXPECT_EQ(toHex(units[1].bytes), toHex(block(hex(kTopAndCornerFormats.raster), true)));
}

// ---- loads ----

const std::string kEmptyImage = std::string(4, '\0');

TEST_F(GraphicsTest, LoadOfAnIndexNeverPreparedSendsTheEmptyImage) {
  // An unknown index is no error here: the load returns 0 and sends four zero bytes as its single,
  // last block. The numbers travel as decimal text, "5" and "12".
  ASSERT_EQ(loadGHMMC(1, 5, 12), 0);
  const auto units = unitsAfterCall(2);
  ASSERT_EQ(units.size(), 2u);
  EXPECT_EQ(toHex(units[0].bytes), toHex(withCheck(frame(0xD0, {"5", "12"}))));
  EXPECT_EQ(toHex(units[1].bytes), toHex(block(kEmptyImage, true)));
  EXPECT_EQ(callLogLines().back(), "loadGHMMC device 1, imageNumber 5, leftSpacing 12");
}

TEST_F(GraphicsTest, LoadGhMmc1FrameAndLogLine) {
  ASSERT_EQ(loadGHMMC1(2, 7, 3), 0);
  const auto units = unitsAfterCall(2);
  // The last argument of frame is the device number, here 2, so this row also shows that the
  // device is taken from the call and is not fixed at 1.
  EXPECT_EQ(toHex(units[0].bytes), toHex(withCheck(frame(0xD2, {"7", "3"}, 2))));
  EXPECT_EQ(callLogLines().back(), "loadGHMMC1 device 2, imageNumber 7, leftSpacing 3");
}

TEST_F(GraphicsTest, LoadGhNvAboveSixImagesSendsNothing) {
  // Seven is one more than the six spacing arguments. The call returns 0 and is logged, so success
  // here does not mean that anything reached the device.
  EXPECT_EQ(loadGHNV(1, 7, 0, 0, 0, 0, 0, 0, 1), 0);
  EXPECT_TRUE(device.received().empty());
  EXPECT_EQ(callLogLines().back(),
            "loadGHNV device 1, imageCount 7, leftSpacing1 0, leftSpacing2 0, leftSpacing3 0, leftSpacing4 0, "
            "leftSpacing5 0, leftSpacing6 0, printLogoAfterPrint 1");
}

// Three images after one frame, a missing one as the empty image, only the third marked last.
TEST_F(GraphicsTest, LoadGhNvSendsEveryImageAfterOneFrame) {
  ::testing::internal::CaptureStdout();
  ASSERT_EQ(prepare(1, bitmap(kAllDark, false, true)), 0);
  ASSERT_EQ(prepare(3, bitmap(kTopAndCorner, false, true)), 0);
  ::testing::internal::GetCapturedStdout();
  ASSERT_EQ(loadGHNV(1, 3, 0, 5, 10, 99, 0, 1, 2), 0);
  const auto units = unitsAfterCall(4);
  ASSERT_EQ(units.size(), 4u);
  // The six spacings share one field, each padded to two digits: 0, 5, 10, 99, 0, 1 give 00 05 10
  // 99 00 01. The last argument is reduced to 0 or 1, so 2 is sent, and logged, as 1.
  EXPECT_EQ(toHex(units[0].bytes), toHex(withCheck(frame(0xD1, {"3", "000510990001", "1"}))));
  EXPECT_EQ(toHex(units[1].bytes), toHex(block(hex(kAllDarkFormats.column), false)));
  EXPECT_EQ(toHex(units[2].bytes), toHex(block(kEmptyImage, false)));
  EXPECT_EQ(toHex(units[3].bytes), toHex(block(hex(kTopAndCornerFormats.column), true)));
  EXPECT_EQ(callLogLines().back(),
            "loadGHNV device 1, imageCount 3, leftSpacing1 0, leftSpacing2 5, leftSpacing3 10, leftSpacing4 99, "
            "leftSpacing5 0, leftSpacing6 1, printLogoAfterPrint 1");
}

TEST_F(GraphicsTest, LoadGhNvWithoutImagesSendsTheFrameOnly) {
  // Padding puts a 0 before any value below 10 and never shortens: 100, -1, 9, 0, 0, 0 become 100,
  // 0-1, 09, 00, 00, 00. The field then has 14 characters instead of 12.
  ASSERT_EQ(loadGHNV(1, 0, 100, -1, 9, 0, 0, 0, 0), 0);
  const auto units = unitsAfterCall(1);
  ASSERT_EQ(units.size(), 1u);
  EXPECT_EQ(toHex(units[0].bytes), toHex(withCheck(frame(0xD1, {"0", "1000-109000000", "0"}))));
}

// A failed image transfer is reported: its description on standard output, its code returned.
TEST_F(GraphicsTest, LoadGhNvReportsAFailedTransfer) {
  // The script answers in order: the frame is accepted and the first image block refused with 7. A
  // refused block yields the transfer error, not the device's 7; only a refused frame passes its
  // own code on.
  device.script({testkit::ack(), testkit::nak(7)});
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(loadGHNV(1, 2, 0, 0, 0, 0, 0, 0, 0), KASOLINK_ERR_TCP);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Torvo error -10001\n");
}

TEST_F(GraphicsTest, LoadGhNvRefusedFrameSendsNoImage) {
  device.script({testkit::nak(0x2A)});
  // 0x2A is 42, the device's own code, returned unchanged. The single unit shows that the images
  // wait for the frame to be accepted.
  EXPECT_EQ(loadGHNV(1, 2, 0, 0, 0, 0, 0, 0, 0), 42);
  EXPECT_EQ(device.units().size(), 1u);
}

TEST_F(GraphicsTest, LoadGhMmcReportsAFailedTransfer) {
  device.script({testkit::ack(), testkit::nak(7)});
  // The same mapping as in loadGHNV: a refusal of the block, whatever its number, comes back as
  // the transfer error.
  EXPECT_EQ(loadGHMMC(1, 1, 0), KASOLINK_ERR_TCP);
}

// One frame per prepared image, its number in the first field; missing images are skipped.
TEST_F(GraphicsTest, LoadGhNv2SendsAFramePerPreparedImage) {
  ::testing::internal::CaptureStdout();
  ASSERT_EQ(prepare(1, bitmap(kAllDark, false, true)), 0);
  ASSERT_EQ(prepare(3, bitmap(kTopAndCorner, false, true)), 0);
  ASSERT_EQ(prepare(4, bitmap(kTopAndCorner, false, true)), 0);
  ::testing::internal::GetCapturedStdout();
  // With a count of 3, indexes 1 to 3 are tried: 2 is skipped because nothing was prepared, and 4
  // lies beyond the count although it was. Unlike loadGHNV, each image has its own frame, so each
  // block is marked last.
  ASSERT_EQ(loadGHNV2(1, 3, 1, 2, 3, 4, 5, 6, true), 0);
  const auto units = unitsAfterCall(4);
  ASSERT_EQ(units.size(), 4u);
  EXPECT_EQ(toHex(units[0].bytes), toHex(withCheck(frame(0xD1, {"1", "010203040506", "1"}))));
  EXPECT_EQ(toHex(units[1].bytes), toHex(block(hex(kAllDarkFormats.column), true)));
  EXPECT_EQ(toHex(units[2].bytes), toHex(withCheck(frame(0xD1, {"3", "010203040506", "1"}))));
  EXPECT_EQ(toHex(units[3].bytes), toHex(block(hex(kTopAndCornerFormats.column), true)));
  EXPECT_EQ(callLogLines().back(),
            "loadGHNV2 device 1, imageCount 3, leftSpacing1 1, leftSpacing2 2, leftSpacing3 3, leftSpacing4 4, "
            "leftSpacing5 5, leftSpacing6 6, printLogoAfterPrint 1");
}

TEST_F(GraphicsTest, LoadGhNv2StopsAtTheFirstFailure) {
  ::testing::internal::CaptureStdout();
  ASSERT_EQ(prepare(1, bitmap(kAllDark, false, true)), 0);
  ASSERT_EQ(prepare(2, bitmap(kAllDark, false, true)), 0);
  ::testing::internal::GetCapturedStdout();
  device.script({testkit::nak(0x21)});
  // 0x21 is 33. The first frame is refused, so neither its image nor the frame for index 2
  // follows.
  EXPECT_EQ(loadGHNV2(1, 2, 0, 0, 0, 0, 0, 0, false), 33);
  EXPECT_EQ(device.units().size(), 1u);
  EXPECT_EQ(loadGHNV2(1, 0, 0, 0, 0, 0, 0, 0, false), 0);
  EXPECT_EQ(device.units().size(), 1u) << "a count below 1 sends nothing";
}

TEST_F(GraphicsTest, LoadRamBitMapWithoutImageSendsTheFrameOnly) {
  ASSERT_EQ(loadRAMBitMap(1, 15, 1), 0);
  // The first field is empty (a lone 00), then come "9" as 39, "15" as 31 35 and "1" as 31. With
  // no image nine the call ends after the frame, whereas loadGHMMC would send the empty image.
  EXPECT_EQ(toHex(device.received()), toHex(withCheck(hex("1C 01 D1 00 39 00 31 35 00 31 00 04"))));
  EXPECT_EQ(callLogLines().back(), "loadRAMBitMap device 1, leftSpacing 15, printLogoAfterPrint 1");
}

TEST_F(GraphicsTest, LoadRamBitMapSendsImageNine) {
  ::testing::internal::CaptureStdout();
  ASSERT_EQ(prepare(9, bitmap(kTopAndCorner, true, true)), 0);
  ::testing::internal::GetCapturedStdout();
  ASSERT_EQ(loadRAMBitMap(1, 0, 0), 0);
  const auto units = unitsAfterCall(2);
  ASSERT_EQ(units.size(), 2u);
  // A spacing of 0 is sent as a plain "0" here, without the two-digit padding of loadGHNV.
  EXPECT_EQ(toHex(units[0].bytes), toHex(withCheck(frame(0xD1, {"", "9", "0", "0"}))));
  EXPECT_EQ(toHex(units[1].bytes), toHex(block(hex(kTopAndCornerFormats.column), true)));
}

TEST_F(GraphicsTest, PrintGraphicSendsTheHostsBytesUnchanged) {
  // The length 7 is given because the data holds zero bytes, which would end a plain C string. It
  // also contains 04 and 1C, the bytes that close and open a frame, to show that block data is not
  // altered for them.
  const std::string data("\x01\x00\x02\x00\xAA\x04\x1C", 7);
  ASSERT_EQ(printGraphic(1, 2, 3, data.data(), static_cast<int>(data.size())), 0);
  auto units = unitsAfterCall(2);
  ASSERT_EQ(units.size(), 2u);
  EXPECT_EQ(toHex(units[0].bytes), toHex(withCheck(frame(0xDE, {"2", "3"}))));
  EXPECT_EQ(toHex(units[1].bytes), toHex(block(data, true)));
  EXPECT_EQ(callLogLines().back(), "printGraphic device 1, printType 2, graphicIndex 3, imageDataByteSize 7");
  device.clear();
  ASSERT_EQ(printGraphic(1, 2, 3, data.data(), 0), 0);
  // A size of 0 or below means no data, so the null pointer is never read and the empty image goes
  // out. The units add up over both calls, hence four.
  ASSERT_EQ(printGraphic(1, 2, 3, nullptr, -5), 0);
  units = unitsAfterCall(4);
  ASSERT_EQ(units.size(), 4u);
  EXPECT_EQ(toHex(units[1].bytes), toHex(block(kEmptyImage, true)));
  EXPECT_EQ(toHex(units[3].bytes), toHex(block(kEmptyImage, true)));
}

TEST_F(GraphicsTest, LoadsWithoutLinkLogAndReturnNotReady) {
  closeFM();
  // Every load is tried, because each export must check the link for itself before it sends
  // anything.
  EXPECT_EQ(loadGHMMC(1, 1, 0), KASOLINK_ERR_NOT_READY);
  EXPECT_EQ(loadGHNV(1, 1, 0, 0, 0, 0, 0, 0, 0), KASOLINK_ERR_NOT_READY);
  EXPECT_EQ(loadGHNV2(1, 1, 0, 0, 0, 0, 0, 0, false), KASOLINK_ERR_NOT_READY);
  EXPECT_EQ(loadRAMBitMap(1, 0, 0), KASOLINK_ERR_NOT_READY);
  EXPECT_EQ(printGraphic(1, 0, 0, nullptr, 0), KASOLINK_ERR_NOT_READY);
  EXPECT_TRUE(device.received().empty());
  const auto lines = callLogLines();
  // At least five, not exactly five, because the log may hold lines from before these calls. The
  // check also guards back() against an empty list.
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines.back(), "printGraphic device 1, printType 0, graphicIndex 0, imageDataByteSize 0");
}

// An upload holds the link from its frame to its last block: while one thread uploads again and
// again, another thread's frames only ever come between whole uploads. The device acknowledges
// the upload frames late, so that the other thread is waiting on the link meanwhile.
class WholeUploadTest : public GraphicsTest {
 protected:
  // Runs an upload against a stream of one-frame commands and then checks the order in which the
  // device saw them. `code` picks out the upload's frames and `blocks` is the number of blocks
  // that must directly follow each of them. The helper returns nothing so that it can use ASSERT.
  void expectWholeUploads(uint8_t code, size_t blocks, const std::function<int()>& upload) {
    device.setResponder([code](const Unit& unit) {
      testkit::Step step = testkit::ScriptedDevice::defaultResponse(unit);
      // Byte 2 is the command, after 1C and the device number. Only the upload's frames are
      // delayed; a delay on every unit would slow the test without widening the gap that matters.
      if (unit.kind == Unit::Kind::Frame && static_cast<uint8_t>(unit.bytes[2]) == code) {
        step.delay = std::chrono::milliseconds(5);
      }
      return step;
    });
    constexpr int kUploads = 20, kOthers = 60;
    // Both threads add to this, so it is atomic, and failures are counted there and judged after
    // the joins. Each comparison adds 1 for a call that did not return 0.
    std::atomic<int> failures{0};
    std::thread uploader([&] {
      for (int i = 0; i < kUploads; ++i) failures += upload() != 0;
    });
    std::thread other([&] {
      for (int i = 0; i < kOthers; ++i) failures += setPRNcolumns(1, 40) != 0;
    });
    // Both threads must be finished before the units are read, or the total and the order would
    // still be changing.
    uploader.join();
    other.join();
    EXPECT_EQ(failures.load(), 0);
    const auto units = device.units();
    // For four blocks this is 20 * 5 + 60 = 160 units, for three blocks 20 * 4 + 60 = 140. A lost
    // or repeated unit shows here, before the order is examined.
    ASSERT_EQ(units.size(), kUploads * (1 + blocks) + kOthers);
    for (size_t i = 0; i < units.size(); ++i) {
      if (units[i].kind != Unit::Kind::Frame || static_cast<uint8_t>(units[i].bytes[2]) != code) continue;
      // Keeps units[i + k] within the list below, should the last upload have been cut short.
      ASSERT_LT(i + blocks, units.size());
      for (size_t k = 1; k <= blocks; ++k) {
        EXPECT_EQ(units[i + k].kind, Unit::Kind::Block) << "unit " << i + k << " after the upload frame " << i;
      }
      const std::string& last = units[i + blocks].bytes;
      // The mark stands in the byte before the block's final one. Finding 0x03 exactly `blocks`
      // places after the frame shows that the upload ended there.
      EXPECT_EQ(static_cast<uint8_t>(last[last.size() - 2]), 0x03) << "the last block";
    }
  }
};

TEST_F(WholeUploadTest, NoOtherFrameFallsBetweenALoadFrameAndItsBlocks) {
  // 64 x 100 pixels: a raster image of 4 + 13 * 8 * 8 = 836 bytes, four blocks.
  std::vector<std::string> rows(100, std::string(64, '.'));
  // One dark pixel per row, moving right and starting over after 64 rows. The size depends only on
  // the dimensions: 64 pixels are 8 bytes a row, and 100 rows are filled up to 13 groups of 8.
  for (size_t r = 0; r < rows.size(); ++r) rows[r][r % 64] = '#';
  ::testing::internal::CaptureStdout();
  ASSERT_EQ(prepare(1, bitmap(rows, false, true)), 0);
  ::testing::internal::GetCapturedStdout();
  expectWholeUploads(0xD0, 4, [] { return loadGHMMC(1, 1, 0); });
}

TEST_F(WholeUploadTest, NoOtherFrameFallsBetweenAQrFrameAndItsText) {
  const std::string text(600, 'Q');  // three blocks
  // The lambda may hold `text` by reference because the helper joins the uploading thread before
  // it returns. A text upload takes another export than the images, so the rule is checked there
  // too.
  expectWholeUploads(0xED, 3, [&] { return printQRCode(1, text.c_str()); });
}

}  // namespace
}  // namespace kasolink::commands
