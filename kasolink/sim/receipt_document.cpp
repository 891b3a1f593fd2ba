// Paper and journal rows of a receipt.
#include "sim/receipt_document.h"

#include <cstdio>

#include "sim/field_reader.h"
#include "sim/stored_images.h"

namespace kasolink::sim {

// Renders a receipt in one pass into two forms, the paper text and the journal rows, and stores
// both in doc at the end. renderReceipt goes from header and lines to the total, then to payments,
// change and VAT or, for a cancelled receipt, the reason, and last to tags and footer. Amounts are
// whole cents and quantities are thousandths. VAT is taken out of the gross amount: 1190 cents at
// 19% hold 1190 * 19 / 119 = 190, and a rate of zero or less gives 0.
int64_t vatOfGross(int64_t gross, int rate) { return rate <= 0 ? 0 : mulDiv(gross, rate, 100 + rate); }

std::string money(int64_t cents) { return formatScaled(cents, 2); }

namespace {

// Each label ends in a blank because renderReceipt puts the name directly behind it; kinds without
// a label get an empty string. Labels appear on paper only, as the journal row carries the kind
// itself.
const char* lineLabel(LineKind kind) {
  switch (kind) {
    case LineKind::Void:
      return "VOID ";
    case LineKind::Return:
      return "RETURN ";
    case LineKind::Voucher:
      return "VOUCHER ";
    case LineKind::DownPayment:
      return "DOWN PAYMENT ";
    default:
      return "";
  }
}

// A VAT value of 0 means no letter; a blank takes its place, so the text behind the amount is
// equally wide either way.
std::string amountWithVat(int64_t cents, uint8_t vat) {
  return money(cents) + " " + (vat ? std::string(1, static_cast<char>(vat)) : std::string(" "));
}

// A receipt opened with a graphics header n > 0 starts with the stored logo n (when there is one).
void printHeaderLogo(const Device& device, const DeviceState& state, int64_t index, Paper& paper) {
  if (index <= 0) return;
  std::string store;
  // headerLogo also fills in store, which becomes part of the saved picture's file name below.
  const std::optional<Picture> logo = headerLogo(state, index, store);
  if (!logo) return;
  paper.picture(drawPicture(*logo));
  device.pictures().save("receipt-logo-" + store + "-" + std::to_string(index), *logo, kLogoScale);
}

}  // namespace

// Reads number, time, receiptNumber and serial from doc, so the caller must set them first; paper
// and records are overwritten.
void renderReceipt(const Device& device, const DeviceState& state, const OpenReceipt& receipt,
                   const std::string& cancelReason, Document& doc) {
  Paper paper = device.paper();
  std::string rows = record({"HEAD", std::to_string(doc.number), "P", Device::dateTimeText(doc.time),
                             std::to_string(doc.receiptNumber), doc.serial});
  device.printHeader(paper);
  printHeaderLogo(device, state, receipt.graphicsHeader, paper);
  if (!state.settings.preline.empty()) paper.line(state.settings.preline);
  paper.rule();
  // Receipt number 42 prints as 000042. Six digits is a minimum, and a 32-bit value needs at most
  // ten plus the terminator, so 16 bytes hold it.
  char number[16];
  snprintf(number, sizeof number, "%06u", doc.receiptNumber);
  paper.pair(cancelReason.empty() ? "RECEIPT" : "CANCELLED RECEIPT", std::string("No. ") + number);
  paper.pair(Device::dateTimeText(doc.time), "Doc " + std::to_string(doc.number));
  paper.rule();
  for (const ReceiptLine& l : receipt.lines) {
    const std::string name = lineLabel(l.kind) + l.name;
    switch (l.kind) {
      case LineKind::Sale:
      case LineKind::Void:
      case LineKind::Return:
      case LineKind::Negative:
        // 1000 thousandths is exactly one unit, so name and total share a row. A quantity of 1500
        // takes two rows: the name, then 1.500 with unit and unit price beside the total.
        if (l.quantity == 1000) {
          paper.pair(name, amountWithVat(l.total, l.vat));
        } else {
          paper.line(name);
          // The unit comes filled to three characters with blanks.
          const std::string unit = l.unit.substr(0, l.unit.find_last_not_of(' ') + 1);
          // For an all-blank unit find_last_not_of gives npos, and npos + 1 wraps to 0, so the
          // unit prints as nothing.
          paper.pair("  " + formatScaled(l.quantity, 3) + " " + unit + " x " + money(l.unitPrice),
                     amountWithVat(l.total, l.vat));
        }
        break;
      case LineKind::Note:
        paper.line(l.name);
        break;
      case LineKind::Picture:
        paper.picture({l.name});
        break;
      case LineKind::Subtotal:
        paper.pair(l.name.empty() ? "SUBTOTAL" : l.name, money(l.total));
        break;
      default:
        paper.pair(name, amountWithVat(l.total, l.vat));
        break;
    }
    // Every kind of line gets a row, with its plain name. The kind is written as the character of
    // its enum value, so changing a LineKind value changes the journal format.
    rows += record({"LINE", std::string(1, static_cast<char>(l.kind)), l.name, formatScaled(l.quantity, 3), l.unit,
                    money(l.unitPrice), money(l.total), l.vat ? std::string(1, static_cast<char>(l.vat)) : "",
                    l.reference});
  }
  if (!state.settings.postline.empty()) paper.line(state.settings.postline);
  paper.rule();
  const int64_t total = receipt.total();
  paper.pair("TOTAL EUR", money(total));
  rows += record({"TOTAL", money(total)});
  if (cancelReason.empty()) {
    for (const Payment& p : receipt.payments) {
      paper.pair(p.name + (p.description.empty() ? "" : " " + p.description), money(p.tendered));
      rows += record({"PAY", std::to_string(p.type), p.name, money(p.amount), money(p.tendered),
                      formatScaled(p.rate, 4), p.description});
    }
    // With 5000 tendered and 4250 paid the change is 750; when nothing is left over, neither paper
    // nor journal mentions change.
    const int64_t change = receipt.tendered - receipt.paid;
    if (change > 0) {
      paper.pair("CHANGE", money(change));
      rows += record({"CHANGE", money(change)});
    }
    paper.rule();
    for (int i = 0; i < kVatLetterCount; ++i) {
      const int64_t gross = receipt.vatTotals[static_cast<size_t>(i)];
      const int rate = state.settings.vat[static_cast<size_t>(i)].rate;
      // A letter is listed when a line carries it even if its gross is 0, as when a sale and its
      // return cancel out.
      bool used = gross != 0;
      for (const ReceiptLine& l : receipt.lines) used = used || l.vat == 'A' + i;
      if (!used) continue;
      const int64_t vat = vatOfGross(gross, rate);
      const std::string letter(1, static_cast<char>('A' + i));
      // The net amount is gross minus the rounded VAT, not rounded by itself, so the two printed
      // parts add up exactly to the gross.
      paper.pair(letter + " " + std::to_string(rate) + "%  " + money(gross - vat) + " + " + money(vat), money(gross));
      rows += record({"VAT", letter, std::to_string(rate), money(gross), money(vat)});
    }
  } else {
    paper.line("CANCELLED: " + cancelReason);
    rows += record({"CANCELLED", cancelReason});
  }
  for (const auto& [label, value] : state.tags.items) {
    paper.line(label + ": " + value);
    rows += record({"TAG", label, value});
  }
  paper.rule();
  paper.line("Receipt ID: " + doc.serial);
  if (!state.counters.dkp.empty()) paper.line("DKP: " + state.counters.dkp);
  if (!state.counters.fiscalized) paper.center("NON-FISCAL DEVICE");
  if (!state.settings.additionalFooter.empty()) paper.center(state.settings.additionalFooter);
  if (!state.settings.superFooter.empty()) paper.center(state.settings.superFooter);
  rows += record({"END"});
  doc.paper = paper.text();
  doc.records = rows;
}

}  // namespace kasolink::sim
