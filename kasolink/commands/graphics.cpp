// Graphics and logos: preparing a bitmap file into the device's image formats (kept in the open
// link's four image stores, nothing sent), loading prepared images into the device (0xD0 raster,
// 0xD2 band, 0xD1 column: up to six at once, one per frame, or the RAM bitmap) and printing image
// data that the host encoded itself (0xDE).
//
// A load sends its command frame with sendCommand and then the image data with sendBlocks, both
// under one hold of the channel lock, so no other command's frame can fall between them. An
// index that was never prepared is sent as the empty image 00 00 00 00.
#include <array>
#include <cstdio>
#include <string>

#include "api/command.h"
#include "commands/bitmap_reader.h"
#include "commands/image_formats.h"
#include "kasolink.h"
#include "session/command_session.h"

namespace kasolink::commands {
namespace {

using namespace api;
using protocol::DeviceChannel;
using session::CommandSession;
using Store = std::map<int32_t, std::string> CommandSession::*;

// The six left spacings of the column images, one field: each value in decimal, preceded by the
// digit 0 when it is below 10 (5 -> 05, 12 -> 12). Logged as six labelled values.
struct SpacingField {
  using Value = std::array<int, 6>;
  void log(CallLogLine& line, const Value& v) const {
    static constexpr const char* kLabels[6] = {", leftSpacing1 ", ", leftSpacing2 ", ", leftSpacing3 ",
                                               ", leftSpacing4 ", ", leftSpacing5 ", ", leftSpacing6 "};
    for (size_t i = 0; i < v.size(); ++i) line.add(kLabels[i], v[i]);
  }
  void encode(protocol::FrameBuilder& f, const Value& v) const {
    std::string digits;
    for (int spacing : v) digits += (spacing < 10 ? "0" : "") + std::to_string(spacing);
    f.rawText(digits);
  }
};

// printLogoAfterPrint: the digit 1 or 0 in the frame, 1 or 0 in the log.
struct FlagDigit {
  using Value = bool;
  const char* label;
  void log(CallLogLine& line, bool v) const { line.add(label, v ? 1 : 0); }
  void encode(protocol::FrameBuilder& f, bool v) const { f.character(v ? '1' : '0'); }
};

constexpr auto kFlag = FlagDigit{", printLogoAfterPrint "};

constexpr auto kLoadGhMmc =
    command("loadGHMMC ", 0xD0, "device ", integer(", imageNumber "), integer(", leftSpacing "));
constexpr auto kLoadGhMmc1 =
    command("loadGHMMC1 ", 0xD2, "device ", integer(", imageNumber "), integer(", leftSpacing "));
// loadGHNV2 logs the image count but sends each image's number in its place.
constexpr auto kLoadGhNv = command("loadGHNV ", 0xD1, "device ", integer(", imageCount "), SpacingField{}, kFlag);
constexpr auto kLoadGhNv2 = command("loadGHNV2 ", 0xD1, "device ", integer(", imageCount "), SpacingField{}, kFlag);
// The RAM bitmap frame: an empty field and the digit 9 (its image index) before the spacing.
constexpr auto kLoadRamBitMap = command("loadRAMBitMap ", 0xD1, "device ", unlogged(rawText("")), unlogged(rawText("")),
                                        integer(", leftSpacing "), kFlag);
constexpr auto kPrintGraphic = command("printGraphic ", 0xDE, "device ", integer(", printType "),
                                       integer(", graphicIndex "), unsent(integer(", imageDataByteSize ")));

// The most images loadGHNV loads at once; a larger count sends nothing.
constexpr int kMaxNvImages = 6;
constexpr int32_t kRamBitmapIndex = 9;

const std::string& imageOrEmpty(const std::map<int32_t, std::string>& store, int32_t index) {
  auto found = store.find(index);
  return found == store.end() ? kEmptyImage : found->second;
}

void writeLine(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// Reads the bitmap file, converts it and inserts the three formats under `imageIndex` into the
// stores that have no entry there yet. Writes "Path: <file>" and, once the file is a bitmap, "OK"
// to standard output.
int prepare(const CallLogLine& line, int imageIndex, const char* fileName, bool inverse) {
  if (callLogEnabled()) writeCallLog(line);
  return runOnChannel([&](DeviceChannel& channel) {
    const std::string name = fileName ? fileName : "";
    writeLine("Path: " + name);
    BitmapPixels bitmap = readBitmapFile(name, [] { writeLine("OK"); });
    DeviceImages images = makeDeviceImages(bitmap, inverse);
    // The stores and the slot are shared with the load routines of other threads.
    auto hold = channel.hold();
    CommandSession& session = *g_session;
    session.bitmap = {bitmap.width, bitmap.height, std::move(bitmap.pixels)};
    session.imagesMMC.emplace(imageIndex, std::move(images.raster));
    session.imagesMMC1.emplace(imageIndex, std::move(images.band));
    session.imagesNV.emplace(imageIndex, images.column);
    session.imagesNV2.emplace(imageIndex, std::move(images.column));
  });
}

// loadGHMMC and loadGHMMC1: the frame, then the one image, marked last.
template <class Row>
int loadOne(const Row& row, Store store, int device, int imageNumber, int leftSpacing) {
  row.log(device, imageNumber, leftSpacing);
  return runOnChannel([&](DeviceChannel& channel) {
    auto hold = channel.hold();
    channel.sendCommand(row.frame(channel, device, imageNumber, leftSpacing));
    channel.sendBlocks(imageOrEmpty(g_session->*store, imageNumber), true);
  });
}

// loadGHNV2: one frame per prepared image 1..imageCount, each followed by its image; the lock is
// released between images. A failure ends the loop; images already sent stay loaded.
int loadEachNv2(int device, int imageCount, const SpacingField::Value& spacing, bool flag) {
  kLoadGhNv2.log(device, imageCount, spacing, flag);
  return runOnChannel([&](DeviceChannel& channel) {
    int32_t next = 1;
    while (next <= imageCount) {
      auto hold = channel.hold();
      const auto& images = g_session->imagesNV2;
      auto found = images.lower_bound(next);
      if (found == images.end() || found->first > imageCount) break;
      const int32_t index = found->first;
      const std::string image = found->second;
      channel.sendCommand(kLoadGhNv2.frame(channel, device, index, spacing, flag));
      channel.sendBlocks(image, true);
      if (index == INT32_MAX) break;
      next = index + 1;
    }
  });
}

}  // namespace
}  // namespace kasolink::commands

using namespace kasolink::commands;
using kasolink::api::CallLogLine;
using kasolink::protocol::DeviceChannel;

extern "C" {

KASOLINK_API int prepareGraphicHeader(int imageIndex, const char* fileName) {
  CallLogLine line("prepareGraphicHeader ");
  line.add("imageIndex ", imageIndex).add(", fileName ", fileName ? fileName : "");
  return prepare(line, imageIndex, fileName, false);
}

KASOLINK_API int prepareGraphicHeader_inverse(int imageIndex, const char* fileName, int inverse) {
  CallLogLine line("prepareGraphicHeader_inverse ");
  line.add("imageIndex ", imageIndex).add(", fileName ", fileName ? fileName : "").add(", inverse ", inverse);
  return prepare(line, imageIndex, fileName, inverse != 0);
}

KASOLINK_API int loadGHMMC(int device, int imageNumber, int leftSpacing) {
  return loadOne(kLoadGhMmc, &CommandSession::imagesMMC, device, imageNumber, leftSpacing);
}

KASOLINK_API int loadGHMMC1(int device, int imageNumber, int leftSpacing) {
  return loadOne(kLoadGhMmc1, &CommandSession::imagesMMC1, device, imageNumber, leftSpacing);
}

// Up to six column images after one frame, only the last marked last. A failed image transfer
// writes its description ("Torvo error <code>") to standard output and returns its code.
KASOLINK_API int loadGHNV(int device, int imageCount, int leftSpacing1, int leftSpacing2, int leftSpacing3,
                          int leftSpacing4, int leftSpacing5, int leftSpacing6, int printLogoAfterPrint) {
  const SpacingField::Value spacing = {leftSpacing1, leftSpacing2, leftSpacing3,
                                       leftSpacing4, leftSpacing5, leftSpacing6};
  const bool flag = printLogoAfterPrint != 0;
  kLoadGhNv.log(device, imageCount, spacing, flag);
  return kasolink::api::runOnChannel([&](DeviceChannel& channel) {
    if (imageCount > kMaxNvImages) return;
    auto hold = channel.hold();
    std::vector<std::string> images;
    for (int32_t i = 1; i <= imageCount; ++i) images.push_back(imageOrEmpty(kasolink::api::g_session->imagesNV, i));
    channel.sendCommand(kLoadGhNv.frame(channel, device, imageCount, spacing, flag));
    try {
      for (size_t i = 0; i < images.size(); ++i) channel.sendBlocks(images[i], i + 1 == images.size());
    } catch (const kasolink::link::Torvo06FMException& e) {
      writeLine(e.what());
      throw;
    }
  });
}

KASOLINK_API int loadGHNV2(int device, int imageCount, int leftSpacing1, int leftSpacing2, int leftSpacing3,
                           int leftSpacing4, int leftSpacing5, int leftSpacing6, bool printLogoAfterPrint) {
  return loadEachNv2(device, imageCount,
                     {leftSpacing1, leftSpacing2, leftSpacing3, leftSpacing4, leftSpacing5, leftSpacing6},
                     printLogoAfterPrint);
}

// The RAM bitmap is the column image of index 9; without one only the frame is sent.
KASOLINK_API int loadRAMBitMap(int device, int leftSpacing, int printLogoAfterPrint) {
  const bool flag = printLogoAfterPrint != 0;
  kLoadRamBitMap.log(device, "", "9", leftSpacing, flag);
  return kasolink::api::runOnChannel([&](DeviceChannel& channel) {
    auto hold = channel.hold();
    channel.sendCommand(kLoadRamBitMap.frame(channel, device, "", "9", leftSpacing, flag));
    const auto& images = kasolink::api::g_session->imagesNV2;
    auto found = images.find(kRamBitmapIndex);
    channel.sendBlocks(found == images.end() ? std::string() : found->second, true);
  });
}

// The host's bytes are sent unchanged; no bytes (a size of 0 or less, or no data) send the empty
// image.
KASOLINK_API int printGraphic(int device, int printType, int graphicIndex, const char* imageData,
                              int imageDataByteSize) {
  kPrintGraphic.log(device, printType, graphicIndex, imageDataByteSize);
  return kasolink::api::runOnChannel([&](DeviceChannel& channel) {
    const std::string data = imageData && imageDataByteSize > 0
                                 ? std::string(imageData, static_cast<size_t>(imageDataByteSize))
                                 : kEmptyImage;
    auto hold = channel.hold();
    channel.sendCommand(kPrintGraphic.frame(channel, device, printType, graphicIndex, imageDataByteSize));
    channel.sendBlocks(data, true);
  });
}

}  // extern "C"
