// lmzip-cli's session: one zip component driven by the parsed options. The engine's questions are
// answered from the options and the terminal (password); problems go to stderr one line each,
// naming the archive and the entry or file, and are counted for the exit status; a progress line
// is shown on stderr while it is a terminal.
#pragma once

#include <cstdio>
#include <ctime>
#include <string>

#include "lmzip/cli/cli_options.h"
#include "lmzip/console/interrupt.h"
#include "lmzip/engine/archive/lmzip.h"

namespace lmzip::cli {

// Standard output as the sink of the decoded data (extract -p).
class StdoutSink : public engine::ByteSink {
 public:
  bool write(const uint8_t* data, size_t size) override { return std::fwrite(data, 1, size, stdout) == size; }
};

class Cli {
 public:
  explicit Cli(const Options& options);
  // Runs the command; returns the exit status (exceptions of the engine pass through).
  int run();

 private:
  int list();
  int listVerbose();  // verbose_listing.cpp
  int test();
  int extract();
  int extractToStdout();
  int readPipe();  // list, test, extract with the archive -: pipe_commands.cpp
  // The terminal's question for a password of an entry read from a pipe; none with -P.
  engine::TLMUnZip::StreamPassword pipePassword();
  // The listing's title line and an entry's line, its Method column `methodWidth` wide.
  void printListingHeader(int methodWidth) const;
  void printListingRow(const engine::TZipHeaderInfo& e, std::time_t modified, int methodWidth) const;
  engine::TUZOverwriteMode overwriteMode() const;  // of -o
  // Whether the PATTERNs (none: every entry) choose the stored name.
  bool chosen(const std::string& name) const;
  int add();
  int addToStdout();  // add - PATH...: stdout_archive.cpp
  int remove();
  int sfx();

  // Reports a problem with one entry or file.
  void fail(const std::string& name, const std::string& message);
  // Reports what the engine mended and went on with; not counted as a problem.
  void warn(const std::string& message);
  // Prints a line of results on report() (clearing the progress line first).
  void say(const std::string& line);
  // Where result lines go: stdout, or stderr when the archive itself goes to stdout.
  FILE* report() const;
  void showProgress(int percent);
  void clearProgress();
  // For extract and test without -P: ask on the terminal when an entry needs a password.
  void askPasswordsOnTerminal();
  // The paths of `add` as FilesList items; the path "-" becomes `stdinCopy`.
  std::vector<std::string> addItems(const std::string& stdinCopy) const;

  const Options& o;
  engine::TLMZip zip;
  bool progress;
  int lastPercent = -1;
  int problems = 0;
};

}  // namespace lmzip::cli
