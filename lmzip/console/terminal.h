// The user's terminal, for the questions of lmzip-cli and of the self-extractor stub: answers are
// read from the controlling terminal (/dev/tty), whatever stdin and stdout are, and only when
// there is one; passwords with echo off.
#pragma once

#include <optional>
#include <string>

namespace lmzip::console {

// Shows `prompt` on the terminal and reads one line without echoing it. Nothing when the process
// has no terminal (or it cannot be read).
std::optional<std::string> askHidden(const std::string& prompt);

// Shows `prompt` on the terminal and reads one line as typed. Nothing without a terminal.
std::optional<std::string> askLine(const std::string& prompt);

}  // namespace lmzip::console
