// Printed reports of the simulated device: the day report (X), the daily closure (Z), interval
// reports of the closures, the yearly closure, and journal printouts by number, date and serial,
// including the "archive database" variants (the simulator's only archive is its own journal).
#include "sim/command_table.h"
#include "sim/journal_query.h"
#include "sim/receipt_document.h"
#include "sim/settings_report.h"

namespace kasolink::sim {

namespace {

// Day totals per VAT letter, as printed by the X and Z reports.
void dayTotals(const DeviceState& s, Paper& paper, std::string& rows) {
  const Counters& k = s.counters;
  for (int i = 0; i < kVatLetterCount; ++i) {
    const int64_t gross = k.dayVatTotals[static_cast<size_t>(i)];
    // A letter whose day total is zero is left out of both the paper and the rows, so a day can
    // yield no VAT row at all. Code that reads the records has to go by the letter in the row, not
    // by the row's position.
    if (gross == 0) continue;
    // The rate comes from the current settings and is not kept with the totals, so the VAT share
    // is worked out with the rate in force when the report is printed.
    const int rate = s.settings.vat[static_cast<size_t>(i)].rate;
    const std::string letter(1, static_cast<char>('A' + i));
    paper.pair(letter + " " + std::to_string(rate) + "%  VAT " + money(vatOfGross(gross, rate)), money(gross));
    rows += record({"VAT", letter, std::to_string(rate), money(gross), money(vatOfGross(gross, rate))});
  }
  paper.pair("Receipts", std::to_string(k.dayReceipts)).pair("TOTAL", money(k.dayTotal));
  for (const auto& [type, cents] : k.drawer) {
    // A payment type that is no longer in the settings is printed under its number, so its money
    // still shows. The drawer amounts go to the paper and not into the rows.
    auto it = s.settings.paymentTypes.find(type);
    paper.pair("Drawer " + (it == s.settings.paymentTypes.end() ? std::to_string(type) : it->second.name),
               money(cents));
  }
  rows += record({"TOTAL", money(k.dayTotal), std::to_string(k.dayReceipts)});
}

// X and Z share the path up to the finished document. X journals it and stops there; Z also
// records a closure and resets the day. The refusals come before the first state change, so a
// refused report leaves the counters as they were.
Reply printReport(CommandContext& c) {
  const uint8_t type = c.args.character(0);
  c.args.integer(1);
  if (type != 'X' && type != 'Z') refuse(DeviceError::BadValue);
  requireNoReceipt(c.state);
  Counters& k = c.state.counters;
  // The number is not taken yet: lastDocument moves on in addDocument(). A full journal is refused
  // here, before anything is printed.
  Document doc = c.device.nextDocument(static_cast<char>(type));
  Paper paper = c.device.paper();
  c.device.printHeader(paper);
  paper.rule().center(type == 'Z' ? "DAILY CLOSURE (Z)" : "DAY REPORT (X)");
  paper.pair(Device::dateTimeText(doc.time), "Doc " + std::to_string(doc.number));
  if (type == 'Z') paper.pair("Closure No.", std::to_string(k.closures + 1));
  paper.rule();
  // An X report also carries closures + 1, the number the running day will get when it is closed.
  // With 7 closures stored, both X and Z write 8.
  std::string rows = record({"HEAD", std::to_string(doc.number), std::string(1, static_cast<char>(type)),
                             Device::dateTimeText(doc.time), std::to_string(k.closures + 1)});
  dayTotals(c.state, paper, rows);
  paper.pair("Grand total", money(k.grandTotal));
  printSettings(c.state, paper, rows);
  paper.rule();
  doc.paper = paper.text();
  doc.records = rows + record({"END"});
  doc.total = k.dayTotal;
  if (type == 'X') {
    c.device.addDocument(std::move(doc));
    return Reply::ack();
  }
  Closure z;
  z.number = k.closures + 1;
  z.time = doc.time;
  z.total = k.dayTotal;
  z.vatTotals = k.dayVatTotals;
  z.receipts = k.dayReceipts;
  z.firstDocument = 0;
  // nextDocument() stamps documents with closures + 1, so those of the day being closed match
  // z.number. Zero means "not found yet", which keeps the first match. With 7 closures and
  // documents 41 to 45 stamped day 8, a Z numbered 46 records the range 41 to 46.
  for (const Document& d : c.state.journal) {
    if (d.day == z.number && z.firstDocument == 0) z.firstDocument = d.number;
  }
  z.lastDocument = doc.number;
  // The Z document is not in the journal during the scan, so on a day without other documents the
  // range starts and ends with the Z itself.
  if (z.firstDocument == 0) z.firstDocument = doc.number;
  // The closure has to be filled in before this point, because doc is moved away here and the day
  // counters it copies are cleared below.
  c.device.addDocument(std::move(doc));
  c.state.closures.push_back(z);
  // This step starts the next day: documents made from now on are stamped with the new closures +
  // 1. The grand total is not reset, so it runs on across closures.
  k.closures = z.number;
  k.dayOpen = false;
  k.dayReceipts = 0;
  k.dayTotal = 0;
  k.dayVatTotals = {};
  k.drawer.clear();
  // The closure record and the reset day are kept at once too (addDocument saved the state
  // before them).
  c.device.persist();
  return Reply::ack();
}

// Copies go straight to the paper sink and not through addDocument(), so they use no document
// number and do not enter the journal. An empty selection is refused before the banner is printed.
void printDocuments(CommandContext& c, const std::string& title, const std::vector<const Document*>& docs) {
  if (docs.empty()) refuse(DeviceError::NotFound);
  Paper banner = c.device.paper();
  banner.rule('=').center(title).center(std::to_string(docs.size()) + " document(s)").rule('=');
  c.device.print(banner.text() + journalText(docs));
}

void printInterval(CommandContext& c, const std::string& title, const std::vector<const Closure*>& closures,
                   int64_t printType) {
  Paper paper = c.device.paper();
  paper.rule('=').center(title).rule('=');
  const std::string rows = intervalRows(closures, printType);
  size_t start = 0;
  // Relies on each row ending in LF. Without one, find() would return npos, end + 1 would wrap to
  // 0 and the loop would start over without end. For "ab\ncd\n" start goes 0, 3, 6 and stops at
  // the size, 6.
  while (start < rows.size()) {
    const size_t end = rows.find('\n', start);
    paper.line(rows.substr(start, end - start));
    start = end + 1;
  }
  c.device.print(paper.text());
}

Reply printJournal(CommandContext& c) {
  const uint8_t type = c.args.character(0);
  const Selection s = journalByTypeAndNumber(type, c.args.integer(1));
  printDocuments(c, "JOURNAL COPY", selectDocuments(c.state, s));
  return Reply::ack();
}

// 3 fields: interval report by date; 1 field: the yearly closure (password).
Reply printIntervalFPD(CommandContext& c) {
  // The command table lets through one or three fields, so the count alone tells the two forms
  // apart. The one-field form passes wide open number and time bounds and a fixed print type of 1.
  if (c.args.count() == 1) {
    c.device.checkPassword(c.args.text(0));
    requireNoReceipt(c.state);
    printInterval(c, "YEARLY CLOSURE", selectClosures(c.state, 0, INT64_MAX, INT64_MIN, INT64_MAX), 1);
    return Reply::ack();
  }
  const int64_t printType = c.args.integer(0);
  int64_t from = INT64_MIN, to = INT64_MAX;
  parseDateRange(c.args.text(1), c.args.text(2), from, to);
  printInterval(c, "INTERVAL REPORT (DATE)", selectClosures(c.state, 0, INT64_MAX, from, to), printType);
  return Reply::ack();
}

Reply printIntervalFPC(CommandContext& c) {
  const int64_t printType = c.args.integer(0);
  // Used here just to carry the two number bounds; its other members are not read.
  Selection range;
  numberRange(c.args, 1, 2, range);
  printInterval(c, "INTERVAL REPORT (NUMBER)",
                selectClosures(c.state, range.numberFrom, range.numberTo, INT64_MIN, INT64_MAX), printType);
  return Reply::ack();
}

Reply printJournalByDate(CommandContext& c) {
  Selection s;
  s.type = documentTypeCode(c.args.character(0));
  parseDateRange(c.args.text(1), c.args.text(2), s.timeFrom, s.timeTo);
  printDocuments(c, "JOURNAL BY DATE", selectDocuments(c.state, s));
  return Reply::ack();
}

Reply printJournalByNumber(CommandContext& c) {
  Selection s;
  // Command 0x5B puts a document type first, which moves the number bounds from fields 0 and 1 to
  // fields 1 and 2. The other form, 0x58, leaves the type at the default of Selection.
  const bool typed = c.frame.command == 0x5B;
  if (typed) s.type = documentTypeCode(c.args.character(0));
  numberRange(c.args, typed ? 1 : 0, typed ? 2 : 1, s);
  printDocuments(c, "JOURNAL BY NUMBER", selectDocuments(c.state, s));
  return Reply::ack();
}

Reply printJournalBySerial(CommandContext& c) {
  Selection s;
  s.serial = c.args.text(0);
  if (s.serial.empty()) refuse(DeviceError::BadValue);
  printDocuments(c, "RECEIPT " + s.serial, selectDocuments(c.state, s));
  return Reply::ack();
}

// ---- Archive database variants: the archive must be named; its content is the journal. ----

Reply validateArchiveDb(CommandContext& c) {
  if (c.args.text(0).empty()) refuse(DeviceError::NotFound);
  return Reply::ack();
}

Reply printIntervalFPDArchive(CommandContext& c) {
  const int64_t printType = c.args.integer(0);
  int64_t from = INT64_MIN, to = INT64_MAX;
  parseDateRange(c.args.text(1), c.args.text(2), from, to);
  printInterval(c, "ARCHIVE INTERVAL REPORT", selectClosures(c.state, 0, INT64_MAX, from, to), printType);
  return Reply::ack();
}

Reply printJournalStructUArchive(CommandContext& c) { return printJournalBySerial(c); }

// The fourth field names the archive and is checked first. Fields 0 to 2 have the same layout as
// in the plain command, so its handler can read the same arguments.
Reply printJournalStructDArchive(CommandContext& c) {
  if (c.args.text(3).empty()) refuse(DeviceError::NotFound);
  return printJournalByDate(c);
}

}  // namespace

// The braces list the accepted field counts. Device::handle() refuses other counts before a
// handler runs, which is why the handlers index fields without checking how many there are. A new
// form of a command needs its count added here.
void addReportCommands(CommandTable& t) {
  t.add(0x50, "printReport", {2}, printReport);
  t.add(0x51, "printJournal", {2}, printJournal);
  t.add(0x52, "printIntervalFPD", {3, 1}, printIntervalFPD);
  t.add(0x53, "printIntervalFPC", {3}, printIntervalFPC);
  t.add(0x57, "printJournalStructD", {3}, printJournalByDate);
  t.add(0x5A, "printJournalStructD1", {3}, printJournalByDate);
  t.add(0x58, "printJournalStructZ", {2}, printJournalByNumber);
  t.add(0x5B, "printJournalStructZ1", {3}, printJournalByNumber);
  t.add(0x59, "printJournalStructU", {1}, printJournalBySerial);
  t.add(0x80, "validateArchiveDb", {1}, validateArchiveDb);
  t.add(0x81, "printIntervalFPDArchive", {4}, printIntervalFPDArchive);
  t.add(0x82, "printJournalStructUArchive", {2}, printJournalStructUArchive);
  t.add(0x83, "printJournalStructDArchive", {4}, printJournalStructDArchive);
}

}  // namespace kasolink::sim
