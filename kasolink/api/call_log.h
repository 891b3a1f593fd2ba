// The call log: one line per export call, built from the export's name literal and its
// label/value pieces. The file is opened for each line (append; truncate for the open exports)
// and closed again, under a lock of its own so that concurrent exports never mix inside a line.
#pragma once

#include <string>
#include <string_view>

namespace kasolink::api {

// Stands in for every password, PIN or access code.
inline constexpr const char* kHiddenSecret = "*****";

// One call-log line under construction. Literals are written exactly as given, blanks included:
// a name literal usually ends in a blank ("payment "), labels look like "device " or ", row ".
class CallLogLine {
 public:
  explicit CallLogLine(std::string_view nameLiteral) : line(nameLiteral) {}

  CallLogLine& literal(std::string_view text);
  CallLogLine& add(std::string_view label, int value);
  // A double in the default stream formatting: 6 significant digits, 10.5, 20, 1.23457e+06.
  CallLogLine& add(std::string_view label, double value);
  CallLogLine& add(std::string_view label, std::string_view text);
  CallLogLine& add(std::string_view label, const char* text) { return add(label, std::string_view(text)); }
  CallLogLine& addChar(std::string_view label, char value);
  // The label followed by "*****", whatever the secret.
  CallLogLine& addSecret(std::string_view label);

  const std::string& text() const { return line; }

 private:
  std::string line;
};

// The call-log switch (on when the library is loaded).
bool callLogEnabled();
void callLogOn(const std::string& fileName);
void callLogOff();

// Writes the line and a line break. `truncate` empties the file first (the open exports).
void writeCallLog(const CallLogLine& line, bool truncate = false);

// The default stream formatting of a double, as used in log lines.
std::string formatDouble(double value);

}  // namespace kasolink::api
