// Runs a program on a real pseudo-terminal, as a person at a terminal would: the program's
// controlling terminal is the pty, and scripted answers are typed when their prompts appear.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace lmzip::testing {

struct TerminalRun {
  int status = -1;         // exit status, -1 when it did not end in time
  std::string transcript;  // everything the program wrote to the terminal (stdout and stderr)
};

// Runs `argv` in `cwd` on a new pty. Each (prompt, answer) pair is answered in turn: once the
// transcript since the last answer contains `prompt`, `answer` and a newline are typed.
TerminalRun runOnTerminal(const std::vector<std::string>& argv, const std::filesystem::path& cwd,
                          const std::vector<std::pair<std::string, std::string>>& answers = {});

}  // namespace lmzip::testing
