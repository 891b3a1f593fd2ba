// Entry reports shared by lmzip-cli and the self-extractor stub (see entry_report.h).
#include "lmzip/console/entry_report.h"

#include <cstdio>

namespace lmzip::console {

using namespace lmzip::engine;

// Prints test results and builds the message texts for skipped entries and bad CRCs. testEntries
// carries on after a failure, printing each result before it hands the failure to the caller's
// callback.
void printTestLine(const std::string& name, bool ok, const std::string& problem) {
  if (ok)
    std::printf("OK      %s\n", name.c_str());
  else  // an entry without a name is named by its problem
    std::printf("FAILED  %s\n", (name.empty() ? problem : name + ": " + problem).c_str());
}

int testEntries(TLMUnZip& zip, const std::function<void(const std::string&, const std::string&)>& fail) {
  int failed = 0;
  for (int i = 0; i < zip.Count(); ++i) {
    // Declared inside the loop so that one entry's message cannot carry over to the next.
    std::string problem;
    const std::string name = zip.Entry(i).FullName();
    const bool ok = zip.TestEntry(i, problem);
    printTestLine(name, ok, problem);
    if (!ok) {
      ++failed;
      fail(name, problem);
    }
  }
  return failed;
}

const char* extractSkipText(TSkipReason reason) {
  // Every reason other than these two reads as a failure to create the target.
  return reason == TSkipReason::BadPassword   ? "skipped: wrong or missing password"
         : reason == TSkipReason::NoOverwrite ? "skipped: target exists and is not overwritten"
                                              : "skipped: cannot create the target file";
}

std::string badCrcText(uint32_t calc, uint32_t stored) {
  // The longest text is 37 characters, since each CRC is padded to eight hex digits: 0x1a2b prints
  // as 00001a2b.
  char text[64];
  std::snprintf(text, sizeof text, "bad CRC %08x (should be %08x)", calc, stored);
  return text;
}

}  // namespace lmzip::console
