// Receipt commands of the simulated device: selling day, opening and closing receipts, item
// lines, discounts and subtotals, payments, drawer operations, payment types and the identifiers
// a receipt carries. The device keeps the receipt and refuses whatever does not fit its state.
#include <cstdio>

#include "sim/command_table.h"
#include "sim/receipt_document.h"

namespace kasolink::sim {

namespace {

// Operation types of discounts (the device's own numbering, docs/kasolink-sim.md).
enum DiscountOperation { kDiscountPercent = 0, kDiscountAmount = 1, kSurchargePercent = 2, kSurchargeAmount = 3 };

uint8_t definedVat(const DeviceState& s, uint8_t letter) {
  const int i = vatIndex(letter);
  if (i < 0 || !s.settings.vat[static_cast<size_t>(i)].defined) refuse(DeviceError::VatNotDefined);
  return letter;
}

int64_t& vatTotal(OpenReceipt& r, uint8_t letter) { return r.vatTotals[static_cast<size_t>(vatIndex(letter))]; }

OpenReceipt& receiptAcceptingLines(DeviceState& s) {
  OpenReceipt& r = requireReceipt(s);
  if (!r.payments.empty()) refuse(DeviceError::NotAllowedNow);
  if (r.lines.size() >= kMaxReceiptLines) refuse(DeviceError::StorageFull);
  return r;
}

void addLine(OpenReceipt& r, ReceiptLine line, bool mayGoNegative) {
  if (line.vat) {
    int64_t& letterTotal = vatTotal(r, line.vat);
    if (!mayGoNegative && letterTotal + line.total < 0) refuse(DeviceError::AmountOutOfRange);
    if (letterTotal + line.total > kMaxAmount || letterTotal + line.total < -kMaxAmount) {
      refuse(DeviceError::AmountOutOfRange);
    }
    letterTotal += line.total;
  }
  r.lines.push_back(std::move(line));
}

// ---- Selling day and receipt lifecycle ----

Reply sellingDayBegin(CommandContext& c) {
  Counters& k = c.state.counters;
  const int64_t mode = c.args.integer(0);
  if (k.journalCardClosed) refuse(DeviceError::JournalCardClosed);
  if (k.dayOpen) refuse(DeviceError::DayAlreadyOpen);
  k.dayOpen = true;
  k.saleMode = mode;
  return Reply::ack();
}

Reply paragonBegin(CommandContext& c) {
  OpenReceipt r;
  r.row = c.args.integer(0);
  r.saleType = c.args.integer(1);
  r.commType = c.args.integer(2);
  r.paragonType = c.args.integer(3);
  r.recapitulation = c.args.integer(4);
  r.graphicsHeader = c.args.integer(5);
  if (c.state.counters.journalCardClosed) refuse(DeviceError::JournalCardClosed);
  if (!c.state.counters.dayOpen) refuse(DeviceError::DayNotOpen);
  requireNoReceipt(c.state);
  c.state.receipt = std::move(r);
  return Reply::ack();
}

Document receiptDocument(CommandContext& c, const std::string& cancelReason) {
  Document doc = c.device.nextDocument('P');
  Counters& k = c.state.counters;
  doc.receiptNumber = k.lastReceipt + 1;
  char serial[32];
  snprintf(serial, sizeof serial, "%04u-%04u", doc.day, k.dayReceipts + 1);
  doc.serial = serial;
  doc.total = cancelReason.empty() ? c.state.receipt->total() : 0;
  doc.cancelled = !cancelReason.empty();
  renderReceipt(c.device, c.state, *c.state.receipt, cancelReason, doc);
  return doc;
}

void finishReceipt(CommandContext& c, Document doc) {
  Counters& k = c.state.counters;
  k.lastReceipt = doc.receiptNumber;
  ++k.dayReceipts;
  c.state.receipt.reset();
  c.state.tags = DocumentTags{};
  const uint32_t number = c.device.addDocument(std::move(doc)).number;
  if (c.state.unsentPackets.size() < kMaxPackets) {
    c.state.unsentPackets.push_back(Packet{++k.lastPacket, number});
  }
}

Reply paragonEnd(CommandContext& c) {
  c.args.integer(0);
  c.args.integer(1);
  OpenReceipt& r = requireReceipt(c.state);
  const int64_t total = r.total();
  if (total > 0 && r.paid < total) refuse(DeviceError::ReceiptNotPaid);
  Document doc = receiptDocument(c, "");
  Counters& k = c.state.counters;
  for (size_t i = 0; i < r.vatTotals.size(); ++i) k.dayVatTotals[i] += r.vatTotals[i];
  k.dayTotal += total;
  k.grandTotal += total;
  for (const Payment& p : r.payments) k.drawer[p.type] += p.amount;
  if (total < 0) k.drawer[1] += total;  // refunds are paid out in cash
  finishReceipt(c, std::move(doc));
  return Reply::ack();
}

Reply destroyParagon(CommandContext& c) {
  c.args.integer(0);
  const std::string reason = c.args.text(1, kMaxTextLength);
  requireReceipt(c.state);
  finishReceipt(c, receiptDocument(c, reason.empty() ? "-" : reason));
  return Reply::ack();
}

const Document* findReceipt(const DeviceState& s, uint32_t receiptNumber) {
  for (auto it = s.journal.rbegin(); it != s.journal.rend(); ++it) {
    if (it->type == 'P' && (receiptNumber == 0 || it->receiptNumber == receiptNumber)) return &*it;
  }
  return nullptr;
}

void printCopy(CommandContext& c, const Document& doc) {
  Paper copy = c.device.paper();
  copy.center("*** COPY ***");
  c.device.print(copy.text() + doc.paper);
}

Reply repeatParagon(CommandContext& c) {
  const Document* doc = findReceipt(c.state, 0);
  if (!doc) refuse(DeviceError::NothingToRepeat);
  printCopy(c, *doc);
  return Reply::ack();
}

Reply printIssuedParagon(CommandContext& c) {
  const int64_t number = c.args.integer(0, 1, UINT32_MAX);
  const std::string& date = c.args.text(1);
  const Document* doc = findReceipt(c.state, static_cast<uint32_t>(number));
  if (!doc) refuse(DeviceError::NotFound);
  // A date given must be the receipt's day (DD.MM.YYYY, optionally followed by the time).
  if (!date.empty() && Device::dateTimeText(doc->time).compare(0, date.size(), date) != 0) {
    refuse(DeviceError::NotFound);
  }
  printCopy(c, *doc);
  return Reply::ack();
}

Reply acknowledge(CommandContext&) { return Reply::ack(); }

// ---- Item lines ----

int64_t lineTolerance(int64_t quantity) { return 1 + quantity / 2000; }

ReceiptLine itemLine(CommandContext& c, LineKind kind) {
  ReceiptLine l;
  l.kind = kind;
  c.args.integer(0);
  l.name = c.args.text(1, kMaxTextLength);
  l.total = c.args.scaled(2, 2);
  l.vat = definedVat(c.state, c.args.character(3));
  l.quantity = c.args.scaled(4, 3);
  l.unitPrice = c.args.scaled(5, 2);
  l.unit = c.args.text(6, 16);
  if (c.args.count() > 7) l.reference = c.args.text(7, kMaxTextLength);
  if (l.quantity <= 0 || l.total < 0 || l.unitPrice < 0) refuse(DeviceError::AmountOutOfRange);
  const int64_t expected = mulDiv(l.quantity, l.unitPrice, 1000);
  const int64_t diff = expected > l.total ? expected - l.total : l.total - expected;
  if (diff > lineTolerance(l.quantity)) refuse(DeviceError::TotalMismatch);
  if (kind != LineKind::Sale) l.total = -l.total;
  return l;
}

template <LineKind kind>
Reply itemCommand(CommandContext& c) {
  ReceiptLine line = itemLine(c, kind);
  OpenReceipt& r = receiptAcceptingLines(c.state);
  // A void takes back what this receipt sold; returns and negative items may make it negative.
  addLine(r, std::move(line), kind != LineKind::Void);
  return Reply::ack();
}

// ---- Discounts and subtotal ----

// Discount or surcharge amount (signed as it counts) of `operation` with `value` on `base`.
int64_t discountAmount(int64_t operation, int64_t value, int64_t base) {
  if (value <= 0) refuse(DeviceError::AmountOutOfRange);
  int64_t amount = 0;
  switch (operation) {
    case kDiscountPercent:
    case kSurchargePercent:
      if (operation == kDiscountPercent && value > 10000) refuse(DeviceError::AmountOutOfRange);
      amount = mulDiv(base, value, 10000);
      break;
    case kDiscountAmount:
    case kSurchargeAmount:
      amount = value;
      break;
    default:
      refuse(DeviceError::BadValue);
  }
  const bool discount = operation == kDiscountPercent || operation == kDiscountAmount;
  if (discount && amount > base) refuse(DeviceError::AmountOutOfRange);
  return discount ? -amount : amount;
}

void checkGivenTotal(CommandContext& c, size_t field, int64_t amount) {
  const int64_t given = c.args.scaled(field, 2);
  const int64_t magnitude = amount < 0 ? -amount : amount;
  if (given - magnitude > 1 || magnitude - given > 1) refuse(DeviceError::TotalMismatch);
}

Reply itemDiscountCommand(CommandContext& c) {
  c.args.integer(0);
  const std::string description = c.args.text(1, kMaxTextLength);
  const int64_t operation = c.args.integer(2);
  const int64_t value = c.args.scaled(3, 2);
  const std::string& vatField = c.args.text(4);
  OpenReceipt& r = receiptAcceptingLines(c.state);
  if (r.lines.empty() || r.lines.back().kind != LineKind::Sale) refuse(DeviceError::NotAllowedNow);
  const ReceiptLine& item = r.lines.back();
  if (!vatField.empty() && (vatField.size() != 1 || static_cast<uint8_t>(vatField[0]) != item.vat)) {
    refuse(DeviceError::VatNotDefined);
  }
  ReceiptLine l;
  l.kind = LineKind::ItemDiscount;
  l.name = description.empty() ? (operation >= kSurchargePercent ? "Surcharge" : "Discount") : description;
  l.vat = item.vat;
  l.total = discountAmount(operation, value, item.total);
  if (c.frame.command == 0x34) checkGivenTotal(c, 5, l.total);
  addLine(r, std::move(l), false);
  return Reply::ack();
}

Reply subTotal(CommandContext& c) {
  c.args.integer(0);
  const std::string description = c.args.text(1, kMaxTextLength);
  c.args.integer(2);
  OpenReceipt& r = receiptAcceptingLines(c.state);
  ReceiptLine l;
  l.kind = LineKind::Subtotal;
  l.name = description;
  l.total = r.total();
  r.lines.push_back(std::move(l));
  r.subtotalDone = true;
  return Reply::ack();
}

Reply subTotalDiscountCommand(CommandContext& c) {
  const bool withTotal = c.frame.command == 0x35;
  c.args.integer(0);
  const std::string description = c.args.text(1, kMaxTextLength);
  const int64_t operation = c.args.integer(2);
  const int64_t value = c.args.scaled(3, 2);
  const uint8_t vat = c.args.character(withTotal ? 5 : 4);
  OpenReceipt& r = receiptAcceptingLines(c.state);
  if (r.total() <= 0) refuse(DeviceError::NotAllowedNow);
  const std::string name =
      description.empty() ? (operation >= kSurchargePercent ? "Subtotal surcharge" : "Subtotal discount") : description;
  if (vat != ' ') {
    definedVat(c.state, vat);
    const int64_t amount = discountAmount(operation, value, vatTotal(r, vat));
    if (withTotal) checkGivenTotal(c, 4, amount);
    addLine(r, ReceiptLine{LineKind::SubtotalDiscount, name, 0, 0, amount, vat, "", ""}, false);
    return Reply::ack();
  }
  // A blank letter spreads the amount over the letters in proportion to their totals; the last
  // letter takes the rounding remainder.
  const int64_t base = r.total();
  const int64_t amount = discountAmount(operation, value, base);
  if (withTotal) checkGivenTotal(c, 4, amount);
  int last = -1;
  for (int i = 0; i < kVatLetterCount; ++i) {
    if (r.vatTotals[static_cast<size_t>(i)] > 0) last = i;
  }
  int64_t spread = 0;
  for (int i = 0; i <= last; ++i) {
    const int64_t letterTotal = r.vatTotals[static_cast<size_t>(i)];
    if (letterTotal <= 0) continue;
    const int64_t part = i == last ? amount - spread : amount * letterTotal / base;
    spread += part;
    addLine(r, ReceiptLine{LineKind::SubtotalDiscount, name, 0, 0, part, static_cast<uint8_t>('A' + i), "", ""}, false);
  }
  return Reply::ack();
}

// ---- Payments and drawer ----

const PaymentType& paymentType(const DeviceState& s, int64_t number) {
  auto it = s.settings.paymentTypes.find(static_cast<int>(number));
  if (it == s.settings.paymentTypes.end()) refuse(DeviceError::UnknownPaymentType);
  return it->second;
}

Reply paymentCommand(CommandContext& c) {
  c.args.integer(0);
  Payment p;
  p.type = static_cast<int>(c.args.integer(1, 1, kMaxPaymentTypes));
  p.amount = c.args.scaled(2, 2);
  const int64_t tendered = c.args.scaled(3, 2);
  p.rate = c.args.scaled(4, 4);
  p.description = c.args.text(5, 10);
  if (c.frame.command == 0x36) c.args.scaled(6, 2);  // total paid so far: informative
  OpenReceipt& r = requireReceipt(c.state);
  const PaymentType& type = paymentType(c.state, p.type);
  p.name = type.name;
  if (p.amount <= 0 || tendered < 0 || p.rate < 0) refuse(DeviceError::AmountOutOfRange);
  if (p.amount > r.total() - r.paid) refuse(DeviceError::PaymentOverLimit);
  if (p.amount % type.minCurrency != 0) refuse(DeviceError::PaymentOverLimit);
  // The tendered amount is in the payment's currency; a rate converts it to the receipt's.
  p.tendered = tendered == 0 ? p.amount : (p.rate ? mulDiv(tendered, p.rate, 10000) : tendered);
  if (p.tendered < p.amount) refuse(DeviceError::PaymentOverLimit);
  if (p.tendered > p.amount && !type.overPay) refuse(DeviceError::PaymentOverLimit);
  r.paid += p.amount;
  r.tendered += p.tendered;
  r.payments.push_back(std::move(p));
  return Reply::ack();
}

Reply depositeInDrawer(CommandContext& c) {
  c.args.integer(0);
  const std::string description = c.args.text(1, kMaxTextLength);
  const int64_t operation = c.args.integer(2, 0, 1);  // 0 deposit, 1 withdrawal
  const int64_t amount = c.args.scaled(3, 2);
  const int64_t typeNumber = c.args.integer(4);
  requireNoReceipt(c.state);
  if (!c.state.counters.dayOpen) refuse(DeviceError::DayNotOpen);
  const PaymentType& type = paymentType(c.state, typeNumber);
  if (amount <= 0) refuse(DeviceError::AmountOutOfRange);
  int64_t& drawer = c.state.counters.drawer[static_cast<int>(typeNumber)];
  if (operation == 1 && amount > drawer) refuse(DeviceError::AmountOutOfRange);
  Document doc = c.device.nextDocument('N');
  const char* title = operation == 0 ? "DEPOSIT" : "WITHDRAWAL";
  Paper paper = c.device.paper();
  c.device.printHeader(paper);
  paper.rule().center(title).pair(Device::dateTimeText(doc.time), "Doc " + std::to_string(doc.number));
  if (!description.empty()) paper.line(description);
  paper.pair(type.name, money(operation == 0 ? amount : -amount)).rule();
  doc.total = operation == 0 ? amount : -amount;
  doc.paper = paper.text();
  doc.records = record({"HEAD", std::to_string(doc.number), "N", Device::dateTimeText(doc.time)}) +
                record({title, std::to_string(typeNumber), type.name, money(amount), description}) + record({"END"});
  drawer += doc.total;
  c.device.addDocument(std::move(doc));
  return Reply::ack();
}

bool overPayFlag(CommandContext& c, size_t field) {
  const uint8_t flag = c.args.character(field);
  if (flag != '0' && flag != '1') refuse(DeviceError::BadValue);
  return flag == '0';  // the wire sends 0 for "overpayment allowed"
}

Reply setPaymentTypeCommand(CommandContext& c) {
  const bool named = c.frame.command == 0xB8;
  const size_t first = named ? 1 : 0;
  const int64_t number = c.args.integer(first, 1, kMaxPaymentTypes);
  const int64_t minCurrency = c.args.scaled(first + 1, 2);
  const bool overPay = overPayFlag(c, first + 2);
  requireNoReceipt(c.state);
  if (minCurrency <= 0) refuse(DeviceError::AmountOutOfRange);
  PaymentType& type = c.state.settings.paymentTypes[static_cast<int>(number)];
  if (named) type.name = c.args.text(0, 20);
  if (type.name.empty()) type.name = "Payment " + std::to_string(number);
  type.minCurrency = minCurrency;
  type.overPay = overPay;
  return Reply::ack();
}

// ---- Vouchers, down payments and document identifiers ----

Reply voucherCommand(CommandContext& c) {
  const bool voucher = c.frame.command == 0xC0;
  ReceiptLine l;
  l.kind = voucher ? LineKind::Voucher : LineKind::DownPayment;
  l.name = c.args.text(0, kMaxTextLength);
  const int64_t amount = c.args.scaled(1, 2);
  l.vat = definedVat(c.state, c.args.character(2));
  l.unitPrice = c.args.scaled(3, 2);
  if (voucher) l.reference = c.args.text(4, kMaxTextLength);
  if (amount <= 0) refuse(DeviceError::AmountOutOfRange);
  l.quantity = 1000;
  l.total = -amount;
  addLine(receiptAcceptingLines(c.state), std::move(l), false);
  return Reply::ack();
}

template <const char* label>
Reply tagCommand(CommandContext& c) {
  c.state.tags.set(label, c.args.text(0, kMaxTextLength));
  return Reply::ack();
}

constexpr char kInvoice[] = "Invoice";
constexpr char kTransaction[] = "Transaction";
constexpr char kCorrection[] = "Correction of";

Reply setClientID(CommandContext& c) {
  const std::string number = c.args.text(0, kMaxTextLength);
  c.state.tags.set("Client", number + " (" + std::to_string(c.args.integer(1)) + ")");
  return Reply::ack();
}

Reply setSellerID(CommandContext& c) {
  const std::string number = c.args.text(0, kMaxTextLength);
  c.state.tags.set("Seller", number + " (" + std::string(1, static_cast<char>(c.args.character(1))) + ")");
  return Reply::ack();
}

Reply setV48(CommandContext& c) {
  c.device.checkPassword(c.args.text(0));
  const uint8_t digit = c.args.character(1);
  if (digit < '0' || digit > '9') refuse(DeviceError::BadValue);
  c.state.tags.set("V48", std::string(1, static_cast<char>(digit)));
  return Reply::ack();
}

Reply popis0DPH(CommandContext& c) {
  c.state.tags.set("0% VAT", std::string(1, static_cast<char>(c.args.character(0))));
  return Reply::ack();
}

// Announcement (0x31) is a line of the open receipt; outside a receipt, and always for the
// non-fiscal variant (0x32), the line is printed at once as a short non-fiscal document.
Reply printAnnouncement(CommandContext& c) {
  c.args.integer(0);
  const std::string text = c.args.text(1, kMaxTextLength);
  if (c.frame.command == 0x31 && c.state.receipt) {
    ReceiptLine l;
    l.kind = LineKind::Note;
    l.name = text;
    receiptAcceptingLines(c.state).lines.push_back(std::move(l));
    return Reply::ack();
  }
  requireNoReceipt(c.state);
  Document doc = c.device.nextDocument('N');
  Paper paper = c.device.paper();
  paper.line(text);
  doc.paper = paper.text();
  doc.records = record({"HEAD", std::to_string(doc.number), "N", Device::dateTimeText(doc.time)}) +
                record({"TEXT", text}) + record({"END"});
  c.device.addDocument(std::move(doc));
  return Reply::ack();
}

}  // namespace

void addReceiptCommands(CommandTable& t) {
  t.add(0x29, "sellingDayBegin", {1}, sellingDayBegin);
  t.add(0x20, "paragonBegin", {6}, paragonBegin);
  t.add(0x22, "paragonEnd", {2}, paragonEnd);
  t.add(0x2A, "repeatParagon", {0}, repeatParagon);
  t.add(0x2B, "destroyParagon", {2}, destroyParagon);
  t.add(0xE0, "printJobCancel", {0}, acknowledge);
  t.add(0xE1, "confirmNote", {0}, acknowledge);
  t.add(0x24, "itemSale", {7}, itemCommand<LineKind::Sale>);
  t.add(0x25, "itemVoid", {8}, itemCommand<LineKind::Void>);
  t.add(0x28, "itemReturn", {8}, itemCommand<LineKind::Return>);
  t.add(0x2D, "itemNegative", {7}, itemCommand<LineKind::Negative>);
  t.add(0x26, "itemDiscount", {5}, itemDiscountCommand);
  t.add(0x34, "itemDiscount2", {6}, itemDiscountCommand);
  t.add(0x27, "subTotal", {3}, subTotal);
  t.add(0x2C, "subTotalDiscount", {5}, subTotalDiscountCommand);
  t.add(0x35, "subTotalDiscount2", {6}, subTotalDiscountCommand);
  t.add(0x30, "payment", {6}, paymentCommand);
  t.add(0x36, "payment2", {7}, paymentCommand);
  t.add(0x2E, "depositeInDrawer", {5}, depositeInDrawer);
  t.add(0xBB, "setPaymentType", {3}, setPaymentTypeCommand);
  t.add(0xB8, "setPaymentType2", {4}, setPaymentTypeCommand);
  t.add(0xC0, "redeemVoucher", {5}, voucherCommand);
  t.add(0xB3, "deductDownPayment", {4}, voucherCommand);
  t.add(0xC9, "setInvoiceNumber", {1}, tagCommand<kInvoice>);
  t.add(0xCA, "printIssuedParagon", {2}, printIssuedParagon);
  t.add(0xCB, "setClientID", {2}, setClientID);
  t.add(0xAE, "setTransactionID", {1}, tagCommand<kTransaction>);
  t.add(0xA4, "setV48", {2}, setV48);
  t.add(0x9E, "Popis0DPH", {1}, popis0DPH);
  t.add(0x96, "setSellerID", {2}, setSellerID);
  t.add(0x95, "opravaDokladu", {1}, tagCommand<kCorrection>);
  t.add(0x31, "printAnnouncement", {2}, printAnnouncement);
  t.add(0x32, "printAnnouncementNF", {2}, printAnnouncement);
}

}  // namespace kasolink::sim
