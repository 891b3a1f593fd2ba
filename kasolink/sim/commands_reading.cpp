// Reading commands of the simulated device: journal retrieval, variables, the last receipt,
// interval data and receipt identifiers. Each answers with a block chain (an empty answer with
// EOT); docs/kasolink-sim.md describes every answer layout.
#include <functional>
#include <map>

#include "sim/command_table.h"
#include "sim/journal_query.h"
#include "sim/receipt_document.h"

namespace kasolink::sim {

namespace {

// 0 fields: the whole journal as paper text; 2 fields: a journal chosen by type and number.
Reply getJournal(CommandContext& c) {
  Selection s;
  if (c.args.count() == 2) s = journalByTypeAndNumber(c.args.character(0), c.args.integer(1));
  return Reply::answer(journalText(selectDocuments(c.state, s)));
}

Reply journalByDate(CommandContext& c) {
  Selection s;
  s.type = documentTypeCode(c.args.character(0));
  parseDateRange(c.args.text(1), c.args.text(2), s.timeFrom, s.timeTo);
  // D answers rows with 00 between fields; D1 the same rows with ';'.
  return Reply::answer(journalRows(selectDocuments(c.state, s), c.frame.command == 0x97 ? '\0' : ';'));
}

Reply journalByNumber(CommandContext& c) {
  Selection s;
  const bool typed = c.frame.command == 0x9B;
  if (typed) s.type = documentTypeCode(c.args.character(0));
  numberRange(c.args, typed ? 1 : 0, typed ? 2 : 1, s);
  return Reply::answer(journalRows(selectDocuments(c.state, s), '\0'));
}

Reply journalBySerial(CommandContext& c) {
  Selection s;
  s.serial = c.args.text(0);
  if (s.serial.empty()) refuse(DeviceError::BadValue);
  return Reply::answer(journalRows(selectDocuments(c.state, s), '\0'));
}

// ---- Variables: a value per code, answered as "<value>" CR LF. ----

using VariableReader = std::function<std::string(const Device&, const DeviceState&)>;

std::string number(int64_t v) { return std::to_string(v); }

const std::map<std::string, VariableReader>& variables() {
  static const std::map<std::string, VariableReader> table = [] {
    std::map<std::string, VariableReader> t;
    t["DATE"] = [](const Device& d, const DeviceState&) { return Device::dateText(d.now()); };
    t["DATETIME"] = [](const Device& d, const DeviceState&) { return Device::dateTimeText(d.now()); };
    t["DOCNUM"] = [](const Device&, const DeviceState& s) { return number(s.counters.lastDocument); };
    t["RCPNUM"] = [](const Device&, const DeviceState& s) { return number(s.counters.lastReceipt); };
    t["ZNUM"] = [](const Device&, const DeviceState& s) { return number(s.counters.closures); };
    t["DAYOPEN"] = [](const Device&, const DeviceState& s) { return number(s.counters.dayOpen); };
    t["DAYRCP"] = [](const Device&, const DeviceState& s) { return number(s.counters.dayReceipts); };
    t["DAYTOTAL"] = [](const Device&, const DeviceState& s) { return money(s.counters.dayTotal); };
    t["GRANDTOTAL"] = [](const Device&, const DeviceState& s) { return money(s.counters.grandTotal); };
    t["RCPOPEN"] = [](const Device&, const DeviceState& s) { return number(s.receipt.has_value()); };
    t["RCPTOTAL"] = [](const Device&, const DeviceState& s) { return money(s.receipt ? s.receipt->total() : 0); };
    t["RCPPAID"] = [](const Device&, const DeviceState& s) { return money(s.receipt ? s.receipt->paid : 0); };
    t["RCPLINES"] = [](const Device&, const DeviceState& s) { return number(s.receipt ? s.receipt->lines.size() : 0); };
    t["FISCAL"] = [](const Device&, const DeviceState& s) { return number(s.counters.fiscalized); };
    t["DKP"] = [](const Device&, const DeviceState& s) { return s.counters.dkp; };
    t["COLUMNS"] = [](const Device&, const DeviceState& s) { return number(s.settings.columns); };
    t["EURORATE"] = [](const Device&, const DeviceState& s) { return formatScaled(s.settings.euroRate, 4); };
    t["JOURNALDOCS"] = [](const Device&, const DeviceState& s) {
      return number(static_cast<int64_t>(s.journal.size()));
    };
    t["ELJCARD"] = [](const Device&, const DeviceState& s) { return number(s.counters.journalCard); };
    t["UNSENT"] = [](const Device&, const DeviceState& s) {
      return number(static_cast<int64_t>(s.unsentPackets.size()));
    };
    t["DISPLAY1"] = [](const Device&, const DeviceState& s) { return s.display[0]; };
    t["DISPLAY2"] = [](const Device&, const DeviceState& s) { return s.display[1]; };
    t["VERSION"] = [](const Device&, const DeviceState&) { return std::string("kasolink-sim 1.0"); };
    // The online registration data as stored (the key's password is never kept).
    t["LOCATION"] = [](const Device&, const DeviceState& s) { return s.settings.location; };
    t["EMAIL"] = [](const Device&, const DeviceState& s) { return s.settings.email; };
    t["SMTP"] = [](const Device&, const DeviceState& s) {
      const Settings& x = s.settings;
      return x.smtpType + ";" + x.smtpAddress + ";" + number(x.smtpPort) + ";" + x.smtpDir;
    };
    t["AUTKEY"] = [](const Device&, const DeviceState& s) { return s.settings.autKeyPath; };
    t["PCHDU"] = [](const Device&, const DeviceState& s) { return s.settings.pchduType + ";" + s.settings.pchduTitle; };
    t["SUBJECTID"] = [](const Device&, const DeviceState& s) { return s.settings.subjectIdPath; };
    for (int i = 0; i < kVatLetterCount; ++i) {
      const std::string letter(1, static_cast<char>('A' + i));
      t["VAT_" + letter] = [i](const Device&, const DeviceState& s) {
        const VatRate& v = s.settings.vat[static_cast<size_t>(i)];
        return v.defined ? number(v.rate) : std::string("-");
      };
      t["DAYVAT_" + letter] = [i](const Device&, const DeviceState& s) {
        return money(s.counters.dayVatTotals[static_cast<size_t>(i)]);
      };
    }
    for (int p = 1; p <= kMaxPaymentTypes; ++p) {
      t["DRAWER_" + std::to_string(p)] = [p](const Device&, const DeviceState& s) {
        auto it = s.counters.drawer.find(p);
        return money(it == s.counters.drawer.end() ? 0 : it->second);
      };
    }
    return t;
  }();
  return table;
}

Reply getVariable(CommandContext& c) {
  auto it = variables().find(c.args.text(0));
  if (it == variables().end()) refuse(DeviceError::UnknownVariable);
  return Reply::answer(it->second(c.device, c.state) + "\r\n");
}

Reply getLastParagon(CommandContext& c) {
  for (auto it = c.state.journal.rbegin(); it != c.state.journal.rend(); ++it) {
    if (it->type == 'P') return Reply::answer(it->paper);
  }
  return Reply::answer("");
}

Reply getIntervalFPD(CommandContext& c) {
  const int64_t printType = c.args.integer(0);
  int64_t from = INT64_MIN, to = INT64_MAX;
  parseDateRange(c.args.text(1), c.args.text(2), from, to);
  return Reply::answer(intervalRows(selectClosures(c.state, 0, INT64_MAX, from, to), printType));
}

Reply getIntervalFPC(CommandContext& c) {
  const int64_t printType = c.args.integer(0);
  Selection range;
  numberRange(c.args, 1, 2, range);
  return Reply::answer(
      intervalRows(selectClosures(c.state, range.numberFrom, range.numberTo, INT64_MIN, INT64_MAX), printType));
}

// Input types: 'D' document number, 'P' receipt number, 'S' receipt serial ("day-receipt").
// Answer: "<document>;<receipt>;<serial>;<date time>;<total>" CR LF.
Reply getParagonIDs(CommandContext& c) {
  const uint8_t inputType = c.args.character(0);
  const std::string& input = c.args.text(1);
  Selection s;
  s.type = 'P';
  if (inputType == 'S') {
    if (input.empty()) refuse(DeviceError::BadValue);
    s.serial = input;
  } else {
    const int64_t n = c.args.integer(1, 1, UINT32_MAX);
    if (inputType == 'D') {
      s.numberFrom = s.numberTo = static_cast<uint32_t>(n);
    } else if (inputType == 'P') {
      s.receiptNumber = static_cast<uint32_t>(n);
    } else {
      refuse(DeviceError::BadValue);
    }
  }
  const auto docs = selectDocuments(c.state, s);
  if (docs.empty()) refuse(DeviceError::NotFound);
  const Document& d = *docs.back();
  return Reply::answer(std::to_string(d.number) + ";" + std::to_string(d.receiptNumber) + ";" + d.serial + ";" +
                       Device::dateTimeText(d.time) + ";" + money(d.total) + "\r\n");
}

}  // namespace

void addReadingCommands(CommandTable& t) {
  t.add(0x9F, "getJournal", {0, 2}, getJournal);
  t.add(0x97, "getJournalStructD", {3}, journalByDate);
  t.add(0x9A, "getJournalStructD1", {3}, journalByDate);
  t.add(0x98, "getJournalStructZ", {2}, journalByNumber);
  t.add(0x9B, "getJournalStructZ1", {3}, journalByNumber);
  t.add(0x99, "getJournalStructU", {1}, journalBySerial);
  t.add(0x92, "getVariable", {1}, getVariable);
  t.add(0x93, "getLastParagon", {0}, getLastParagon);
  t.add(0x9C, "getIntervalFPD", {3}, getIntervalFPD);
  t.add(0x9D, "getIntervalFPC", {3}, getIntervalFPC);
  t.add(0xAF, "getParagonIDs", {2}, getParagonIDs);
}

}  // namespace kasolink::sim
