// TLMUnZip, extraction side: choosing entries, target paths (never outside the target directory),
// overwrite rules, and what an entry's result means for the events; the entry's data itself goes
// through EntryExtractor (locate, password, decode, judge) and ExtractionJob (its file).
// Each file is written under a temporary name and appears under its own name only after its CRC
// matched, so a failed or cancelled run never leaves a half-written file that looks complete.
// Directories and files below the target are reached through platform::TargetTree, which never
// follows a symbolic link below the target.
#include <strings.h>

#include <algorithm>
#include <system_error>

#include "lmzip/engine/archive/format/zip_format.h"
#include "lmzip/engine/archive/lmunzip.h"
#include "lmzip/engine/archive/read/entry_decryption.h"
#include "lmzip/engine/archive/read/extraction_job.h"
#include "lmzip/engine/archive/util/wildcard.h"
#include "lmzip/engine/archive/util/worker_pool.h"
#include "lmzip/engine/platform/attributes.h"
#include "lmzip/engine/platform/dos_time.h"
#include "lmzip/engine/platform/files.h"
#include "lmzip/engine/platform/target_tree.h"

namespace lmzip::engine {

namespace {
// An entry with data but no name has nowhere to go: it is reported and skipped, where an entry
// with neither (an empty directory entry) is passed over.
bool namelessWithData(const TZipHeaderInfo& e) {
  return e.FullName().empty() && (e.CompressedSize > 0 || e.UncompressedSize > 0);
}
std::string namelessSkipped(int index) { return "entry " + std::to_string(index + 1) + " has no name: skipped"; }
}  // namespace

std::vector<std::string> TLMUnZip::ChosenPatterns() const {
  std::vector<std::string> patterns;
  for (std::string p : FilesList) {
    std::replace(p.begin(), p.end(), '\\', '/');
    patterns.push_back(p);
  }
  return patterns;
}

bool TLMUnZip::matchesAny(const std::vector<std::string>& patterns, const std::string& name) {
  return std::any_of(patterns.begin(), patterns.end(),
                     [&](const std::string& p) { return p == "*" || wildcardMatch(p, name); });
}

int TLMUnZip::UnZip() { return RunExtraction(false); }
int TLMUnZip::UnZipSelected() { return RunExtraction(true); }

int TLMUnZip::RunExtraction(bool selectedOnly) {
  BusyScope busyScope(*this);
  cancel = false;
  const bool keepOpen = KeepZipOpen;
  const TZipSortMode mode = SortMode();
  KeepZipOpen = true;
  int count = 0;
  auto finish = [&] {
    FilesList.clear();
    if (SortMode() != mode) SetSortMode(mode);
    KeepZipOpen = keepOpen;
    if (!keepOpen) ReleaseArchive();
    if (OnUnZipComplete) OnUnZipComplete(count);
  };
  try {
    EnsureDirectory();
    if (!destDir.empty() && !platform::makeDirectories(destDir)) {
      throw EFatalUnzipError("Cannot create directory " + destDir);
    }
    if (MultiMode() != TMultiMode::mmNone && SortMode() != TZipSortMode::ByNone) SetSortMode(TZipSortMode::ByNone);
    const std::vector<std::string> patterns = ChosenPatterns();
    int numFiles = 0;
    totalBytes = totalDone = 0;
    for (int i = 0; i < Count(); ++i) {
      TZipHeaderInfo* e = &directory.visible(i);
      e->ToProcess = DoAll;
      if (!e->Filename().empty() || RecreateDirs || namelessWithData(*e)) {
        if (selectedOnly) {
          if (e->Selected) {
            e->ToProcess = true;
            SetSelected(i, false);
          }
        } else {
          if (matchesAny(patterns, e->FullName())) e->ToProcess = true;
        }
      }
      if (e->ToProcess) {
        ++numFiles;
        if (!e->Filename().empty()) totalBytes += e->UncompressedSize;
      }
    }
    bool stop = false;
    if (OnStartUnZipInfo) OnStartUnZipInfo(numFiles, totalBytes, stop);
    if (!stop && numFiles > 0) {
      std::unique_ptr<platform::TargetTree> tree;
      try {
        tree = std::make_unique<platform::TargetTree>(destDir.empty() ? "." : destDir);
      } catch (const std::system_error& e) {
        throw EFatalUnzipError("Cannot open directory " + (destDir.empty() ? "." : destDir) + ": " +
                               e.code().message());
      }
      const unsigned threads = Threads > 0 ? static_cast<unsigned>(Threads) : WorkerPool::coreCount();
      if (threads > 1 && numFiles > 1 && MultiMode() == TMultiMode::mmNone) {
        count = ExtractInParallel(*tree, threads);
      } else {
        for (int i = 0; i < Count(); ++i) {
          if (!directory.visible(i).ToProcess) continue;
          bool retry;
          do {
            retry = false;
            count += ExtractEntry(i, *tree, retry);
          } while (retry);
          totalDone += directory.visible(i).Filename().empty() ? 0 : directory.visible(i).UncompressedSize;
        }
      }
      publishNewFolders(*tree);
    }
  } catch (...) {
    finish();
    throw;
  }
  finish();
  return count;
}

void TLMUnZip::publishNewFolders(platform::TargetTree& tree) {
  const std::string failed = tree.publish();
  if (!failed.empty()) {
    throw EFatalUnzipError("A folder of the archive could not take its name (it was made meanwhile): " + failed);
  }
}

std::string TLMUnZip::TargetPath(const TZipHeaderInfo& e, std::string& relDir, bool& safe) {
  relDir.clear();
  if (RecreateDirs && !e.Directory().empty()) {
    std::string d = e.Directory();
    if (!rootDir.empty() && d.size() >= rootDir.size() &&
        strncasecmp(d.c_str(), rootDir.c_str(), rootDir.size()) == 0) {
      d = d.substr(rootDir.size());
    }
    relDir = platform::sanitizeRelativeDir(d);
  }
  const std::string& name = e.Filename();
  safe = name != "." && name != ".." && name.find('\0') == std::string::npos &&
         e.Directory().find('\0') == std::string::npos;
  return platform::joinPath(destDir, relDir + name);
}

namespace {
std::string sizeMismatch(uint64_t written, uint64_t expected) {
  return "size " + std::to_string(written) + " (should be " + std::to_string(expected) + ")";
}

constexpr const char* kAuthenticationFailed = kAuthenticationFailedText;

}  // namespace

void TLMUnZip::ReportEntryError(int index, const std::string& name, const std::string& message) {
  if (OnEntryError) OnEntryError(index, name, message);
}

void TLMUnZip::Skip(TSkipReason reason, const std::string& name, int index) {
  bool retry = false;
  if (OnSkippingFile) OnSkippingFile(reason, name, index, retry);
}

EntryExtractor TLMUnZip::Extractor() { return EntryExtractor(directory, Password, OnBadPassword, keyPrefetch); }

EntryExtractor::Hooks TLMUnZip::ProgressHooks(uint64_t size) {
  return {[this] { CheckCancel(); },
          [this, size](uint64_t written) {
            if (OnFilePercentDone) OnFilePercentDone(size ? static_cast<int>(written * 100 / size) : 100);
            if (OnTotalPercentDone && totalBytes) {
              OnTotalPercentDone(static_cast<int>((totalDone + written) * 100 / totalBytes));
            }
          }};
}

int TLMUnZip::ExtractEntry(int index, platform::TargetTree& tree, bool& retry, ExtractionJob* handOver) {
  const TZipHeaderInfo e = directory.visible(index);
  const std::string fullName = e.FullName();
  bool safe;
  std::string relDir;
  if (namelessWithData(e)) {
    ReportEntryError(index, fullName, namelessSkipped(index));
    return 0;
  }
  const std::string target = TargetPath(e, relDir, safe);
  if (!safe) {
    ReportEntryError(index, fullName, "unsafe name refused");
    return 0;
  }
  // The entry's directory below the target, created when missing; a symbolic link on the way is
  // reported and the entry refused.
  const platform::DirHandle* dir = nullptr;
  auto openDirectory = [&] {
    std::string where;
    const platform::TargetStatus status = tree.directory(relDir, dir, where);
    if (status == platform::TargetStatus::MeetsLink) ReportEntryError(index, fullName, linkRefusalText(where));
    return status;
  };
  if (e.Filename().empty()) {  // a directory entry
    if (RecreateDirs) {
      const platform::TargetStatus status = openDirectory();
      if (status == platform::TargetStatus::MeetsLink) return 0;
      if (status != platform::TargetStatus::Ok) {
        ReportEntryError(index, fullName, "cannot create the directory inside the target");
        return 0;
      }
      if (RetainAttributes && e.Host() == kHostUnix) dir->applyAttributes(e.ExternalAttributes, true);
    }
    return 1;
  }
  EntryExtractor extractor = Extractor();
  platform::TStream* stream;
  uint64_t dataStart;
  if (!extractor.locate(e, stream, dataStart)) {
    ReportEntryError(index, fullName, "local header not found");
    return 0;
  }
  if (const std::string problem = aesEntryProblem(e); !problem.empty()) {
    ReportEntryError(index, fullName, problem);
    return 0;
  }
  std::string fname = target;
  bool skip = false;
  if (OnStartUnZip) OnStartUnZip(index, fname, skip);
  if (skip) return 0;
  std::string leaf = e.Filename();
  platform::DirHandle chosen;
  if (fname == target) {
    const platform::TargetStatus status = openDirectory();
    if (status == platform::TargetStatus::MeetsLink) return 0;
    if (status != platform::TargetStatus::Ok) {
      Skip(TSkipReason::CantCreate, fname, index);
      return 0;
    }
  } else {
    // The handler chose another place: its folder is taken as it is, like the target folder.
    const std::string parent = platform::parentPath(fname);
    if (platform::makeDirectories(parent)) chosen = platform::DirHandle::open(parent);
    if (!chosen.valid()) {
      Skip(TSkipReason::CantCreate, fname, index);
      return 0;
    }
    dir = &chosen;
    leaf = fname.substr(fname.find_last_of('/') + 1);
  }
  std::unique_ptr<DataCipher> cipher;
  if (needsPassword(e) && !(cipher = extractor.openCipher(index, e, *stream, dataStart))) {
    Skip(TSkipReason::BadPassword, fname, index);
    return 0;
  }
  // An entry of the same name still on its way is finished first, so that the existing file is
  // judged, and replaced, in the order of the archive.
  if (awaitTarget) awaitTarget(fname);
  // An existing name is judged by itself: a symbolic link there is replaced, never followed.
  const platform::DirHandle::Entry existing = dir == &chosen ? dir->entry(leaf) : tree.entry(*dir, relDir, leaf);
  if (existing.exists && !MayReplace(e, existing, index, fname)) return 0;
  const CompressionMethodInfo* method = findCompressionMethod(e.DataMethod());
  if (!method) {
    const std::string text = unsupportedMethodText(e.DataMethod());
    if (OnMessage) OnMessage(text, "Zip Error");
    ReportEntryError(index, fullName, text);
    return 0;
  }
  ExtractionJob local;
  // An AES entry whose password fits goes to a worker with its cipher: its code, checked at the
  // end, decides. A traditionally encrypted one stays here: a wrong password that passed the
  // one-byte header check shows only in the CRC, and the entry is then asked for again.
  const bool workerMayDecode = !cipher || e.IsAes();
  ExtractionJob& job = handOver && workerMayDecode && MultiMode() == TMultiMode::mmNone ? *handOver : local;
  job.index = index;
  job.e = e;
  job.fname = fname;
  job.method = method;
  job.dataStart = dataStart;
  job.cipher = std::move(cipher);
  job.dir = *dir;
  job.leaf = leaf;
  job.permissions = RetainAttributes
                        ? platform::permissionsFromAttributes(e.ExternalAttributes, e.Host() == kHostUnix, false)
                        : platform::defaultFilePermissions();
  job.replacing = existing.exists;
  // Converted here: local time (mktime) is best read by one thread.
  job.hasModified = platform::dosToTime(platform::NormalizeDosDateTime(e.DosDateTime), job.modified);
  job.flushToDisk = FlushFilesOnClose;
  if (&job != &local) return -1;  // file created and decoded by a worker, finished by FinishEntry
  if (!job.createFile()) {
    Skip(TSkipReason::CantCreate, fname, index);
    return 0;
  }
  job.result = extractor.decode(e, *method, *stream, dataStart, job.cipher.get(), job.out.get(),
                                ProgressHooks(e.UncompressedSize));
  return FinishEntry(job, retry);
}

bool TLMUnZip::MayReplace(const TZipHeaderInfo& e, const platform::DirHandle::Entry& existing, int index,
                          std::string& fname) {
  bool overwrite = false;
  switch (OverwriteMode) {
    case TUZOverwriteMode::Always:
      overwrite = true;
      break;
    case TUZOverwriteMode::Never:
      break;
    case TUZOverwriteMode::ifNewer:
      overwrite = e.DosDateTime > existing.dosModified;
      break;
    case TUZOverwriteMode::ifOlder:
      overwrite = e.DosDateTime < existing.dosModified;
      break;
    case TUZOverwriteMode::Prompt:
      FinishEntriesBefore();
      if (OnPromptForOverwrite)
        OnPromptForOverwrite(overwrite, index, fname);
      else if (OnAskYesNo)
        overwrite = OnAskYesNo("Replace existing file " + e.Filename() + "?", "File Exists Alert");
      break;
  }
  if (!overwrite) {
    Skip(TSkipReason::NoOverwrite, fname, index);
    return false;
  }
  if (existing.directory || (existing.readOnly && !ReplaceReadOnly)) {
    Skip(TSkipReason::CantCreate, fname, index);
    return false;
  }
  return true;
}

int TLMUnZip::FinishEntry(ExtractionJob& job, bool& retry) {
  if (job.error) std::rethrow_exception(job.error);
  const TZipHeaderInfo& e = job.e;
  const int index = job.index;
  const std::string fullName = e.FullName();
  const std::string& fname = job.fname;
  if (job.settled == ExtractionJob::Settled::NotCreated) {  // by the worker
    Skip(TSkipReason::CantCreate, fname, index);
    return 0;
  }
  const EntryOutcome& r = job.result;
  platform::PendingFile* out = job.out.get();
  if (r.writeFailed) throw ECantWriteUCF("Cant write uncompressed file");
  switch (judgeEntry(e, r)) {
    case EntryVerdict::NotAuthentic:
      out->discard();
      ReportEntryError(index, fullName, kAuthenticationFailed);
      return 0;
    case EntryVerdict::Oversize:
      ReportEntryError(index, fullName, "File is larger than uncompressed size!");
      return 0;
    case EntryVerdict::Intact: {
      // A worker may have put the file in place already.
      const ExtractionJob::Settled settled = job.settled == ExtractionJob::Settled::No ? job.settle() : job.settled;
      if (settled == ExtractionJob::Settled::FlushFailed) throw ECantWriteUCF("Cant write uncompressed file");
      if (settled == ExtractionJob::Settled::PlaceFailed) {
        Skip(TSkipReason::CantCreate, fname, index);
        return 0;
      }
      if (OnEndUnZip) OnEndUnZip(index, fname);
      return 1;
    }
    case EntryVerdict::PasswordInDoubt:
      out->discard();
      // The header check passes one wrong password in 256: ask again, and the entry starts over.
      if (Extractor().askAgain(index)) {
        retry = true;
        return 0;
      }
      Skip(TSkipReason::BadPassword, fname, index);
      return 0;
    case EntryVerdict::Damaged:
      out->discard();
      // Say what differs: a wrong size with a matching CRC is no CRC error.
      if (r.written != e.UncompressedSize)
        ReportEntryError(index, fullName, sizeMismatch(r.written, e.UncompressedSize));
      if (!crcMatches(e, r.crc) && OnBadCRC) OnBadCRC(r.crc, e.Crc32, index);
      return 0;
  }
  return 0;
}

bool TLMUnZip::TestEntry(int index, std::string& problem, ByteSink* output) {
  EnsureDirectory();
  const TZipHeaderInfo e = directory.visible(index);
  problem.clear();
  if (namelessWithData(e)) {
    problem = namelessSkipped(index);
    return false;
  }
  if (e.Filename().empty()) return true;
  problem = aesEntryProblem(e);
  if (!problem.empty()) return false;
  const CompressionMethodInfo* method = findCompressionMethod(e.DataMethod());
  if (!method) {
    problem = unsupportedMethodText(e.DataMethod());
    return false;
  }
  EntryExtractor extractor = Extractor();
  for (;;) {
    platform::TStream* stream;
    uint64_t dataStart;
    if (!extractor.locate(e, stream, dataStart)) {
      problem = "local header not found";
      return false;
    }
    std::unique_ptr<DataCipher> cipher;
    if (needsPassword(e) && !(cipher = extractor.openCipher(index, e, *stream, dataStart))) {
      problem = "wrong password";
      return false;
    }
    const EntryOutcome r =
        extractor.decode(e, *method, *stream, dataStart, cipher.get(), output, ProgressHooks(e.UncompressedSize));
    if (r.writeFailed) {
      problem = "Cant write uncompressed data";
      return false;
    }
    const EntryVerdict verdict = judgeEntry(e, r);
    // Decoded again with a new password, unless the bytes already went to the caller's sink.
    if (verdict == EntryVerdict::PasswordInDoubt && !output && extractor.askAgain(index)) continue;
    problem = entryProblemText(e, r, verdict);
    return verdict == EntryVerdict::Intact;
  }
}

}  // namespace lmzip::engine
