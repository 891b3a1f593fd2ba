// lmzip-cli: lists, tests and extracts zip archives with the lmzip engine. The engine's questions
// are answered from the options (overwrite mode, password); errors go to stderr one line each,
// naming the archive and the entry. Exit status 0 / 1 / 2 as the usage text says.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>

#include "lmzip/cli/cli_options.h"
#include "lmzip/engine/archive/lmunzip.h"
#include "lmzip/engine/archive/sorted_zip.h"
#include "lmzip/engine/archive/zip_format.h"
#include "lmzip/engine/codec/methods.h"

namespace {

using namespace lmzip::engine;
using lmzip::cli::Options;

class Cli {
 public:
  explicit Cli(const Options& options) : o(options), progress(isatty(2)) {
    zip.DoProcessMessages = true;
    if (o.codePage) zip.OemCodePage = o.codePage;
    if (o.password) zip.Password = *o.password;
    // No end record means "not a zip file" here, not an empty listing.
    zip.OnInCompleteZip = [](TIncompleteZipMode& mode) { mode = TIncompleteZipMode::izAssumeNotAZip; };
    zip.OnEntryError = [this](int, const std::string& name, const std::string& message) { fail(name, message); };
    zip.OnSkippingFile = [this](TSkipReason reason, const std::string& name, int, bool&) {
      fail(name, reason == TSkipReason::BadPassword   ? "skipped: wrong or missing password"
                 : reason == TSkipReason::NoOverwrite ? "skipped: target exists and is not overwritten"
                                                      : "skipped: cannot create the target file");
    };
    zip.OnBadCRC = [this](uint32_t calc, uint32_t stored, int index) {
      char text[64];
      std::snprintf(text, sizeof text, "bad CRC %08x (should be %08x)", calc, stored);
      fail(zip.Entry(index).FullName(), text);
    };
    zip.OnTotalPercentDone = [this](int percent) {
      if (progress) std::fprintf(stderr, "\r%3d%% ", percent);
    };
  }

  int run() {
    zip.SetZipName(o.archive);
    zip.ReadZip();
    if (o.command == "list") return list();
    if (o.command == "test") return test();
    return extract();
  }

  void fail(const std::string& entry, const std::string& message) {
    ++problems;
    if (progress) std::fputs("\r", stderr);
    std::fprintf(stderr, "lmzip-cli: %s: %s: %s\n", o.archive.c_str(), entry.c_str(), message.c_str());
  }

 private:
  static std::string ratio(const TZipHeaderInfo& e) {
    const double saving = e.UncompressedSize < 1 ? 0.0 : 1.0 - double(e.CompressedSize) / double(e.UncompressedSize);
    if (saving <= 0) return " ";
    return std::to_string(static_cast<long>(std::nearbyint(saving * 100))) + "%";
  }

  static std::string attributes(const TZipHeaderInfo& e) {
    std::string a;
    if (e.Encrypted()) a += 'E';
    if (e.ExternalAttributes & 0x01) a += 'R';
    if (e.ExternalAttributes & 0x02) a += 'H';
    if (e.ExternalAttributes & 0x20) a += 'A';
    if (e.ExternalAttributes & 0x04) a += 'S';
    return a;
  }

  // Names are UTF-8: pad by characters, not bytes, so that the columns stay aligned.
  static std::string padded(std::string text, size_t width) {
    size_t chars = 0;
    for (unsigned char c : text) chars += (c & 0xC0) != 0x80;
    if (chars < width) text.append(width - chars, ' ');
    return text;
  }

  int list() {
    std::printf("%-32s %-10s %-5s %10s %5s %10s %-10s %-9s %s\n", "Filename", "date", "Time", "Size", "Ratio", "Packed",
                "Attributes", "Method", "Path");
    for (int i = 0; i < zip.Count(); ++i) {
      const TZipHeaderInfo& e = zip.Entry(i);
      const std::time_t t = zip.DateTime(i);
      std::tm tm{};
      localtime_r(&t, &tm);
      char date[16], time[8];
      std::strftime(date, sizeof date, "%m/%d/%Y", &tm);
      std::strftime(time, sizeof time, "%H:%M", &tm);
      std::printf("%s %-10s %-5s %10llu %5s %10llu %-10s %-9s %s\n", padded(e.Filename(), 32).c_str(), date, time,
                  static_cast<unsigned long long>(e.UncompressedSize), ratio(e).c_str(),
                  static_cast<unsigned long long>(e.CompressedSize), attributes(e).c_str(),
                  compressionMethodName(e.CompressionMethod), e.Directory().c_str());
    }
    const std::string comment = zip.ZipComment();
    std::printf("%d entries, %llu bytes%s%s\n", zip.Count(), static_cast<unsigned long long>(zip.ArchiveSize()),
                comment.empty() ? "" : ", comment: ", comment.c_str());
    return 0;
  }

  int test() {
    zip.KeepZipOpen = true;
    int failed = 0;
    for (int i = 0; i < zip.Count(); ++i) {
      std::string problem;
      const std::string name = zip.Entry(i).FullName();
      if (zip.TestEntry(i, problem)) {
        std::printf("OK      %s\n", name.c_str());
      } else {
        ++failed;
        std::printf("FAILED  %s: %s\n", name.c_str(), problem.c_str());
        fail(name, problem);
      }
    }
    if (failed == 0) std::printf("No errors detected in %s (%d entries)\n", o.archive.c_str(), zip.Count());
    else std::printf("%d of %d entries failed in %s\n", failed, zip.Count(), o.archive.c_str());
    return failed ? 1 : 0;
  }

  int extract() {
    zip.SetDestDir(o.destDir);
    zip.RecreateDirs = o.keepPaths;
    zip.OverwriteMode = o.overwrite == "always"  ? TUZOverwriteMode::Always
                        : o.overwrite == "newer" ? TUZOverwriteMode::ifNewer
                        : o.overwrite == "older" ? TUZOverwriteMode::ifOlder
                                                 : TUZOverwriteMode::Never;
    if (o.patterns.empty()) zip.DoAll = true;
    else zip.FilesList = o.patterns;
    int chosen = 0;
    zip.OnStartUnZipInfo = [&](int numFiles, uint64_t, bool&) { chosen = numFiles; };
    zip.OnEndUnZip = [](int, const std::string& name) { std::printf("extracted: %s\n", name.c_str()); };
    const int count = zip.UnZip();
    if (progress) std::fputs("\r     \r", stderr);
    if (chosen == 0 && !o.patterns.empty()) {
      fail("*", "no entry matches the given patterns");
    }
    std::printf("%d of %d entries extracted\n", count, chosen);
    return problems || count < chosen ? 1 : 0;
  }

  const Options& o;
  bool progress;
  TLMUnZip zip;
  int problems = 0;
};

}  // namespace

int main(int argc, char** argv) {
  Options options;
  bool help;
  std::string error;
  if (!lmzip::cli::parseOptions(argc, argv, options, help, error)) {
    std::fprintf(stderr, "lmzip-cli: %s\n%s", error.c_str(), lmzip::cli::kUsage);
    return 2;
  }
  if (help) {
    std::fputs(lmzip::cli::kUsage, stdout);
    return 0;
  }
  try {
    Cli cli(options);
    return cli.run();
  } catch (const EUserCanceled& e) {
    std::fprintf(stderr, "lmzip-cli: %s: %s\n", options.archive.c_str(), e.what());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "lmzip-cli: %s: %s\n", options.archive.c_str(), e.what());
    return 2;
  }
}
