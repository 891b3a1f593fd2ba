// lmzip-cli's session: one zip component driven by the parsed options. The engine's questions are
// answered from the options and the terminal (password); problems go to stderr one line each,
// naming the archive and the entry or file, and are counted for the exit status; a progress line
// is shown on stderr while it is a terminal.
#pragma once

#include <string>

#include "lmzip/cli/cli_options.h"
#include "lmzip/console/interrupt.h"
#include "lmzip/engine/archive/lmzip.h"

namespace lmzip::cli {

class Cli {
 public:
  explicit Cli(const Options& options);
  // Runs the command; returns the exit status (exceptions of the engine pass through).
  int run();

 private:
  int list();
  int test();
  int extract();
  int add();
  int remove();
  int sfx();

  // Reports a problem with one entry or file.
  void fail(const std::string& name, const std::string& message);
  // Reports what the engine mended and went on with; not counted as a problem.
  void warn(const std::string& message);
  // Prints a line of results on stdout (clearing the progress line first).
  void say(const std::string& line);
  void showProgress(int percent);
  void clearProgress();
  // For extract and test without -P: ask on the terminal when an entry needs a password.
  void askPasswordsOnTerminal();
  // The paths of `add` as FilesList items.
  std::vector<std::string> addItems() const;

  const Options& o;
  engine::TLMZip zip;
  bool progress;
  int lastPercent = -1;
  int problems = 0;
};

}  // namespace lmzip::cli
