// The gateway's messages on standard error, one line each. Under systemd (JOURNAL_STREAM set) each
// line starts with its syslog priority, "<3>" .. "<7>", which the journal takes as the level.
#pragma once

#include <string>

namespace kasolink::gateway {

enum class Level { Error = 3, Warning = 4, Notice = 5, Info = 6 };

void logLine(Level level, const std::string& message);

}  // namespace kasolink::gateway
