// The self-extractor's session (see self_extractor.h). The archive's end record lies at the end of
// the executable and its offsets count from the executable's start, so the engine reads it like
// any archive; what lies between the program's own image and the archive's first record is the
// configuration block, when there is one.
#include "lmzip/stub/self_extractor.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "lmzip/console/entry_report.h"
#include "lmzip/console/interrupt.h"
#include "lmzip/console/terminal.h"
#include "lmzip/engine/archive/sfx/executable_image.h"
#include "lmzip/engine/platform/stream.h"

namespace lmzip::stub {

using namespace lmzip::engine;

namespace {

bool isYes(const std::optional<std::string>& answer, bool byDefault) {
  if (!answer) return false;
  if (answer->empty()) return byDefault;
  const char c = (*answer)[0];
  return c == 'y' || c == 'Y';
}

}  // namespace

SelfExtractor::SelfExtractor(const std::string& selfPath, const StubOptions& options) : self(selfPath), o(options) {
  zip.DoProcessMessages = true;
  zip.OnProcessMessages = [this] {
    if (console::interrupted()) zip.CancelTheOperation();
  };
  zip.OnInCompleteZip = [](TIncompleteZipMode& mode) { mode = TIncompleteZipMode::izAssumeNotAZip; };
  zip.OnEntryError = [this](int, const std::string& name, const std::string& message) { fail(name, message); };
  zip.OnBadCRC = [this](uint32_t calc, uint32_t stored, int index) {
    fail(zip.Entry(index).FullName(), console::badCrcText(calc, stored));
  };
  zip.OnBadPassword = [this](int index, std::string& password) {
    const auto answer = console::askHidden(self + " " + zip.Entry(index).FullName() + " password: ");
    if (answer) password = *answer;
  };
}

void SelfExtractor::fail(const std::string& name, const std::string& message) {
  ++problems;
  std::fflush(stdout);
  std::fprintf(stderr, "%s: %s: %s\n", self.c_str(), name.c_str(), message.c_str());
}

void SelfExtractor::error(const std::string& message) {
  std::fflush(stdout);
  std::fprintf(stderr, "%s: %s\n", self.c_str(), message.c_str());
}

bool SelfExtractor::open() {
  uint64_t stubEnd = 0, size = 0;
  try {
    platform::TFileStream file(self, platform::TFileStream::ReadOnly);
    stubEnd = executableImageEnd(file);
    size = file.Size();
  } catch (const std::system_error& e) {
    error("cannot read the program's own file: " + e.code().message());
    return false;
  }
  if (stubEnd >= size) {
    error("no archive is attached to this self-extractor");
    return false;
  }
  zip.SetZipName(self);
  zip.KeepZipOpen = true;
  try {
    zip.ReadZip();
  } catch (const EZipError& e) {
    error(std::string("no readable archive is attached to this self-extractor (") + e.what() + ")");
    return false;
  }
  // The archive starts at its first record: the lowest local header, else the central directory.
  uint64_t archiveStart = zip.EndCentral().CentralDirOffset;
  for (int i = 0; i < zip.Count(); ++i) archiveStart = std::min(archiveStart, zip.Entry(i).LocalHeaderOffset);
  std::string problem;
  platform::TFileStream file(self, platform::TFileStream::ReadOnly);
  switch (ReadSFXConfig(file, stubEnd, archiveStart, config, problem)) {
    case SFXConfigPresence::Present:
      hasConfig = true;
      break;
    case SFXConfigPresence::None:
      break;
    case SFXConfigPresence::Damaged:
      error("the configuration block is damaged: " + problem);
      return false;
  }
  return true;
}

bool SelfExtractor::optionsAllowed() {
  if (!hasConfig) return true;
  if (!o.overwrite.empty() && !config.UserCanChangeOverwrite) {
    error("this archive does not let you change its overwrite mode (-o)");
    return false;
  }
  if (!o.patterns.empty() && !config.UserCanChooseFiles) {
    error("this archive does not let you choose the files to extract");
    return false;
  }
  return true;
}

int SelfExtractor::run() {
  if (!open() || !optionsAllowed()) return 2;
  std::printf("%s\n", config.Caption.c_str());
  if (o.action == StubOptions::Action::List) return list();
  if (o.action == StubOptions::Action::Test) return test();
  return extract();
}

void SelfExtractor::showInformation() {
  if (!config.InfoTitle.empty()) std::printf("\n%s\n", config.InfoTitle.c_str());
  if (!config.InfoText.empty()) {
    std::printf("%s%s", config.InfoTitle.empty() ? "\n" : "", config.InfoText.c_str());
    if (config.InfoText.back() != '\n') std::printf("\n");
  }
  if (!config.InfoTitle.empty() || !config.InfoText.empty()) std::printf("\n");
}

bool SelfExtractor::confirmed(int entries, const std::string& dir) {
  if (config.AutoExtract || o.yes) return true;
  std::fflush(stdout);
  const auto answer = console::askLine("Extract " + std::to_string(entries) + " entries into " + dir + "? [Y/n] ");
  // Without a terminal nobody can be asked: the extraction goes ahead, as a script expects.
  return !answer || isYes(answer, true);
}

int SelfExtractor::list() {
  uint64_t total = 0;
  for (int i = 0; i < zip.Count(); ++i) {
    const TZipHeaderInfo& e = zip.Entry(i);
    total += e.UncompressedSize;
    std::printf("%12llu  %s\n", static_cast<unsigned long long>(e.UncompressedSize), e.FullName().c_str());
  }
  std::printf("%d entries, %llu bytes\n", zip.Count(), static_cast<unsigned long long>(total));
  return 0;
}

int SelfExtractor::test() {
  const int failed =
      console::testEntries(zip, [this](const std::string& name, const std::string& problem) { fail(name, problem); });
  if (failed == 0)
    std::printf("No errors detected (%d entries)\n", zip.Count());
  else
    std::printf("%d of %d entries failed\n", failed, zip.Count());
  return failed ? 1 : 0;
}

int SelfExtractor::extract() {
  showInformation();
  const std::string dir = !o.destDir.empty() ? o.destDir : !config.DefaultPath.empty() ? config.DefaultPath : ".";
  zip.SetDestDir(dir == "." ? "" : dir);
  zip.RecreateDirs = true;
  TsfxOverwriteMode mode = config.OverwriteMode;
  if (o.overwrite == "always") mode = TsfxOverwriteMode::omAlways;
  if (o.overwrite == "never") mode = TsfxOverwriteMode::omNever;
  if (o.overwrite == "prompt") mode = TsfxOverwriteMode::omPrompt;
  zip.OverwriteMode = mode == TsfxOverwriteMode::omAlways  ? TUZOverwriteMode::Always
                      : mode == TsfxOverwriteMode::omNever ? TUZOverwriteMode::Never
                                                           : TUZOverwriteMode::Prompt;
  zip.OnPromptForOverwrite = [](bool& overwrite, int, std::string& name) {
    std::fflush(stdout);
    overwrite = isYes(console::askLine("Replace existing file " + name + "? [y/N] "), false);
  };
  if (o.patterns.empty())
    zip.DoAll = true;
  else
    zip.FilesList = o.patterns;
  zip.OnSkippingFile = [this](TSkipReason reason, const std::string& name, int, bool&) {
    fail(name, console::extractSkipText(reason));
  };
  bool refused = false;
  int chosen = 0;
  zip.OnStartUnZipInfo = [&](int numFiles, uint64_t, bool& stop) {
    chosen = numFiles;
    if (numFiles > 0 && !confirmed(numFiles, dir)) stop = refused = true;
  };
  zip.OnEndUnZip = [](int, const std::string& name) { std::printf("extracted: %s\n", name.c_str()); };
  const int count = zip.UnZip();
  if (refused) {
    std::printf("Nothing extracted\n");
    return 1;
  }
  if (chosen == 0 && !o.patterns.empty()) fail("*", "no entry matches the given patterns");
  std::printf("%d of %d entries extracted into %s\n", count, chosen, dir.c_str());
  if (!config.CmdLine.empty()) {
    std::printf("The archive names a command to run after extracting; it is not run: %s\n", config.CmdLine.c_str());
  }
  return problems || count < chosen ? 1 : 0;
}

}  // namespace lmzip::stub
