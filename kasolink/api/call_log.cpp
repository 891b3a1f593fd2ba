// The call log (docs/kasolink.md, "Logs").
#include "api/call_log.h"

#include <atomic>
#include <charconv>
#include <cstdio>
#include <mutex>

namespace kasolink::api {
namespace {

// The mutex guards `fileName` and the writing of a line; `enabled` is atomic because
// callLogEnabled and callLogOff touch it without the lock.
struct CallLogState {
  std::mutex mutex;
  std::atomic<bool> enabled{true};
  std::string fileName = "fmlog.txt";  // relative: the host's current directory
};

CallLogState& state() {
  // Built on the first call, so the log also works for callers that run during static
  // initialisation.
  static CallLogState s;
  return s;
}

}  // namespace

std::string formatDouble(double value) {
  // %g is the default stream formatting: precision 6, the shorter of fixed and exponent form.
  char text[64];
  int n = std::snprintf(text, sizeof text, "%g", value);
  return std::string(text, n > 0 ? n : 0);
}

CallLogLine& CallLogLine::literal(std::string_view text) {
  line.append(text);
  return *this;
}

CallLogLine& CallLogLine::add(std::string_view label, int value) {
  // The longest int, -2147483648, takes 11 characters, so to_chars cannot run out of room; it
  // writes no terminator, hence the append up to `end`.
  char digits[16];
  auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  line.append(label).append(digits, end);
  return *this;
}

CallLogLine& CallLogLine::add(std::string_view label, double value) {
  line.append(label).append(formatDouble(value));
  return *this;
}

CallLogLine& CallLogLine::add(std::string_view label, std::string_view text) {
  line.append(label).append(text);
  return *this;
}

CallLogLine& CallLogLine::addChar(std::string_view label, char value) {
  line.append(label).push_back(value);
  return *this;
}

CallLogLine& CallLogLine::addSecret(std::string_view label) {
  line.append(label).append(kHiddenSecret);
  return *this;
}

bool callLogEnabled() { return state().enabled.load(std::memory_order_relaxed); }

void callLogOn(const std::string& fileName) {
  CallLogState& s = state();
  std::lock_guard<std::mutex> hold(s.mutex);
  s.fileName = fileName;
  s.enabled = true;
}

// Takes no lock, so a line already past the check in writeCallLog is still written.
void callLogOff() { state().enabled = false; }

void writeCallLog(const CallLogLine& line, bool truncate) {
  CallLogState& s = state();
  std::lock_guard<std::mutex> hold(s.mutex);
  // Tested again under the lock, since the log may have been switched off after the caller asked
  // callLogEnabled. An empty file name leaves the switch on but writes nothing.
  if (!s.enabled || s.fileName.empty()) return;
  FILE* f = std::fopen(s.fileName.c_str(), truncate ? "w" : "a");
  // A file that cannot be opened drops the line silently; the export's result does not depend on
  // the log.
  if (!f) return;
  std::fwrite(line.text().data(), 1, line.text().size(), f);
  std::fputc('\n', f);
  std::fclose(f);
}

}  // namespace kasolink::api
