// The self-extractor's session: the archive appended to the running executable, its configuration
// block, and the list, test or extraction the options ask for. Problems go to stderr one line
// each, naming the executable and the entry, and are counted for the exit status.
#pragma once

#include <string>

#include "lmzip/engine/archive/lmunzip.h"
#include "lmzip/engine/archive/sfx/sfx_config.h"
#include "lmzip/stub/stub_options.h"

namespace lmzip::stub {

class SelfExtractor {
 public:
  // `self`: the path of the executable holding the archive.
  SelfExtractor(const std::string& self, const StubOptions& options);
  // Runs the session; returns the exit status (0, 1 or 2). Engine failures of the whole archive
  // (EZipError) pass through to the caller.
  int run();

 private:
  // Reads the directory and the configuration block; false (after reporting) when there is no
  // usable archive.
  bool open();
  // Checks the options against what the configuration allows; false after reporting.
  bool optionsAllowed();
  void showInformation();
  // Asks on the terminal before extracting (unless AutoExtract, -y or no terminal).
  bool confirmed(int entries, const std::string& dir);
  int list();
  int test();
  int extract();
  void fail(const std::string& name, const std::string& message);
  void error(const std::string& message);

  std::string self;
  const StubOptions& o;
  engine::TLMUnZip zip;
  engine::TSFXConfig config;
  bool hasConfig = false;
  int problems = 0;
};

}  // namespace lmzip::stub
