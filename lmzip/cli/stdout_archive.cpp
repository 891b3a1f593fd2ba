// lmzip-cli add - PATH...: a new archive on standard output. The archive is written as every
// archive is (so that a pipe's reader gets an ordinary archive, its sizes in the local headers),
// into a private folder of $TMPDIR (else /tmp), then copied to standard output and removed, also
// when the run fails. Result lines go to standard error.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

#include "lmzip/cli/cli.h"
#include "lmzip/cli/private_folder.h"

namespace lmzip::cli {

namespace {

// Copies the file to stdout; false when a read or a write fails.
bool copyToStdout(const std::string& path) {
  FILE* in = std::fopen(path.c_str(), "rb");
  if (!in) return false;
  char buf[1 << 16];
  size_t n;
  bool ok = true;
  while (ok && (n = std::fread(buf, 1, sizeof buf, in)) > 0) ok = std::fwrite(buf, 1, n, stdout) == n;
  ok = ok && !std::ferror(in) && std::fflush(stdout) == 0;
  std::fclose(in);
  return ok;
}

}  // namespace

int Cli::addToStdout() {
  if (isatty(1)) throw std::runtime_error("the archive would go to a terminal: redirect or pipe standard output");
  // A reader that goes away makes the copy fail (EPIPE) rather than end the program, which would
  // leave the temporary archive behind.
  std::signal(SIGPIPE, SIG_IGN);
  PrivateFolder folder;
  const std::string archive = folder.file("stdout.zip");
  zip.SetZipName(archive);
  const int status = add();
  if (access(archive.c_str(), F_OK) != 0) {
    // Nothing was added (the problems are reported): an empty pipe, as zip leaves it.
    fail("", "nothing to write");
    return 1;
  }
  if (!copyToStdout(archive)) {
    fail("", std::string("cannot write the archive to standard output: ") + std::strerror(errno));
    return 2;
  }
  return status;
}

}  // namespace lmzip::cli
