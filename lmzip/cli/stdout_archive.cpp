// lmzip-cli add - PATH...: a new archive on standard output, written front to back as it is made
// (the engine's OutputDescriptor: local headers with data descriptors, then the central
// directory), so that nothing archive-sized is kept anywhere and a pipe's reader starts at once.
// Result lines go to standard error.
#include <unistd.h>

#include <csignal>
#include <stdexcept>

#include "lmzip/cli/cli.h"

namespace lmzip::cli {

int Cli::addToStdout() {
  if (isatty(1)) throw std::runtime_error("the archive would go to a terminal: redirect or pipe standard output");
  // A reader that goes away makes the write fail (EPIPE, reported) rather than end the program
  // without a word.
  std::signal(SIGPIPE, SIG_IGN);
  zip.OutputDescriptor = 1;
  return add();
}

}  // namespace lmzip::cli
