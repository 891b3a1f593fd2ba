// lmzip-cli's session: the component's setup shared by every command, problem and progress lines.
#include "lmzip/cli/cli.h"

#include <unistd.h>

#include <cstdio>

#include "lmzip/console/entry_report.h"
#include "lmzip/console/terminal.h"
#include "lmzip/engine/platform/source_files.h"

namespace lmzip::cli {

using namespace lmzip::engine;

// With -p the data goes to stdout and nothing but problems to stderr: no progress line.
Cli::Cli(const Options& options) : o(options), progress(isatty(2) && !options.toStdout) {
  zip.DoProcessMessages = true;
  zip.OnProcessMessages = [this] {
    if (console::interrupted()) zip.CancelTheOperation();
  };
  // -O decides; without it the legacy names' code page is detected (the locale's OEM code page
  // when the detector is unsure).
  if (o.codePage)
    zip.OemCodePage = o.codePage;
  else
    zip.DetectCodePage = true;
  if (o.password) zip.Password = *o.password;
  // No end record means "not a zip file" here, not an empty listing.
  zip.OnInCompleteZip = [](TIncompleteZipMode& mode) { mode = TIncompleteZipMode::izAssumeNotAZip; };
  zip.OnEntryError = [this](int, const std::string& name, const std::string& message) { fail(name, message); };
  zip.OnBadCRC = [this](uint32_t calc, uint32_t stored, int index) {
    fail(zip.Entry(index).FullName(), console::badCrcText(calc, stored));
  };
  zip.OnTotalPercentDone = [this](int percent) { showProgress(percent); };
  // The engine's warnings (a fault it mended, such as offsets that do not count a prefix); its
  // other messages reach this program as errors or entry reports too.
  zip.OnMessage = [this](const std::string& text, const std::string& caption) {
    if (caption == kWarningCaption) warn(text);
  };
}

int Cli::run() {
  zip.SetZipName(o.archive);
  if (o.command == "add") return o.archive == "-" ? addToStdout() : add();
  if (o.command == "sfx") return sfx();
  if (o.archive == "-") return readPipe();
  zip.ReadZip();
  if (o.command == "list") return list();
  if (o.command == "test") return test();
  if (o.command == "delete") return remove();
  return extract();
}

void Cli::fail(const std::string& name, const std::string& message) {
  ++problems;
  clearProgress();
  // An entry without a name is named by its message.
  if (name.empty())
    std::fprintf(stderr, "lmzip-cli: %s: %s\n", o.archive.c_str(), message.c_str());
  else
    std::fprintf(stderr, "lmzip-cli: %s: %s: %s\n", o.archive.c_str(), name.c_str(), message.c_str());
}

void Cli::warn(const std::string& message) {
  clearProgress();
  std::fprintf(stderr, "lmzip-cli: %s: warning: %s\n", o.archive.c_str(), message.c_str());
}

void Cli::say(const std::string& line) {
  clearProgress();
  std::fprintf(report(), "%s\n", line.c_str());
}

FILE* Cli::report() const { return o.archive == "-" && o.command == "add" ? stderr : stdout; }

void Cli::showProgress(int percent) {
  if (!progress || percent == lastPercent) return;
  lastPercent = percent;
  std::fprintf(stderr, "\r%3d%% ", percent);
}

void Cli::clearProgress() {
  if (!progress || lastPercent < 0) return;
  std::fputs("\r     \r", stderr);
  lastPercent = -1;
}

void Cli::askPasswordsOnTerminal() {
  if (o.password) return;
  zip.OnBadPassword = [this](int index, std::string& password) {
    clearProgress();
    const auto answer = console::askHidden(o.archive + " " + zip.Entry(index).FullName() + " password: ");
    if (answer) password = *answer;
  };
}

}  // namespace lmzip::cli
