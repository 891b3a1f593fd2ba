// Printing commands of the simulated device: stored graphics (uploaded as data blocks after the
// command frame), graphics printed at once, barcodes, QR codes (text uploaded as data blocks) and
// the customer display.
//
// Pictures (logos, graphics, QR codes) are printed as text pictures ('#' a dark dot) and, with
// --images, also saved as PNG files. A QR code is encoded by libqrencode, so its text picture and
// its file are real codes that a reader scans.
#include <cstdio>

#include "sim/command_table.h"
#include "sim/qr_code.h"
#include "sim/stored_images.h"

namespace kasolink::sim {

namespace {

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

void warnUpload(const char* what, size_t bytes) {
  fprintf(stderr, "kasolink-sim: %s: %zu uploaded bytes are not whole images; ignored\n", what, bytes);
}

// What one printing command puts on the paper: a title line, a picture (maybe), text lines.
struct Printout {
  std::string title;
  std::optional<Picture> picture;
  int cellWidth = 1;  // characters per dot on the paper
  int quietZone = 0;  // light dots around the picture on the paper
  std::vector<std::string> text;
  std::string fileName;  // --images: NNNN-<fileName>.png
  int scale = kLogoScale;
  int fileMargin = 0;
};

// Prints a short non-fiscal document, or adds the lines to the open receipt; saves the picture.
void print(Device& device, DeviceState& s, const Printout& out, const char* tag) {
  const std::vector<std::string> rows =
      out.picture ? drawPicture(*out.picture, out.cellWidth, out.quietZone) : std::vector<std::string>{};
  if (out.picture) device.pictures().save(out.fileName, *out.picture, out.scale, out.fileMargin);
  if (s.receipt) {
    auto add = [&](LineKind kind, const std::string& text) {
      if (s.receipt->lines.size() >= kMaxReceiptLines) refuse(DeviceError::StorageFull);
      ReceiptLine l;
      l.kind = kind;
      l.name = text;
      s.receipt->lines.push_back(std::move(l));
    };
    add(LineKind::Note, out.title);
    for (const auto& row : rows) add(LineKind::Picture, row);
    for (const auto& text : out.text) add(LineKind::Note, text);
    return;
  }
  Document doc = device.nextDocument('N');
  Paper paper = device.paper();
  std::string records = record({"HEAD", std::to_string(doc.number), "N", Device::dateTimeText(doc.time)});
  paper.center(out.title);
  records += record({tag, out.title});
  paper.picture(rows);
  for (const auto& text : out.text) {
    paper.center(text);
    records += record({tag, text});
  }
  doc.paper = paper.text();
  doc.records = records + record({"END"});
  device.addDocument(std::move(doc));
}

// A stored logo printed right after its load (the load's printLogoAfterPrint flag).
void printStoredLogo(Device& device, const char* store, int64_t index, const std::string& title) {
  Printout out;
  out.title = title;
  out.picture = storedPicture(device.state(), store, index);
  if (!out.picture) return;
  out.fileName = std::string("logo-") + store + "-" + std::to_string(index);
  print(device, device.state(), out, "GRAPHIC");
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
    device.persist();
  });
}

// 3 fields: image count (or, with one image of data, that image's number), spacing, flag.
// 4 fields: RAM bitmap: empty field, "9", spacing, flag. A flag of 1 prints what was loaded.
Reply loadNvImages(CommandContext& c) {
  if (c.args.count() == 4) {
    if (!c.args.text(0).empty() || c.args.text(1) != "9") refuse(DeviceError::BadValue);
    c.args.integer(2);
    const bool printAfter = c.args.character(3) == '1';
    return Reply::acceptUpload([printAfter](Device& device, const std::string& data) {
      std::vector<std::string> images;
      if (data.empty()) return;
      if (!splitImages(ImageLayout::Column, data, images) || images.size() != 1) {
        return warnUpload("loadRAMBitMap", data.size());
      }
      storeImage(device.state(), "RAM", 9, images[0]);
      device.persist();
      if (printAfter) printStoredLogo(device, "RAM", 9, "[RAM bitmap]");
    });
  }
  const int64_t count = c.args.integer(0, 0, 6);
  const std::string& spacing = c.args.text(1);
  if (spacing.size() > 24) refuse(DeviceError::BadValue);
  const bool printAfter = c.args.character(2) == '1';
  return Reply::acceptUpload([count, printAfter](Device& device, const std::string& data) {
    std::vector<std::string> images;
    if (!splitImages(ImageLayout::Column, data, images)) return warnUpload("loadGHNV", data.size());
    std::vector<int64_t> loaded;
    if (images.size() == 1 && count > 1) {
      loaded.push_back(count);  // one image sent under its own number (one frame per image)
    } else {
      for (size_t i = 0; i < images.size() && static_cast<int64_t>(i) < count; ++i) loaded.push_back(int64_t(i) + 1);
    }
    for (size_t i = 0; i < loaded.size(); ++i) storeImage(device.state(), "NV", loaded[i], images[i]);
    device.persist();
    if (!printAfter) return;
    for (int64_t index : loaded) printStoredLogo(device, "NV", index, "[logo NV " + std::to_string(index) + "]");
  });
}

