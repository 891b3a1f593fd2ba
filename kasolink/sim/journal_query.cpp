// Journal and closure selections and their answer layouts.
#include "sim/journal_query.h"

#include "sim/command_table.h"
#include "sim/receipt_document.h"

namespace kasolink::sim {

// Turns query arguments into selection limits, filters the journal and the closures by them, and
// renders the matches as paper text or rows. In a Selection, zero or an empty text switches a
// criterion off, which is why the "every type" codes map to 0 here. The select functions return
// pointers into the device state, so the state must not change until the answer is built.
char documentTypeCode(uint8_t code) {
  switch (code) {
    case 'A':
    case '*':
    case '0':
      return 0;
    case 'P':
    case 'Z':
    case 'X':
    case 'N':
    case 'R':
      return static_cast<char>(code);
    default:
      refuse(DeviceError::BadValue);
  }
}

void parseDateRange(const std::string& from, const std::string& to, int64_t& timeFrom, int64_t& timeTo) {
  // An empty text leaves the caller's limit untouched, so both limits must be initialised
  // beforehand.
  if (!from.empty()) timeFrom = Device::parseDateTime(from);
  if (!to.empty()) timeTo = Device::parseDateTime(to, true);
  if (timeFrom > timeTo) refuse(DeviceError::BadValue);
}

void numberRange(const FieldReader& args, size_t fromField, size_t toField, Selection& selection) {
  // The bounds make the later narrowing to 32 bits lossless.
  const int64_t from = args.integer(fromField, 0, UINT32_MAX);
  const int64_t to = args.integer(toField, 0, UINT32_MAX);
  if (from > to) refuse(DeviceError::BadValue);
  selection.numberFrom = static_cast<uint32_t>(from);
  selection.numberTo = static_cast<uint32_t>(to);
}

std::vector<const Document*> selectDocuments(const DeviceState& state, const Selection& s) {
  std::vector<const Document*> out;
  for (const Document& d : state.journal) {
    if (s.type && d.type != s.type) continue;
    if (d.number < s.numberFrom || d.number > s.numberTo) continue;
    // Only receipts carry a receipt number, so this criterion also rules out other document types.
    if (s.receiptNumber && (d.type != 'P' || d.receiptNumber != s.receiptNumber)) continue;
    if (s.day && d.day != s.day) continue;
    if (d.time < s.timeFrom || d.time > s.timeTo) continue;
    if (!s.serial.empty() && d.serial != s.serial) continue;
    out.push_back(&d);
  }
  return out;
}

std::vector<const Closure*> selectClosures(const DeviceState& state, int64_t numberFrom, int64_t numberTo,
                                           int64_t timeFrom, int64_t timeTo) {
  std::vector<const Closure*> out;
  for (const Closure& z : state.closures) {
    if (z.number < numberFrom || z.number > numberTo || z.time < timeFrom || z.time > timeTo) continue;
    out.push_back(&z);
  }
  return out;
}

std::string journalText(const std::vector<const Document*>& documents) {
  std::string out;
  for (const Document* d : documents) out += d->paper;
  return out;
}

std::string journalRows(const std::vector<const Document*>& documents, char separator) {
  std::string out;
  for (const Document* d : documents) out += d->records;
  // Row ends are LF and stay as they are; only the 00 between fields is replaced.
  if (separator != '\0') {
    for (char& c : out) {
      if (c == '\0') c = separator;
    }
  }
  return out;
}

std::string intervalRows(const std::vector<const Closure*>& closures, int64_t printType) {
  std::string out;
  int64_t total = 0;
  int64_t vat[kVatLetterCount] = {};
  for (const Closure* z : closures) {
    // Print type 0 drops the rows per closure, but their amounts still enter the sums below.
    if (printType != 0) {
      out += "ZREP;" + std::to_string(z->number) + ";" + Device::dateTimeText(z->time) + ";" + money(z->total) + ";" +
             std::to_string(z->receipts) + "\n";
    }
    total += z->total;
    for (int i = 0; i < kVatLetterCount; ++i) vat[i] += z->vatTotals[static_cast<size_t>(i)];
  }
  for (int i = 0; i < kVatLetterCount; ++i) {
    // A letter is left out when its sum is zero, even if single closures had amounts that cancel
    // out.
    if (vat[i] != 0) out += std::string("VAT;") + static_cast<char>('A' + i) + ";" + money(vat[i]) + "\n";
  }
  out += "TOTAL;" + money(total) + "\n";
  return out;
}

Selection journalByTypeAndNumber(uint8_t type, int64_t number) {
  Selection s;
  // Checked before the cast, which would otherwise wrap 4294967297 to 1.
  if (number < 0 || number > UINT32_MAX) refuse(DeviceError::BadValue);
  const auto n = static_cast<uint32_t>(number);
  switch (type) {
    case 'Z':
      // Matches by selling day, so the day's receipts and reports are selected along with its
      // closure.
      s.day = n;
      break;
    case 'P':
      s.receiptNumber = n;
      break;
    case 'D':
      s.numberFrom = s.numberTo = n;
      break;
    default:
      refuse(DeviceError::BadValue);
  }
  // Zero means "any" for day and receipt number, so letting it through would select the whole
  // journal.
  if (n == 0) refuse(DeviceError::BadValue);
  return s;
}

}  // namespace kasolink::sim
