// TLMUnZip, extraction side: choosing entries, target paths (never outside the target directory),
// overwrite rules, password checks, the decode pipeline, CRC and size check, dates and attributes.
// Each file is written under a temporary name and appears under its own name only after its CRC
// matched, so a failed or cancelled run never leaves a half-written file that looks complete.
// Directories and files below the target are reached through platform::TargetTree, which never
// follows a symbolic link below the target.
#include <strings.h>

#include <algorithm>
#include <system_error>

#include "lmzip/engine/archive/read/aes_key_prefetch.h"
#include "lmzip/engine/archive/read/entry_decryption.h"
#include "lmzip/engine/archive/read/entry_stages.h"
#include "lmzip/engine/archive/read/extraction_job.h"
#include "lmzip/engine/archive/lmunzip.h"
#include "lmzip/engine/archive/util/wildcard.h"
#include "lmzip/engine/archive/util/worker_pool.h"
#include "lmzip/engine/archive/format/zip_format.h"
#include "lmzip/engine/crypto/winzip_aes.h"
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

int TLMUnZip::UnZip() { return RunExtraction(false); }
int TLMUnZip::UnZipSelected() { return RunExtraction(true); }

int TLMUnZip::RunExtraction(bool selectedOnly) {
  BusyScope busyScope(*this);
  cancel = false;
  const bool keepOpen = KeepZipOpen;
  const TZipSortMode mode = sortMode;
  KeepZipOpen = true;
  int count = 0;
  auto finish = [&] {
    FilesList.clear();
    if (sortMode != mode) SetSortMode(mode);
    KeepZipOpen = keepOpen;
    if (!keepOpen) ReleaseArchive();
    if (OnUnZipComplete) OnUnZipComplete(count);
  };
  try {
    EnsureDirectory();
    if (!destDir.empty() && !platform::makeDirectories(destDir)) {
      throw EFatalUnzipError("Cannot create directory " + destDir);
    }
    if (multiMode != TMultiMode::mmNone && sortMode != TZipSortMode::ByNone) SetSortMode(TZipSortMode::ByNone);
    std::vector<std::string> patterns;
    for (std::string p : FilesList) {
      std::replace(p.begin(), p.end(), '\\', '/');
      patterns.push_back(p);
    }
    int numFiles = 0;
    totalBytes = totalDone = 0;
    for (int i = 0; i < Count(); ++i) {
      TZipHeaderInfo* e = Visible(i);
      e->ToProcess = DoAll;
      if (!e->Filename().empty() || RecreateDirs || namelessWithData(*e)) {
        if (selectedOnly) {
          if (e->Selected) {
            e->ToProcess = true;
            SetSelected(i, false);
          }
        } else {
          const std::string name = e->FullName();
          for (const auto& p : patterns) {
            if (p == "*" || wildcardMatch(p, name)) {
              e->ToProcess = true;
              break;
            }
          }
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
        throw EFatalUnzipError("Cannot open directory " + (destDir.empty() ? "." : destDir) + ": " + e.code().message());
      }
      const unsigned threads = Threads > 0 ? static_cast<unsigned>(Threads) : WorkerPool::coreCount();
      if (threads > 1 && numFiles > 1 && multiMode == TMultiMode::mmNone) {
        count = ExtractInParallel(*tree, threads);
      } else {
        for (int i = 0; i < Count(); ++i) {
          if (!Visible(i)->ToProcess) continue;
          bool retry;
          do {
            retry = false;
            count += ExtractEntry(i, *tree, retry);
          } while (retry);
          totalDone += Visible(i)->Filename().empty() ? 0 : Visible(i)->UncompressedSize;
        }
      }
    }
  } catch (...) {
    finish();
    throw;
  }
  finish();
  return count;
}

std::string TLMUnZip::TargetPath(const TZipHeaderInfo& e, std::string& relDir, bool& safe) {
  relDir.clear();
  if (RecreateDirs && !e.Directory().empty()) {
    std::string d = e.Directory();
    if (!rootDir.empty() && d.size() >= rootDir.size() && strncasecmp(d.c_str(), rootDir.c_str(), rootDir.size()) == 0) {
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

// An AES entry is encrypted by its method, whatever its flags say.
bool needsPassword(const TZipHeaderInfo& e) { return e.Encrypted() || e.IsAes(); }

// A traditionally encrypted entry that fails its CRC may have passed the one-byte password check
// with a wrong password. An AES entry whose authentication code matched had the right password
// (the code's key comes from it), so its CRC or size fault is the data's.
bool passwordInDoubt(const TZipHeaderInfo& e) { return e.Encrypted() && !e.IsAes(); }

// AE-2 entries hold no CRC (their field is 0): the authentication code checks them instead.
bool crcMatches(const TZipHeaderInfo& e, uint32_t crc) {
  return (e.IsAes() && !e.Aes.checksCrc()) || crc == e.Crc32;
}

constexpr const char* kAuthenticationFailed =
    "AES authentication code mismatch: the data is damaged or was altered (nothing kept)";

std::string linkRefusal(const std::string& where) {
  return "refused: the path goes through the symbolic link " + where +
         " (links below the target are never followed, so nothing lands outside it)";
}
}  // namespace

void TLMUnZip::ReportEntryError(int index, const std::string& name, const std::string& message) {
  if (OnEntryError) OnEntryError(index, name, message);
}

void TLMUnZip::Skip(TSkipReason reason, const std::string& name, int index) {
  bool retry = false;
  if (OnSkippingFile) OnSkippingFile(reason, name, index, retry);
}

bool TLMUnZip::LocateData(const TZipHeaderInfo& e, platform::TStream*& stream, uint64_t& dataStart) {
  const uint32_t disk = std::min(e.DiskNumberStart, kMaxDiskNumber + 1);  // beyond the set: "Cannot open"
  stream = &VolumeStream(multiMode == TMultiMode::mmNone ? 0 : static_cast<int>(disk));
  return readLocalDataStart(*stream, e.LocalHeaderOffset, dataStart);
}

bool TLMUnZip::CheckPassword(int index, const TZipHeaderInfo& e, platform::TStream& stream, uint64_t dataStart,
                             std::unique_ptr<DataCipher>& cipher) {
  for (;;) {
    cipher = openEntryCipher(e, stream, dataStart, Password, keyPrefetch ? keyPrefetch->take(index, Password) : nullptr);
    if (cipher) return true;
    if (!OnBadPassword) return false;
    std::string newPassword = Password;
    OnBadPassword(index, newPassword);
    if (newPassword == Password) return false;
    Password = newPassword;
  }
}

TLMUnZip::DecodeOutcome TLMUnZip::DecodeData(const TZipHeaderInfo& e, const CompressionMethodInfo& method,
                                             platform::TStream& stream, uint64_t dataStart, DataCipher* cipher,
                                             ByteSink* output, const DecodeHooks* hooks) {
  uint64_t compressed = e.CompressedSize;
  EncryptionFrame frame;
  if (cipher) {
    frame = encryptionFrame(e);
    dataStart += frame.header;
    compressed -= frame.header;  // the window keeps the trailer: it may lie on the next volume
  }
  stream.Seek(dataStart);
  ArchiveWindow window(
      stream, compressed,
      [this, hooks] {
        if (hooks) hooks->beforeChunk();
        else CheckCancel();
      },
      [this]() -> platform::TStream* {
        if (multiMode == TMultiMode::mmNone) return nullptr;
        platform::TStream& next = VolumeStream(archiveDisk + 1);
        next.Seek(0);
        return &next;
      });
  DecryptingSource source(window, cipher, compressed - frame.trailer);
  const uint64_t size = e.UncompressedSize;
  CheckingSink sink(output, size, [this, size, hooks](uint64_t written) {
    if (hooks) {
      hooks->progress(written);
      return;
    }
    if (OnFilePercentDone) OnFilePercentDone(size ? static_cast<int>(written * 100 / size) : 100);
    if (OnTotalPercentDone && totalBytes) OnTotalPercentDone(static_cast<int>((totalDone + written) * 100 / totalBytes));
  });
  DecodeOutcome outcome;
  outcome.status = method.decode(source, sink, {e.DataMethod(), e.Flags, e.CompressedSize, e.UncompressedSize});
  if (window.error) std::rethrow_exception(window.error);
  if (sink.error) std::rethrow_exception(sink.error);
  outcome.authentic = true;
  if (cipher && e.IsAes()) {
    // The code covers all the data, also what a decoder that stopped early left unread.
    uint8_t code[kAesCodeSize];
    const bool complete = source.finish(code, sizeof code);
    if (window.error) std::rethrow_exception(window.error);
    outcome.authentic = complete && static_cast<WinZipAes*>(cipher)->authenticate(code);
  }
  outcome.crc = sink.crc();
  outcome.written = sink.written();
  outcome.oversize = sink.oversize;
  outcome.writeFailed = sink.writeFailed;
  return outcome;
}

int TLMUnZip::ExtractEntry(int index, platform::TargetTree& tree, bool& retry, ExtractionJob* handOver) {
  const TZipHeaderInfo e = *Visible(index);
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
    if (status == platform::TargetStatus::MeetsLink) ReportEntryError(index, fullName, linkRefusal(where));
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
  platform::TStream* stream;
  uint64_t dataStart;
  if (!LocateData(e, stream, dataStart)) {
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
  if (needsPassword(e) && !CheckPassword(index, e, *stream, dataStart, cipher)) {
    Skip(TSkipReason::BadPassword, fname, index);
    return 0;
  }
  // An entry of the same name still on its way is finished first, so that the existing file is
  // judged, and replaced, in the order of the archive.
  if (awaitTarget) awaitTarget(fname);
  // An existing name is judged by itself: a symbolic link there is replaced, never followed.
  const platform::DirHandle::Entry existing = dir->entry(leaf);
  if (existing.exists) {
    bool overwrite = false;
    switch (OverwriteMode) {
      case TUZOverwriteMode::Always: overwrite = true; break;
      case TUZOverwriteMode::Never: break;
      case TUZOverwriteMode::ifNewer: overwrite = e.DosDateTime > existing.dosModified; break;
      case TUZOverwriteMode::ifOlder: overwrite = e.DosDateTime < existing.dosModified; break;
      case TUZOverwriteMode::Prompt:
        if (OnPromptForOverwrite) OnPromptForOverwrite(overwrite, index, fname);
        else if (OnAskYesNo) overwrite = OnAskYesNo("Replace existing file " + e.Filename() + "?", "File Exists Alert");
        break;
    }
    if (!overwrite) {
      Skip(TSkipReason::NoOverwrite, fname, index);
      return 0;
    }
    if (existing.directory || (existing.readOnly && !ReplaceReadOnly)) {
      Skip(TSkipReason::CantCreate, fname, index);
      return 0;
    }
  }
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
  ExtractionJob& job = handOver && workerMayDecode && multiMode == TMultiMode::mmNone ? *handOver : local;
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
  job.result = DecodeData(e, *method, *stream, dataStart, job.cipher.get(), job.out.get());
  return FinishEntry(job, retry);
}

bool TLMUnZip::ExtractionJob::dataChecksOut() const {
  return !error && !result.writeFailed && result.authentic && !result.oversize && crcMatches(e, result.crc) &&
         result.written == e.UncompressedSize;
}

bool TLMUnZip::ExtractionJob::createFile() {
  try {
    out = std::make_unique<platform::PendingFile>(dir, leaf, permissions, replacing);
    return true;
  } catch (const std::system_error&) {
    settled = Settled::NotCreated;
    return false;
  }
}

TLMUnZip::ExtractionJob::Settled TLMUnZip::ExtractionJob::settle() {
  if (!out->finish(flushToDisk)) return Settled::FlushFailed;
  if (hasModified) out->setTime(modified);
  return out->commit() ? Settled::Placed : Settled::PlaceFailed;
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
  const DecodeOutcome& r = job.result;
  platform::PendingFile* out = job.out.get();
  if (r.writeFailed) throw ECantWriteUCF("Cant write uncompressed file");
  if (!r.authentic) {
    // Altered data explains whatever else went wrong with it: reported first.
    out->discard();
    ReportEntryError(index, fullName, kAuthenticationFailed);
    return 0;
  }
  if (r.oversize) {
    ReportEntryError(index, fullName, "File is larger than uncompressed size!");
    return 0;
  }
  if (job.dataChecksOut()) {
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
  out->discard();
  if (passwordInDoubt(e)) {
    // The header check passes one wrong password in 256: ask again.
    if (OnBadPassword) {
      std::string newPassword = Password;
      OnBadPassword(index, newPassword);
      if (newPassword != Password) {
        Password = newPassword;
        retry = true;
        return 0;
      }
    }
    Skip(TSkipReason::BadPassword, fname, index);
    return 0;
  }
  // Say what differs: a wrong size with a matching CRC is no CRC error.
  if (r.written != e.UncompressedSize) ReportEntryError(index, fullName, sizeMismatch(r.written, e.UncompressedSize));
  if (!crcMatches(e, r.crc) && OnBadCRC) OnBadCRC(r.crc, e.Crc32, index);
  return 0;
}

bool TLMUnZip::TestEntry(int index, std::string& problem) {
  EnsureDirectory();
  const TZipHeaderInfo e = *Visible(index);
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
  for (;;) {
    platform::TStream* stream;
    uint64_t dataStart;
    if (!LocateData(e, stream, dataStart)) {
      problem = "local header not found";
      return false;
    }
    std::unique_ptr<DataCipher> cipher;
    if (needsPassword(e) && !CheckPassword(index, e, *stream, dataStart, cipher)) {
      problem = "wrong password";
      return false;
    }
    const DecodeOutcome r = DecodeData(e, *method, *stream, dataStart, cipher.get(), nullptr);
    if (!r.authentic) {
      problem = kAuthenticationFailed;
      return false;
    }
    if (r.oversize) {
      problem = "File is larger than uncompressed size!";
      return false;
    }
    if (crcMatches(e, r.crc) && r.written == e.UncompressedSize) return true;
    if (passwordInDoubt(e) && OnBadPassword) {
      std::string newPassword = Password;
      OnBadPassword(index, newPassword);
      if (newPassword != Password) {
        Password = newPassword;
        continue;
      }
    }
    std::string text;
    if (r.status != DecodeStatus::Ok) {
      text = decodeStatusText(r.status);
    } else if (r.written != e.UncompressedSize) {
      text = sizeMismatch(r.written, e.UncompressedSize);
    } else {
      char crc[64];
      std::snprintf(crc, sizeof crc, "bad CRC %08x (should be %08x)", r.crc, e.Crc32);
      text = crc;
    }
    problem = passwordInDoubt(e) ? "wrong password or " + text : text;
    return false;
  }
}

}  // namespace lmzip::engine
