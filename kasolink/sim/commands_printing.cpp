// Printing commands of the simulated device: stored graphics (uploaded as data blocks after the
// command frame), graphics printed at once, barcodes, QR codes (text uploaded as data blocks) and
// the customer display.
#include <cstdio>

#include "sim/command_table.h"

namespace kasolink::sim {

namespace {

// Byte size of one image of the given layout from its four-byte header; 0 for the empty image
// (00 00 00 00), -1 when the header is cut short.
enum class ImageLayout { Raster, Band, Column };

int64_t imageSize(ImageLayout layout, const std::string& data, size_t offset) {
  if (data.size() < offset + 4) return -1;
  const auto b0 = static_cast<unsigned char>(data[offset]);
  const auto b2 = static_cast<unsigned char>(data[offset + 2]);
  switch (layout) {
    case ImageLayout::Raster: return 4 + int64_t{b2} / 8 * 8 * b0;  // bytes per row; h + 7
    case ImageLayout::Band: return 4 + int64_t{b2} * b0;            // width; bands
    case ImageLayout::Column: return 4 + int64_t{b0} * 8 * b2;      // bytes per row; bands
  }
  return -1;
}

// Splits uploaded data into whole images; false when the data does not end on an image boundary.
bool splitImages(ImageLayout layout, const std::string& data, std::vector<std::string>& images) {
  size_t offset = 0;
  while (offset < data.size()) {
    const int64_t size = imageSize(layout, data, offset);
    if (size < 0 || offset + static_cast<size_t>(size) > data.size()) return false;
    images.push_back(data.substr(offset, static_cast<size_t>(size)));
    offset += static_cast<size_t>(size);
  }
  return true;
}

void storeImage(DeviceState& s, const char* store, int64_t index, const std::string& image) {
  auto& images = s.images[store];
  if (image == std::string(4, '\0')) {
    images.erase(index);  // the empty image clears the slot
  } else {
    images[index] = image;
  }
}

void warnUpload(const char* what, size_t bytes) {
  fprintf(stderr, "kasolink-sim: %s: %zu uploaded bytes are not whole images; ignored\n", what, bytes);
}

Reply loadSingleImage(CommandContext& c) {
  const int64_t index = c.args.integer(0, 0, 255);
  c.args.integer(1);
  const bool raster = c.frame.command == 0xD0;
  return Reply::acceptUpload([index, raster](Device& device, const std::string& data) {
    std::vector<std::string> images;
    if (!splitImages(raster ? ImageLayout::Raster : ImageLayout::Band, data, images) || images.size() != 1) {
      return warnUpload(raster ? "loadGHMMC" : "loadGHMMC1", data.size());
    }
    storeImage(device.state(), raster ? "MMC" : "MMC1", index, images[0]);
  });
}

// 3 fields: image count (or, with one image of data, that image's number), spacing, flag.
// 4 fields: RAM bitmap: empty field, "9", spacing, flag.
Reply loadNvImages(CommandContext& c) {
  if (c.args.count() == 4) {
    if (!c.args.text(0).empty() || c.args.text(1) != "9") refuse(DeviceError::BadValue);
    c.args.integer(2);
    c.args.character(3);
    return Reply::acceptUpload([](Device& device, const std::string& data) {
      std::vector<std::string> images;
      if (data.empty()) return;
      if (!splitImages(ImageLayout::Column, data, images) || images.size() != 1) {
        return warnUpload("loadRAMBitMap", data.size());
      }
      storeImage(device.state(), "RAM", 9, images[0]);
    });
  }
  const int64_t count = c.args.integer(0, 0, 6);
  const std::string& spacing = c.args.text(1);
  if (spacing.size() > 24) refuse(DeviceError::BadValue);
  c.args.character(2);
  return Reply::acceptUpload([count](Device& device, const std::string& data) {
    std::vector<std::string> images;
    if (!splitImages(ImageLayout::Column, data, images)) return warnUpload("loadGHNV", data.size());
    if (images.size() == 1 && count > 1) {
      storeImage(device.state(), "NV", count, images[0]);  // one image sent under its own number
      return;
    }
    for (size_t i = 0; i < images.size() && static_cast<int64_t>(i) < count; ++i) {
      storeImage(device.state(), "NV", static_cast<int64_t>(i) + 1, images[i]);
    }
  });
}

// Prints a short non-fiscal document, or adds the lines to the open receipt.
void printOrAppend(Device& device, DeviceState& s, const std::vector<std::string>& lines, const char* tag) {
  if (s.receipt) {
    for (const auto& text : lines) {
      if (s.receipt->lines.size() >= kMaxReceiptLines) refuse(DeviceError::StorageFull);
      ReceiptLine l;
      l.kind = LineKind::Note;
      l.name = text;
      s.receipt->lines.push_back(std::move(l));
    }
    return;
  }
  Document doc = device.nextDocument('N');
  Paper paper = device.paper();
  std::string rows = record({"HEAD", std::to_string(doc.number), "N", Device::dateTimeText(doc.time)});
  for (const auto& text : lines) {
    paper.center(text);
    rows += record({tag, text});
  }
  doc.paper = paper.text();
  doc.records = rows + record({"END"});
  device.addDocument(std::move(doc));
}

Reply printGraphic(CommandContext& c) {
  const int64_t type = c.args.integer(0);
  const int64_t index = c.args.integer(1);
  return Reply::acceptUpload([type, index](Device& device, const std::string& data) {
    printOrAppend(device, device.state(),
                  {"[graphic " + std::to_string(index) + ", type " + std::to_string(type) + ", " +
                   std::to_string(data.size()) + " bytes]"},
                  "GRAPHIC");
  });
}

Reply printBC(CommandContext& c) {
  const int64_t type = c.args.integer(0);
  const std::string& code = c.args.text(1, 128);
  if (code.empty()) refuse(DeviceError::BadValue);
  printOrAppend(c.device, c.state, {"[barcode " + std::to_string(type) + "]", "||| " + code + " |||"}, "BARCODE");
  return Reply::ack();
}

Reply printQRCode(CommandContext&) {
  return Reply::acceptUpload([](Device& device, const std::string& text) {
    if (text.empty()) return;
    std::vector<std::string> lines{"[QR code]"};
    const size_t width = static_cast<size_t>(device.state().settings.columns);
    for (size_t pos = 0; pos < text.size(); pos += width) lines.push_back(text.substr(pos, width));
    printOrAppend(device, device.state(), lines, "QR");
  }, true);
}

Reply setBCparm(CommandContext& c) {
  for (size_t i = 0; i < 4; ++i) c.state.settings.barcodeParams[i] = c.args.integer(i);
  return Reply::ack();
}

Reply setQRparm(CommandContext& c) {
  for (size_t i = 0; i < 5; ++i) c.state.settings.qrParams[i] = c.args.integer(i);
  return Reply::ack();
}

// Display types 0 and 1 are the two rows of the customer display.
Reply displayCommand(CommandContext& c) {
  const int64_t row = c.args.integer(0, 0, 1);
  c.args.text(1, kMaxTextLength);
  c.state.display[static_cast<size_t>(row)] = c.frame.command == 0xC5 ? c.args.text(2, 40) : "";
  return Reply::ack();
}

}  // namespace

void addPrintingCommands(CommandTable& t) {
  t.add(0xD0, "loadGHMMC", {2}, loadSingleImage);
  t.add(0xD2, "loadGHMMC1", {2}, loadSingleImage);
  t.add(0xD1, "loadGHNV", {3, 4}, loadNvImages);
  t.add(0xDE, "printGraphic", {2}, printGraphic);
  t.add(0x37, "printBC", {2}, printBC);
  t.add(0xD5, "setBCparm", {4}, setBCparm);
  t.add(0xEC, "setQRparm", {5}, setQRparm);
  t.add(0xED, "printQRCode", {0}, printQRCode);
  t.add(0xC5, "printDisplay", {3}, displayCommand);
  t.add(0xC6, "clearDisplay", {2}, displayCommand);
}

}  // namespace kasolink::sim
