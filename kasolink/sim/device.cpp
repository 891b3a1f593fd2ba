// Command dispatch, clock, documents and the state file of the simulated device.
#include "sim/device.h"

#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>

#include "sim/command_table.h"
#include "sim/host_clock.h"
#include "sim/state_file.h"

namespace kasolink::sim {

namespace {

// Times are seconds that already stand for local time, so they are split up as UTC; applying a
// time zone here would shift them twice. The buffer must hold the whole result, as strftime leaves
// its contents undefined otherwise.
std::string formatTime(int64_t time, const char* format) {
  const struct tm parts = utcParts(time);
  char text[64];
  strftime(text, sizeof text, format, &parts);
  return text;
}
}  // namespace

// The separator is a real zero byte inside the string, so rows must be handled by size and not as
// C strings. For example, record({"VAT", "A"}) gives six bytes: VAT, 00, A, LF.
std::string record(std::initializer_list<std::string> fields) {
  std::string row;
  bool first = true;
  for (const auto& f : fields) {
    if (!first) row += '\0';
    row += f;
    first = false;
  }
  row += '\n';
  return row;
}

// Without a clock the host's local time is used, so now() can call it unchecked. The sink may stay
// empty, which print() tests for.
Device::Device(PaperSink sink, Clock clock)
    : sink(std::move(sink)), clock(clock ? std::move(clock) : Clock(hostLocalTime)) {}

bool Device::acceptsFieldCount(uint8_t command, size_t count) {
  const CommandSpec* spec = CommandTable::instance().find(command);
  if (!spec) return true;  // unknown commands are refused after the frame, whatever their fields
  for (size_t n : spec->fieldCounts) {
    if (n == count) return true;
  }
  return false;
}

Reply Device::handle(const Frame& frame) {
  const CommandSpec* spec = CommandTable::instance().find(frame.command);
  if (!spec) return Reply::nak(DeviceError::UnknownCommand);
  if (!acceptsFieldCount(frame.command, frame.fields.size())) {
    return Reply::nak(DeviceError::WrongFieldCount);
  }
  // The mutex is not recursive. Handlers run with it held and must not call save(), inspect() or
  // handle(), which would lock it again.
  std::lock_guard<std::mutex> hold(mutex);
  CommandContext context{*this, st, frame, FieldReader(frame.fields)};
  try {
    // A refusal becomes a Nak, but nothing is rolled back, so a handler has to finish its checks
    // before it changes the state.
    return spec->handler(context);
  } catch (const DeviceRefusal& refusal) {
    return Reply::nak(refusal.code);
  }
}

void Device::completeUpload(const UploadHandler& handler, const std::string& data) {
  std::lock_guard<std::mutex> hold(mutex);
  try {
    handler(*this, data);
  } catch (const DeviceRefusal&) {
    // The data was already acknowledged block by block; a refused upload changes nothing.
  }
}

int64_t Device::now() const { return clock() + st.counters.clockOffset; }

std::string Device::dateText(int64_t time) { return formatTime(time, "%d.%m.%Y"); }
std::string Device::dateTimeText(int64_t time) { return formatTime(time, "%d.%m.%Y %H:%M:%S"); }

int64_t Device::parseDateTime(const std::string& text, bool endOfDay) {
  int day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0, used = 0;
  // %n stores how many characters were read and does not count in n, so n is 3 for a date, 5 with
  // minutes and 6 with seconds; 4 is an hour without minutes. Comparing used with the length
  // rejects trailing text: "01.02.2024x" gives 10 against 11.
  const int n = sscanf(text.c_str(), "%2d.%2d.%4d%n %2d:%2d%n:%2d%n", &day, &month, &year, &used, &hour, &minute, &used,
                       &second, &used);
  if (n < 3 || n == 4 || static_cast<size_t>(used) != text.size() || day < 1 || day > 31 || month < 1 || month > 12 ||
      year < 1970 || year > 2099 || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
    refuse(DeviceError::BadValue);
  }
  struct tm parts {};
  parts.tm_mday = day;
  parts.tm_mon = month - 1;
  parts.tm_year = year - 1900;
  parts.tm_hour = hour;
  parts.tm_min = minute;
  parts.tm_sec = second;
  const int64_t t = utcSeconds(parts);
  // 86399 is 24 * 3600 - 1, the step from midnight to the day's last second. A text that gives a
  // time is not moved.
  return n == 3 && endOfDay ? t + 86399 : t;
}

void Device::checkPassword(const std::string& password) const {
  if (!st.password.empty() && password != st.password) refuse(DeviceError::WrongPassword);
}

void Device::print(const std::string& paperText) {
  if (sink) sink(cp1250ToUtf8(paperText) + "\n");
}

void Device::printHeader(Paper& paper) const {
  for (const auto& [row, text] : st.settings.headers) paper.center(text);
  if (!st.settings.additionalHeader.empty()) paper.center(st.settings.additionalHeader);
}

// Changes nothing in the device, so two calls without addDocument() between them return the same
// number.
Document Device::nextDocument(char type) const {
  if (st.journal.size() >= kMaxJournalDocuments) refuse(DeviceError::StorageFull);
  Document doc;
  doc.number = st.counters.lastDocument + 1;
  doc.type = type;
  doc.time = now();
  doc.day = st.counters.closures + 1;
  return doc;
}

// The document is in the journal before the save, so the state file includes it. The returned
// reference points into the journal and must not be kept across changes to it.
Document& Device::addDocument(Document doc) {
  st.counters.lastDocument = doc.number;
  st.journal.push_back(std::move(doc));
  print(st.journal.back().paper);
  persist();
  return st.journal.back();
}

// Calls saveLocked() because the lock is already held. A failed save is reported but does not undo
// the change in memory or turn the reply into a refusal.
void Device::persist() {
  if (statePath.empty()) return;
  std::string error;
  if (!saveLocked(error)) fprintf(stderr, "kasolink-sim: cannot save state: %s\n", error.c_str());
}

bool Device::loadStateFile(const std::string& path, std::string& error) {
  std::lock_guard<std::mutex> hold(mutex);
  statePath = path;
  std::ifstream in(path, std::ios::binary);
  if (!in) return true;  // no file yet: start fresh, create it on the first save
  std::ostringstream text;
  text << in.rdbuf();
  // Parsed into a separate object, so a damaged file leaves the running state untouched.
  DeviceState loaded;
  if (!parseState(text.str(), loaded, error)) {
    error = path + ": " + error;
    return false;
  }
  st = std::move(loaded);
  return true;
}

bool Device::save(std::string& error) {
  std::lock_guard<std::mutex> hold(mutex);
  return saveLocked(error);
}

bool Device::saveLocked(std::string& error) {
  if (statePath.empty()) return true;
  if (!writeFileAtomically(statePath, serializeState(st), error)) {
    error = statePath + ": " + error;
    return false;
  }
  return true;
}

}  // namespace kasolink::sim
