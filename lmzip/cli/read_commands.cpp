// lmzip-cli list, test and extract.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "lmzip/cli/cli.h"
#include "lmzip/console/entry_report.h"
#include "lmzip/engine/archive/util/wildcard.h"
#include "lmzip/engine/codec/methods.h"

namespace lmzip::cli {

using namespace lmzip::engine;

namespace {

// The space saved, in whole percent: 1000 bytes packed to 250 give 1 - 0.25, shown as "75%". An
// empty entry, which would divide by zero, and one that did not shrink give a blank.
std::string ratio(const TZipHeaderInfo& e) {
  const double saving = e.UncompressedSize < 1 ? 0.0 : 1.0 - double(e.CompressedSize) / double(e.UncompressedSize);
  if (saving <= 0) return " ";
  return std::to_string(static_cast<long>(std::nearbyint(saving * 100))) + "%";
}

// One letter for each property, in the fixed order E, R, H, A, S. E comes from the entry's
// encryption, the others from the DOS bits of the external attributes.
std::string attributes(const TZipHeaderInfo& e) {
  std::string a;
  if (e.Encrypted()) a += 'E';
  if (e.ExternalAttributes & 0x01) a += 'R';
  if (e.ExternalAttributes & 0x02) a += 'H';
  if (e.ExternalAttributes & 0x20) a += 'A';
  if (e.ExternalAttributes & 0x04) a += 'S';
  return a;
}

// Names are UTF-8: pad by characters, not bytes, so that the columns stay aligned.
std::string padded(std::string text, size_t width) {
  // A UTF-8 continuation byte has the form 10xxxxxx and is not counted, so a two-byte letter takes
  // one column. Text already wider than the column is left whole, not cut.
  size_t chars = 0;
  for (unsigned char c : text) chars += (c & 0xC0) != 0x80;
  if (chars < width) text.append(width - chars, ' ');
  return text;
}

// For an AES entry the name comes from its AES data, which covers both the cipher and the
// compression inside it.
std::string methodName(const TZipHeaderInfo& e) {
  return e.IsAes() ? aesMethodName(e.Aes) : compressionMethodName(e.CompressionMethod);
}

}  // namespace

// The widths must match those in printListingRow. methodWidth is a parameter because list can
// measure all names beforehand, while readPipe prints rows as entries arrive and passes a fixed
// 16, the length of "AES-256/Deflated".
void Cli::printListingHeader(int methodWidth) const {
  std::printf("%-32s %-10s %-5s %10s %5s %10s %-10s %-*s %s\n", "Filename", "date", "Time", "Size", "Ratio", "Packed",
              "Attributes", methodWidth, "Method", "Path");
}

// The time is passed in because the callers get it differently: list from the opened archive,
// readPipe from the entry's DOS date. The file name goes through padded, as printf's own width
// counts bytes.
void Cli::printListingRow(const TZipHeaderInfo& e, std::time_t t, int methodWidth) const {
  std::tm tm{};
  localtime_r(&t, &tm);
  char date[16], time[8];
  std::strftime(date, sizeof date, "%m/%d/%Y", &tm);
  std::strftime(time, sizeof time, "%H:%M", &tm);
  std::printf("%s %-10s %-5s %10llu %5s %10llu %-10s %-*s %s\n", padded(e.Filename(), 32).c_str(), date, time,
              static_cast<unsigned long long>(e.UncompressedSize), ratio(e).c_str(),
              static_cast<unsigned long long>(e.CompressedSize), attributes(e).c_str(), methodWidth,
              methodName(e).c_str(), e.Directory().c_str());
}

// A word other than the three tested here means Never, the choice that leaves existing files
// alone.
TUZOverwriteMode Cli::overwriteMode() const {
  return o.overwrite == "always"  ? TUZOverwriteMode::Always
         : o.overwrite == "newer" ? TUZOverwriteMode::ifNewer
         : o.overwrite == "older" ? TUZOverwriteMode::ifOlder
                                  : TUZOverwriteMode::Never;
}

int Cli::list() {
  if (o.verbose) return listVerbose();
  if (o.namesOnly) {
    for (int i = 0; i < zip.Count(); ++i) std::printf("%s\n", zip.Entry(i).FullName().c_str());
    return 0;
  }
  // The Method column is as wide as the longest name it shows ("AES-256/Deflated"), so that the
  // Path column starts at one place on every line.
  size_t methodWidth = 9;
  // The names are measured in a pass of their own since the header, printed first, already needs
  // the final width.
  for (int i = 0; i < zip.Count(); ++i) methodWidth = std::max(methodWidth, methodName(zip.Entry(i)).size());
  const int mw = static_cast<int>(methodWidth);
  printListingHeader(mw);
  for (int i = 0; i < zip.Count(); ++i) printListingRow(zip.Entry(i), zip.DateTime(i), mw);
  const std::string comment = zip.ZipComment();
  std::printf("%d entries, %llu bytes%s%s\n", zip.Count(), static_cast<unsigned long long>(zip.ArchiveSize()),
              comment.empty() ? "" : ", comment: ", comment.c_str());
  return 0;
}

int Cli::test() {
  askPasswordsOnTerminal();
  zip.KeepZipOpen = true;
  // testEntries hands each failure to fail and returns their number, which alone decides the
  // summary line and the exit status.
  const int failed =
      console::testEntries(zip, [this](const std::string& name, const std::string& problem) { fail(name, problem); });
  if (failed == 0)
    std::printf("No errors detected in %s (%d entries)\n", o.archive.c_str(), zip.Count());
  else
    std::printf("%d of %d entries failed in %s\n", failed, zip.Count(), o.archive.c_str());
  return failed ? 1 : 0;
}

int Cli::extract() {
  if (o.toStdout) return extractToStdout();
  askPasswordsOnTerminal();
  zip.SetDestDir(o.destDir);
  zip.RecreateDirs = !o.junkPaths;
  zip.Threads = o.threads;
  zip.OverwriteMode = overwriteMode();
  // Without patterns everything is extracted; otherwise the engine does the matching from
  // FilesList, not Cli::chosen.
  if (o.patterns.empty())
    zip.DoAll = true;
  else
    zip.FilesList = o.patterns;
  // A skipped file is reported as a problem, not passed over silently.
  zip.OnSkippingFile = [this](TSkipReason reason, const std::string& name, int, bool&) {
    fail(name, console::extractSkipText(reason));
  };
  int chosen = 0;
  // UnZip reports through this callback how many entries it selected, so chosen has its value only
  // after UnZip returns. The callbacks must be set before that call.
  zip.OnStartUnZipInfo = [&](int numFiles, uint64_t, bool&) { chosen = numFiles; };
  zip.OnEndUnZip = [this](int, const std::string& name) { say("extracted: " + name); };
  const int count = zip.UnZip();
  clearProgress();
  // The check on the patterns keeps an empty archive, extracted whole, from being reported as a
  // failed match.
  if (chosen == 0 && !o.patterns.empty()) fail("*", "no entry matches the given patterns");
  std::printf("%d of %d entries extracted\n", count, chosen);
  // The condition covers both tests: 9 of 10 chosen entries extracted gives status 1 even if no
  // problem was recorded.
  return problems || count < chosen ? 1 : 0;
}

// Decodes the chosen entries one after another in directory order through TestEntry, with standard
// output as the sink. No summary is printed, since it would mix with the data. A failed entry is
// reported and the loop goes on with the next.
int Cli::extractToStdout() {
  askPasswordsOnTerminal();
  zip.KeepZipOpen = true;
  StdoutSink out;
  int chosenCount = 0;
  for (int i = 0; i < zip.Count(); ++i) {
    const TZipHeaderInfo& e = zip.Entry(i);
    if (e.Filename().empty()) continue;  // a directory has no data
    const std::string name = e.FullName();
    if (!chosen(name)) continue;
    ++chosenCount;
    std::string problem;
    if (!zip.TestEntry(i, problem, &out)) fail(name, problem);
  }
  // Buffered output may meet a full disk or a closed pipe only when it is flushed, so the result
  // is checked here, before the status is decided.
  if (std::fflush(stdout) != 0) fail("", "cannot write to standard output");
  if (chosenCount == 0 && !o.patterns.empty()) fail("*", "no entry matches the given patterns");
  return problems ? 1 : 0;
}

// Patterns are matched against the full name, directories included; one match is enough, and no
// patterns at all choose every entry. readPipe uses the same rule.
bool Cli::chosen(const std::string& name) const {
  return o.patterns.empty() || std::any_of(o.patterns.begin(), o.patterns.end(),
                                           [&](const std::string& p) { return wildcardMatch(p, name); });
}

}  // namespace lmzip::cli
