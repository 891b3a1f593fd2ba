// lmzip-cli add - PATH...: a new archive on standard output. The archive is written as every
// archive is (so that a pipe's reader gets an ordinary archive, its sizes in the local headers),
// into a private folder of $TMPDIR (else /tmp), then copied to standard output and removed, also
// when the run fails. Result lines go to standard error.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "lmzip/cli/cli.h"

namespace lmzip::cli {

namespace {

// A folder made with mkdtemp, removed with what is in it (the one archive) when it goes.
class PrivateFolder {
 public:
  PrivateFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/lmzip-cli.XXXXXX";
    if (!mkdtemp(pattern.data())) {
      throw std::runtime_error("cannot make a temporary folder in " + pattern.substr(0, pattern.rfind('/')) + ": " +
                               std::strerror(errno));
    }
    path = pattern;
  }
  ~PrivateFolder() {
    unlink(archive().c_str());
    rmdir(path.c_str());
  }
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;
  std::string archive() const { return path + "/stdout.zip"; }

 private:
  std::string path;
};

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
  zip.SetZipName(folder.archive());
  const int status = add();
  if (access(folder.archive().c_str(), F_OK) != 0) {
    // Nothing was added (the problems are reported): an empty pipe, as zip leaves it.
    fail("", "nothing to write");
    return 1;
  }
  if (!copyToStdout(folder.archive())) {
    fail("", std::string("cannot write the archive to standard output: ") + std::strerror(errno));
    return 2;
  }
  return status;
}

}  // namespace lmzip::cli
