// Settings commands of the simulated device: VAT rates, header and footer texts, parameters,
// password, printer settings, date and time, and the service operations (initialisation,
// fiscalisation). Settings change only while no receipt is open.
#include "sim/command_table.h"

namespace kasolink::sim {

namespace {

// The caller must pass an index inside the VAT table, as it is not checked here. The whole entry
// is replaced, so an empty constant wipes out an earlier one. Rates are whole percentages from 0
// to 99.
void setVatRate(DeviceState& s, int index, int64_t rate, const std::string& reverseConstant) {
  if (rate < 0 || rate > 99) refuse(DeviceError::BadValue);
  s.settings.vat[static_cast<size_t>(index)] = VatRate{true, static_cast<int>(rate), reverseConstant};
}

Reply setVAT(CommandContext& c) {
  c.device.checkPassword(c.args.text(0));
  const int index = vatIndex(c.args.character(1));
  const int64_t rate = c.args.integer(2);
  const std::string reverse = c.args.text(3, 20);
  // Must come before setVatRate(): a negative index cast to size_t would become a huge one and
  // write far outside the table.
  if (index < 0) refuse(DeviceError::VatNotDefined);
  if (!reverse.empty()) c.args.scaled(3, 6);  // must be a number when given
  requireNoReceipt(c.state);
  setVatRate(c.state, index, rate, reverse);
  return Reply::ack();
}

// 11 fields: password and five rate/constant pairs (A..E); 18 fields: eight pairs and a date.
Reply setAllVats(CommandContext& c) {
  c.device.checkPassword(c.args.text(0));
  // 11 is the password plus 5 pairs of two; 18 is the password plus 8 pairs and the date. The
  // command table admits no other count.
  const int pairs = c.args.count() == 11 ? 5 : 8;
  // The long form fills eight entries, so kVatLetterCount must not drop below 8.
  int64_t rates[kVatLetterCount] = {};
  // This first pass stores nothing, so a bad rate in the fifth pair leaves letters A to D as they
  // were. Pair i sits in fields 1 + 2i and 2 + 2i: for letter C, i is 2, the rate is field 5 and
  // the constant field 6.
  for (int i = 0; i < pairs; ++i) {
    rates[i] = c.args.integer(static_cast<size_t>(1 + 2 * i));
    if (rates[i] < 0 || rates[i] > 99) refuse(DeviceError::BadValue);
    c.args.integer(static_cast<size_t>(2 + 2 * i));
  }
  requireNoReceipt(c.state);
  // The short form writes the first five letters and leaves the remaining ones with their earlier
  // rates.
  for (int i = 0; i < pairs; ++i) {
    setVatRate(c.state, i, rates[i], c.args.text(static_cast<size_t>(2 + 2 * i)));
  }
  if (pairs == 8) c.state.settings.vatValidFrom = c.args.text(17, 32);
  return Reply::ack();
}

Reply setParameterCommand(CommandContext& c) {
  c.device.checkPassword(c.args.text(0));
  const int64_t key = c.args.integer(1), value = c.args.integer(2);
  requireNoReceipt(c.state);
  // The two commands share this handler but fill separate maps, so the same key can hold a
  // different value in each.
  auto& map = c.frame.command == 0xBD ? c.state.settings.parameters : c.state.settings.pParameters;
  // The limit applies to new keys alone. A key already present can still be given a new value when
  // its map is full.
  if (!map.count(key) && map.size() >= kMaxParameters) refuse(DeviceError::StorageFull);
  map[key] = value;
  return Reply::ack();
}

Reply setHeader(CommandContext& c) {
  c.device.checkPassword(c.args.text(0));
  const int64_t row = c.args.integer(1, 1, kMaxHeaderRows);
  const std::string& text = c.args.text(2, kMaxTextLength);
  requireNoReceipt(c.state);
  // An empty text removes the row instead of storing a blank, so printHeader() does not print an
  // empty line for it.
  if (text.empty()) {
    c.state.settings.headers.erase(static_cast<int>(row));
  } else {
    c.state.settings.headers[static_cast<int>(row)] = text;
  }
  return Reply::ack();
}

// Returns a reference so that setText() can assign through it. Codes without a case fall to the
// escape sequence, so a further text command registered with setText() needs its own case here.
std::string& textSetting(Settings& s, uint8_t command) {
  switch (command) {
    case 0xC1:
      return s.additionalHeader;
    case 0xC2:
      return s.additionalFooter;
    case 0xCE:
      return s.superFooter;
    case 0xC3:
      return s.preline;
    case 0xC4:
      return s.postline;
    default:
      return s.escapeSequence;  // 0xC7
  }
}

Reply setText(CommandContext& c) {
  const std::string& text = c.args.text(0, kMaxTextLength);
  requireNoReceipt(c.state);
  textSetting(c.state.settings, c.frame.command) = text;
  return Reply::ack();
}

Reply setPassword(CommandContext& c) {
  c.device.checkPassword(c.args.text(0));
  // An empty new password turns the check off, because checkPassword() then accepts whatever it is
  // given.
  c.state.password = c.args.text(1, 32);
  return Reply::ack();
}

Reply setPrinterType(CommandContext& c) {
  c.device.checkPassword(c.args.text(0));
  c.state.settings.printerType = c.args.integer(1);
  c.state.settings.printFormat = c.args.integer(2);
  return Reply::ack();
}

// Date and time as "DD.MM.YYYY HH:MM[:SS]" (a date alone is its midnight): moves the device clock.
Reply setDateTime(CommandContext& c) {
  const int64_t wanted = Device::parseDateTime(c.args.text(0));
  requireNoReceipt(c.state);
  // now() already contains the old offset, so the difference is added to it and does not replace
  // it. With the raw clock at 1000 and an offset of 600, now() is 1600; asking for 1500 adds -100,
  // and the offset becomes 500.
  c.state.counters.clockOffset += wanted - c.device.now();
  return Reply::ack();
}

Reply setEuroExchangeRate(CommandContext& c) {
  const int64_t rate = c.args.scaled(0, 4);
  if (rate <= 0) refuse(DeviceError::AmountOutOfRange);
  c.state.settings.euroRate = rate;
  return Reply::ack();
}

Reply setPRNcolumns(CommandContext& c) {
  const int64_t width = c.args.integer(0);
  // Device::paper() creates its pages with this width, so a change shows from the next page built.
  if (width < 32 || width > 56) refuse(DeviceError::BadValue);
  requireNoReceipt(c.state);
  c.state.settings.columns = width;
  return Reply::ack();
}

Reply setPRNBd(CommandContext& c) {
  const int64_t baud = c.args.integer(0);
  if (baud != 9600 && baud != 19200 && baud != 38400 && baud != 57600 && baud != 115200) {
    refuse(DeviceError::BadValue);
  }
  c.state.settings.baud = baud;
  return Reply::ack();
}

Reply setDeltaSI(CommandContext& c) {
  c.device.checkPassword(c.args.text(0));
  c.state.settings.deltaSI = c.args.integer(1);
  return Reply::ack();
}

Reply setDispF(CommandContext& c) {
  c.device.checkPassword(c.args.text(0));
  c.state.settings.dispF = c.args.integer(1);
  c.state.settings.dispT = c.args.integer(2);
  c.state.settings.dispParameter = c.args.text(3, kMaxTextLength);
  return Reply::ack();
}

// ---- Service operations ----

void printServiceNote(CommandContext& c, const std::string& title) {
  // Callers in this file change the state first and then print the note. addDocument() saves the
  // state, so the change and its note reach the state file together.
  Document doc = c.device.nextDocument('R');
  Paper paper = c.device.paper();
  paper.rule().center(title).center(Device::dateTimeText(doc.time)).rule();
  doc.paper = paper.text();
  doc.records = record({"HEAD", std::to_string(doc.number), "R", Device::dateTimeText(doc.time)}) +
                record({"SERVICE", title}) + record({"END"});
  c.device.addDocument(std::move(doc));
}

Reply serviceCommand(CommandContext& c) {
  c.device.checkPassword(c.args.text(0));
  DeviceState& s = c.state;
  requireNoReceipt(s);
  switch (c.frame.command) {
    case 0xF0:  // initialise the printer: settings back to their defaults
      if (s.counters.dayOpen) refuse(DeviceError::DayOpenRefused);
      // Replaces the settings as a whole, with header texts, VAT rates and parameters. The
      // password, counters, closures and journal are kept outside the settings and stay as they
      // are.
      s.settings = defaultSettings();
      printServiceNote(c, "PRINTER INITIALISED");
      break;
    case 0xF1:  // defiscalise the fiscal module
      if (!s.counters.fiscalized) refuse(DeviceError::NotFiscalized);
      if (s.counters.dayOpen) refuse(DeviceError::DayOpenRefused);
      s.counters.fiscalized = false;
      printServiceNote(c, "FISCAL MODULE DEFISCALIZED");
      break;
    case 0xF3:  // initialise a new journal card: the journal starts empty
      // The Z report finds the first document of the day by searching the journal, so emptying it
      // in the middle of a day would cut off the start of that day's range.
      if (s.counters.dayOpen) refuse(DeviceError::DayOpenRefused);
      // Clearing comes before the note, so nextDocument() finds room even if the journal was full,
      // and the note becomes the first document on the new card. lastDocument is not reset, so
      // numbering runs on.
      s.journal.clear();
      s.counters.journalCardClosed = false;
      ++s.counters.journalCard;
      printServiceNote(c, "JOURNAL CARD " + std::to_string(s.counters.journalCard) + " INITIALISED");
      break;
    case 0xF4:  // initialise the fiscal module: only before fiscalisation
      if (s.counters.fiscalized) refuse(DeviceError::AlreadyFiscalized);
      // The list and its counter have to be cleared together: a Z report takes its number from the
      // counter, and the next closure is again number 1.
      s.closures.clear();
      s.counters.closures = 0;
      s.counters.grandTotal = 0;
      printServiceNote(c, "FISCAL MODULE INITIALISED");
      break;
    // Changes no setting or counter of its own; the journalled note is the whole effect.
    default:  // 0xF6 inspection enabled
      printServiceNote(c, "INSPECTION ENABLED");
      break;
  }
  return Reply::ack();
}

// The checks run before the first assignment, so a second fiscalisation cannot overwrite the
// stored DKP. Defiscalising clears just the flag, and the old DKP stays until this command
// replaces it.
Reply fiscalization(CommandContext& c) {
  c.device.checkPassword(c.args.text(0));
  const std::string& dkp = c.args.text(1, 32);
  if (dkp.empty()) refuse(DeviceError::BadValue);
  requireNoReceipt(c.state);
  if (c.state.counters.fiscalized) refuse(DeviceError::AlreadyFiscalized);
  c.state.counters.fiscalized = true;
  c.state.counters.dkp = dkp;
  printServiceNote(c, "FISCALIZED, DKP " + dkp);
  return Reply::ack();
}

// Settings are kept as soon as they change: each settings command saves the state file (when
// there is one) after it succeeded. A refused one changes nothing and saves nothing.
template <CommandHandler Handler>
Reply kept(CommandContext& c) {
  // A refusal is thrown and passes straight through this wrapper, so persist() runs only once the
  // handler has returned.
  Reply reply = Handler(c);
  c.device.persist();
  return reply;
}

}  // namespace

// Handlers that print a service note are registered without kept, since adding the note to the
// journal already saves the state. Handlers shared by several codes, such as setText, tell them
// apart by the command byte in the frame.
void addSettingsCommands(CommandTable& t) {
  t.add(0xBE, "setVAT", {4}, kept<setVAT>);
  t.add(0x90, "setAllVats", {11, 18}, kept<setAllVats>);
  t.add(0xBD, "setParameter", {3}, kept<setParameterCommand>);
  t.add(0xD6, "setPParameter", {3}, kept<setParameterCommand>);
  t.add(0xBC, "setHeader", {3}, kept<setHeader>);
  t.add(0xC1, "setAdditionalHeader", {1}, kept<setText>);
  t.add(0xC2, "setAdditionalFooter", {1}, kept<setText>);
  t.add(0xCE, "setSuperFooter", {1}, kept<setText>);
  t.add(0xC3, "setPreline", {1}, kept<setText>);
  t.add(0xC4, "setPostline", {1}, kept<setText>);
  t.add(0xC7, "setEscapeSequence", {1}, kept<setText>);
  t.add(0xB7, "setPassword", {2}, setPassword);  // the password is never written to the state file
  t.add(0xB6, "setPrinterType", {3}, kept<setPrinterType>);
  t.add(0xBF, "setDateTime", {1}, kept<setDateTime>);
  t.add(0xB2, "setEuroExchangeRate", {1}, kept<setEuroExchangeRate>);
  t.add(0xD8, "setPRNcolumns", {1}, kept<setPRNcolumns>);
  t.add(0xB4, "setPRNBd", {1}, kept<setPRNBd>);
  t.add(0xDA, "setDeltaSI", {2}, kept<setDeltaSI>);
  t.add(0xDB, "setDispF", {4}, kept<setDispF>);
  t.add(0xF0, "initFP", {1}, serviceCommand);
  t.add(0xF1, "defiscalizationFM", {1}, serviceCommand);
  t.add(0xF3, "initELJ", {1}, serviceCommand);
  t.add(0xF4, "initFM", {1}, serviceCommand);
  t.add(0xF6, "inspectionEnabled", {1}, serviceCommand);
  t.add(0xB0, "fiscalization", {2}, fiscalization);
}

}  // namespace kasolink::sim
