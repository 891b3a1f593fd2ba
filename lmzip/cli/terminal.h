// The user's terminal, for lmzip-cli's questions: passwords are read from the controlling terminal
// (/dev/tty) with echo off, whatever stdin and stdout are, and only when there is one.
#pragma once

#include <optional>
#include <string>

namespace lmzip::cli {

// Shows `prompt` on the terminal and reads one line without echoing it. Nothing when the process
// has no terminal (or it cannot be read).
std::optional<std::string> askHidden(const std::string& prompt);

}  // namespace lmzip::cli
