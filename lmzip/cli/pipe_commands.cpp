// lmzip-cli list -, test -, extract -: an archive read from standard input front to back, through
// its local headers (engine StreamReader), never copied anywhere first. A listing's sizes come
// from the data descriptors of streamed entries, so listing reads through the data too. Names
// that are neither UTF-8 nor carry a Unicode path are read in the -O code page, else the locale's
// OEM code page: telling code pages apart needs all the names, which a pipe gives only at its end.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <stdexcept>

#include "lmzip/cli/cli.h"
#include "lmzip/console/entry_report.h"
#include "lmzip/console/terminal.h"

namespace lmzip::cli {

using namespace lmzip::engine;

namespace {

// Standard input as the archive's bytes.
class StdinSource : public ByteSource {
 public:
  ptrdiff_t read(uint8_t* buf, size_t max) override {
    for (;;) {
      const ssize_t n = ::read(0, buf, max);
      if (n >= 0 || errno != EINTR) return n;
    }
  }
};

}  // namespace

TLMUnZip::StreamPassword Cli::pipePassword() {
  if (o.password) return nullptr;
  return [this](const TZipHeaderInfo& e, std::string& password) {
    clearProgress();
    const auto answer = console::askHidden("- " + e.FullName() + " password: ");
    if (!answer || *answer == password) return false;
    password = *answer;
    return true;
  };
}

int Cli::readPipe() {
  if (o.command != "list" && o.command != "test" && o.command != "extract") {
    throw std::runtime_error(o.command + " changes an archive file: it needs the archive's name, not -");
  }
  if (isatty(0))
    throw std::runtime_error("the archive would come from a terminal: pipe or redirect it to standard input");
  if (o.command == "list" && o.verbose) {
    throw std::runtime_error(
        "list -v shows the central directory, which a pipe gives only at its end: list "
        "without -v, or from a file");
  }
  StdinSource input;
  if (o.command == "extract" && !o.toStdout) {
    zip.SetDestDir(o.destDir);
    zip.RecreateDirs = !o.junkPaths;
    zip.OverwriteMode = overwriteMode();
    zip.DoAll = o.patterns.empty();
    zip.FilesList = o.patterns;
    zip.OnSkippingFile = [this](TSkipReason reason, const std::string& name, int, bool&) {
      fail(name, console::extractSkipText(reason));
    };
    zip.OnEndUnZip = [this](int, const std::string& name) { say("extracted: " + name); };
    const int count = zip.UnZipStream(input, pipePassword());
    std::printf("%d entries extracted\n", count);
    return problems ? 1 : 0;
  }
  // list, test and extract -p: every entry read in turn, decoded where its data is wanted (a
  // listing needs only the sizes).
  const bool listing = o.command == "list";
  const auto decode = [&](const TZipHeaderInfo& e) {
    return o.command == "test" || (o.command == "extract" && !e.Filename().empty() && chosen(e.FullName()));
  };
  if (listing && !o.namesOnly) printListingHeader(16);
  StdoutSink out;
  int count = 0, failed = 0, chosenCount = 0;
  const auto visit = [&](const TZipHeaderInfo& e, bool ok, const std::string& problem) {
    ++count;
    const std::string name = e.FullName();
    const bool wanted = decode(e);
    chosenCount += wanted;
    if (listing) {
      if (o.namesOnly) {
        std::printf("%s\n", name.c_str());
      } else {
        std::time_t t = 0;
        dosToTime(NormalizeDosDateTime(e.DosDateTime), t);
        printListingRow(e, t, 16);
      }
    } else if (o.command == "test") {
      console::printTestLine(name, ok, problem);
    }
    if (!ok && wanted) {
      ++failed;
      fail(name, problem);
    }
  };
  const uint64_t size = zip.ReadStream(input, decode, o.toStdout ? &out : nullptr, visit, pipePassword());
  if (listing && !o.namesOnly) std::printf("%d entries, %llu bytes\n", count, static_cast<unsigned long long>(size));
  if (o.command == "test") {
    if (failed == 0)
      std::printf("No errors detected in - (%d entries)\n", count);
    else
      std::printf("%d of %d entries failed in -\n", failed, count);
  }
  if (o.toStdout) {
    if (std::fflush(stdout) != 0) fail("", "cannot write to standard output");
    if (chosenCount == 0 && !o.patterns.empty()) fail("*", "no entry matches the given patterns");
  }
  return problems ? 1 : 0;
}

}  // namespace lmzip::cli
