// What lmzip-cli and the self-extractor stub say about entries: the test of every entry, and the
// texts of a skipped entry and of a bad CRC, the same in both programs.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "lmzip/engine/archive/lmunzip.h"

namespace lmzip::console {

// Tests every entry of `zip`, printing "OK      NAME" or "FAILED  NAME: problem" on stdout and
// calling `fail` (name, problem) for each failure. Returns the number that failed.
int testEntries(engine::TLMUnZip& zip, const std::function<void(const std::string&, const std::string&)>& fail);

// One line of a test on stdout: "OK      NAME" or "FAILED  NAME: problem".
void printTestLine(const std::string& name, bool ok, const std::string& problem);

// Why an extraction skipped an entry, as one line's text.
const char* extractSkipText(engine::TSkipReason reason);

// "bad CRC 1234abcd (should be 5678ef01)"
std::string badCrcText(uint32_t calc, uint32_t stored);

}  // namespace lmzip::console