// Type 0, 1, 2: the data is a raster, band or column image; the empty image prints the stored
// image of that number (MMC, MMC1 or NV). Anything else prints a line naming what came.
Reply printGraphic(CommandContext& c) {
  const int64_t type = c.args.integer(0);
  const int64_t index = c.args.integer(1);
  return Reply::acceptUpload([type, index](Device& device, const std::string& data) {
    Printout out;
    out.title = "[graphic " + std::to_string(index) + ", type " + std::to_string(type) + ", " +
                std::to_string(data.size()) + " bytes]";
    static const char* const kStores[] = {"MMC", "MMC1", "NV"};
    if (type >= 0 && type <= 2) {
      const char* store = kStores[type];
      out.picture = data == std::string(4, '\0') ? storedPicture(device.state(), store, index)
                                                 : decodeImage(storeLayout(store), data);
    }
    out.fileName = "graphic-" + std::to_string(index);
    print(device, device.state(), out, "GRAPHIC");
  });
}

Reply printBC(CommandContext& c) {
  const int64_t type = c.args.integer(0);
  const std::string& code = c.args.text(1, 128);
  if (code.empty()) refuse(DeviceError::BadValue);
  Printout out;
  out.title = "[barcode " + std::to_string(type) + "]";
  out.text = {"||| " + code + " |||"};
  print(c.device, c.state, out, "BARCODE");
  return Reply::ack();
}

// The code as a picture (error correction from setQRparm, two characters per module so that it
// keeps its shape on a terminal) and its text under it, wrapped at the paper's width.
Reply printQRCode(CommandContext&) {
  return Reply::acceptUpload(
      [](Device& device, const std::string& text) {
        if (text.empty()) return;
        const Settings& settings = device.state().settings;
        Printout out;
        out.title = "[QR code]";
        out.picture = encodeQrCode(text, settings.qrParams[2]);
        if (!out.picture && kCanDrawQrCodes)
          fprintf(stderr, "kasolink-sim: QR text of %zu bytes does not fit into a QR code\n", text.size());
        out.cellWidth = 2;
        out.quietZone = 2;
        const size_t width = static_cast<size_t>(settings.columns);
        for (size_t pos = 0; pos < text.size(); pos += width) out.text.push_back(text.substr(pos, width));
        out.fileName = "qr";
        out.scale =
            settings.qrParams[1] >= 1 && settings.qrParams[1] <= 16 ? static_cast<int>(settings.qrParams[1]) : kQrScale;
        out.fileMargin = kQrQuietZone;
        print(device, device.state(), out, "QR");
      },
      true);
}

Reply setBCparm(CommandContext& c) {
  for (size_t i = 0; i < 4; ++i) c.state.settings.barcodeParams[i] = c.args.integer(i);
  c.device.persist();
  return Reply::ack();
}

Reply setQRparm(CommandContext& c) {
  for (size_t i = 0; i < 5; ++i) c.state.settings.qrParams[i] = c.args.integer(i);
  c.device.persist();
  return Reply::ack();
}

// Display types 0 and 1 are the two rows of the customer display. What it shows is echoed on the
// paper output as a "[display N]" line (not a printed document, nothing is journaled).
Reply displayCommand(CommandContext& c) {
  const int64_t row = c.args.integer(0, 0, 1);
  c.args.text(1, kMaxTextLength);
  const bool show = c.frame.command == 0xC5;
  std::string& shown = c.state.display[static_cast<size_t>(row)];
  shown = show ? c.args.text(2, 40) : "";
  Paper paper = c.device.paper();
  paper.line("[display " + std::to_string(row) + "] " + (show ? shown : "(cleared)"));
  c.device.print(paper.text());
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
