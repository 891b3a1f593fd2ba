// TLMZip: settings, operations and the write run as one pipeline (see lmzip.h):
// expand -> plan -> write entries -> central directory -> commit.
#include "lmzip/engine/archive/lmzip.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <system_error>

#include "lmzip/engine/archive/format/zip_format.h"
#include "lmzip/engine/archive/util/worker_pool.h"
#include "lmzip/engine/archive/write/chunked_deflate.h"
#include "lmzip/engine/archive/write/entry_carry.h"
#include "lmzip/engine/archive/write/lmzip_run.h"
#include "lmzip/engine/platform/files.h"
#include "lmzip/engine/platform/source_files.h"
#include "lmzip/engine/platform/system_random.h"

namespace lmzip::engine {

TLMZip::TLMZip() { RandomBytes = platform::systemRandomBytes; }
TLMZip::~TLMZip() = default;

void TLMZip::SetStorePaths(bool value) {
  storePaths = value;
  if (!value) storeVolumes = relativePaths = false;
}

void TLMZip::SetRelativePaths(bool value) {
  relativePaths = value;
  if (value) storePaths = Recurse = true;
}

void TLMZip::SetStoreVolumes(bool value) {
  storeVolumes = value;
  if (value) storePaths = true;
}

int TLMZip::Zip() {
  if (FilesList.empty() || ZipName().find_first_not_of(" \t") == std::string::npos) return 0;
  const int count = RunWrite(false);
  if (OnZipComplete) OnZipComplete(count);
  return count;
}

int TLMZip::DeleteEntries() {
  if (ZipName().find_first_not_of(" \t") == std::string::npos) return 0;
  if (SelectedCount() > 0) FilesList.clear();
  return RunWrite(true);
}

int TLMZip::RunWrite(bool deleting, const SFXRequest* sfx) {
  BusyScope busyScope(*this);
  ClearCancel();
  const bool keepOpen = KeepZipOpen;
  const TZipSortMode mode = SortMode();
  KeepZipOpen = true;
  SetSortMode(TZipSortMode::ByNone);
  auto finish = [&] {
    if (SortMode() != mode) SetSortMode(mode);
    KeepZipOpen = keepOpen;
    if (!keepOpen) ReleaseArchive();
    FilesList.clear();
  };
  Run run(*this);
  run.deleting = deleting;
  run.sfx = sfx;
  // Deleting and making a self-extractor work on the existing archive: no new set of volumes.
  run.multiVolume = MultiZipInfo.MultiMode != TMultiMode::mmNone && !deleting && !sfx;
  try {
    if (run.multiVolume) run.checkMultiVolumeRun();
    run.readExistingArchive();
    if (!deleting) run.expand();
    run.makePlan();
    if (sfx) {
      // Every entry is carried into the executable; the archive itself is not touched.
      run.writeEntries();
      run.writeCentralDirectory();
      CheckCancel();  // the last moment a cancel leaves no executable
      run.commitSFX();
    } else if (run.plan.changes()) {
      if (!deleting && run.plan.filesToWrite > 0 && OnStartZipInfo) {
        bool stop = false;
        OnStartZipInfo(run.plan.filesToWrite, run.totalBytes, EndCentral(), stop);
        if (stop) throw EUserCanceled("User canceled Zip operation");
      }
      run.writeEntries();
      const TEndCentral end = run.writeCentralDirectory();
      CheckCancel();  // the last moment a cancel leaves the archive as it was
      run.commit(end);
    } else {
      run.dispose();  // the archive already holds them as they are: nothing to write
    }
  } catch (...) {
    run.out.reset();  // removes the temporary file; the archive was not touched
    finish();
    throw;
  }
  finish();
  return run.count;
}

// ---------------------------------------------------------------------------------------------
// Stages

void TLMZip::Run::readExistingArchive() {
  if (streaming()) {  // always a new archive
    z.ClearZip();
    return;
  }
  archiveInfo = platform::fileInfo(z.ZipName(), true);
  archiveExists = archiveInfo.kind == platform::FileKind::Regular;
  if (archiveInfo.kind == platform::FileKind::Directory || archiveInfo.kind == platform::FileKind::Other) {
    throw EZipError(z.ZipName() + " is not a file");
  }
  if (!archiveExists) {
    z.ClearZip();
    return;
  }
  // A file without an end record is no archive to add to: refusing it keeps its bytes, where an
  // empty directory would have the run replace the file. A handler of OnInCompleteZip may still
  // ask for the rebuild from local headers.
  auto userHandler = z.OnInCompleteZip;
  z.OnInCompleteZip = [&userHandler](TIncompleteZipMode& m) {
    if (userHandler) userHandler(m);
    if (m == TIncompleteZipMode::izAssumeMulti) m = TIncompleteZipMode::izAssumeNotAZip;
  };
  try {
    z.EnsureDirectory();
    const bool noEndRecord = z.Count() == 0 && archiveInfo.size > 0 && z.EndCentral().ZipCommentOffset == 0;
    if (noEndRecord) z.ReadZip();  // read before without a handler: read again, now it is refused
  } catch (...) {
    z.OnInCompleteZip = userHandler;
    throw;
  }
  z.OnInCompleteZip = userHandler;
  if (z.MultiMode() != TMultiMode::mmNone) {
    throw EZipError("Changing a multi-volume archive is not supported yet: " + z.ZipName());
  }
  old = z.PhysicalEntries();
}

void TLMZip::Run::expand() {
  FileListSettings s;
  s.rootDir = z.RootDir();
  s.recurse = z.Recurse;
  s.addDirEntries = z.AddDirEntriesOnRecurse;
  s.followLinks = !z.StoreSymlinks;
  s.names = {z.storePaths, z.relativePaths, z.RootDir()};
  s.excludeList = z.ExcludeList;
  std::set<std::string> existing;
  if (z.ZipAction == TZipAction::zaFreshen) {
    for (int i = 0; old && i < old->Count(); ++i) existing.insert(old->Items(i)->FullName());
    s.onlyIfInArchive = [&existing](const std::string& name) { return existing.count(name) > 0; };
  }
  s.archive = archiveInfo;
  s.checkCancel = [this] { z.CheckCancel(); };
  s.noSuchFile = [this](const std::string& path) {
    if (z.OnNoSuchFile) z.OnNoSuchFile(path);
  };
  s.skipped = [this](TSkipReason reason, const std::string& path) {
    bool retry = false;
    if (z.OnSkippingFile) z.OnSkippingFile(reason, path, -1, retry);
  };
  sources = expandFilesList(z.FilesList, s, totalBytes);
}

void TLMZip::Run::makePlan() {
  static const TSortedZip kNoEntries(TZipSortMode::ByNone, dupError, false);
  const TSortedZip& entries = old ? *old : kNoEntries;
  if (deleting) {
    plan = planDeleting(entries, z.FilesList, [this](const std::string& name) {
      bool skip = false;
      if (z.OnDeleteEntry) z.OnDeleteEntry(name, skip);
      return skip;
    });
    count = plan.deletions;
    return;
  }
  plan = planAdding(entries, sources, z.ZipAction, [this](TUpdateAction action, int entry) {
    if (z.OnUpdate) z.OnUpdate(action, entry);
  });
  totalBytes = plan.bytesToWrite;
  if (z.Dispose) {
    for (int j : plan.keptSources) {
      if (sources[j].kind != SourceKind::Directory) disposals.push_back(sources[j].path);
    }
  }
}

void TLMZip::Run::openOutput() {
  // The output is written beside the file it becomes (a self-extractor beside the executable), so
  // that the commit is a rename within one file system: no copy, and no archive-sized file in a
  // /tmp that may live in memory. A changed archive goes to TempPath when that names a folder,
  // and to the system's temporary folder only when its own folder takes no new file (the commit
  // then writes the archive over in place).
  const bool inTempPath = archiveExists && !sfx && !z.TempPath.empty() && platform::isDirectory(z.TempPath);
  const std::string target = sfx ? sfx->target : platform::resolveExistingFile(z.ZipName());
  const std::string folder = inTempPath ? z.TempPath : platform::parentPath(target);
  if (streaming()) {
    out = std::make_unique<ArchiveOutput>(z.OutputDescriptor);
    return;
  }
  try {
    try {
      out = multiVolume ? openVolumes(folder) : std::make_unique<ArchiveOutput>(folder);
    } catch (const std::system_error& e) {
      if (!archiveExists || sfx || inTempPath || !platform::folderRefusesFiles(e.code().value())) throw;
      out = std::make_unique<ArchiveOutput>(platform::temporaryDirectory(""));
    }
  } catch (const std::system_error& e) {
    throw EZipError(std::string(e.what()));
  }
}

void TLMZip::Run::writeEntries() {
  openOutput();
  written = std::make_unique<TSortedZip>(TZipSortMode::ByNone, dupError, true);
  if (sfx) writeSFXPrefix();
  const unsigned threads = z.Threads > 0 ? static_cast<unsigned>(z.Threads) : WorkerPool::coreCount();
  // Traditional encryption stays on this thread: its CRC pass reads each file twice in turn.
  const bool traditional = !z.Password.empty() && !aesStrength();
  // Front to back, one entry at a time: workers would hold entries' data until their turn.
  if (threads > 1 && !traditional && plan.filesToWrite > 1 && !streaming()) {
    writeEntriesInParallel(threads);
    return;
  }
  // One entry at a time, but the chunks of a large one on workers.
  std::unique_ptr<WorkerPool> chunkWorkers;
  std::optional<ChunkPoolScope> chunkScope;
  const bool largeFile = std::any_of(sources.begin(), sources.end(),
                                     [](const SourceFile& s) { return s.info.size >= kChunkedDeflateFrom; });
  if (threads > 1 && largeFile) {
    chunkWorkers = std::make_unique<WorkerPool>(threads);
    chunkScope.emplace(chunkPool, *chunkWorkers);
  }
  for (const PlanStep& step : plan.steps) {
    switch (step.kind) {
      case PlanStep::Kind::Carry:
        carry(*old->Items(step.entry));
        break;
      case PlanStep::Kind::Replace:
        if (add(step.source))
          ++count;
        else
          carry(*old->Items(step.entry));  // the file could not be read: the entry stays
        break;
      case PlanStep::Kind::Add:
        if (add(step.source)) ++count;
        break;
      case PlanStep::Kind::Delete:
        break;
    }
  }
}

TEndCentral TLMZip::Run::writeCentralDirectory() {
  TEndCentral end;
  if (archiveExists) {
    // The archive comment travels with the end record.
    const std::string comment = z.ZipComment();
    if (!comment.empty()) end.SetZipComment(comment);
  }
  // Each record lies whole in one volume; the directory starts where its first record does.
  const uint64_t start = out->Position();
  out->KeepTogether(1);
  end.CentralDirDisk = out->Disk();
  end.CentralDirOffset = out->VolumeOffset();
  uint32_t lastDisk = end.CentralDirDisk;
  uint64_t entriesThisDisk = 0;
  for (int i = 0; i < written->Count(); ++i) {
    TZipHeaderInfo& e = *written->Items(i);
    std::string raw;
    if (const TZipHeaderInfo* from = carriedFrom[static_cast<size_t>(i)]) {
      raw = carriedCentralRecord(z.ArchiveStream(), *from, z.EndCentral().PrefixLength, e.LocalHeaderOffset,
                                 e.FileComment());
    }
    if (raw.empty()) {
      // An entry rebuilt from its local header alone: its record is written from its values. An
      // AES entry needs its 0x9901 field there too, or no reader could decrypt it any more.
      if (carriedFrom[static_cast<size_t>(i)] && e.IsAes() && e.Aes.status == AesFieldStatus::Ok) {
        e.SetCentralExtra(aesExtraBlock(e.Aes.version, e.Aes.keyStrength(), e.Aes.method));
      }
      platform::TMemoryStream record;
      e.WriteCentralRecord(record);
      raw.assign(record.Bytes().begin(), record.Bytes().end());
    }
    uint32_t disk = 0;
    writeWhole(raw, &disk, &e.CentralRecordOffset);
    entriesThisDisk = disk == lastDisk ? entriesThisDisk + 1 : 1;
    lastDisk = disk;
    if (multiVolume) directoryCopy += raw;
  }
  end.CentralDirSize = out->Position() - start;
  end.TotalEntries = static_cast<uint64_t>(written->Count());
  // The end record (with the Zip64 end record and locator when the counts need them) goes whole
  // into the last volume; EntriesThisDisk counts the central records in that volume.
  for (;;) {
    end.ThisDisk = out->Disk();
    end.EntriesThisDisk = end.ThisDisk == lastDisk ? entriesThisDisk : 0;
    platform::TMemoryStream record;
    end.WriteEndRecord(record, out->VolumeOffset());
    const std::string bytes(record.Bytes().begin(), record.Bytes().end());
    out->KeepTogether(bytes.size());
    if (out->Disk() != end.ThisDisk) continue;  // moved on to a new volume: its numbers change
    writeWhole(bytes);
    if (multiVolume) {
      platform::TMemoryStream copy;  // the copy's own Zip64 locator points into the copy
      TEndCentral inCopy = end;
      inCopy.WriteEndRecord(copy, directoryCopy.size());
      directoryCopy.append(copy.Bytes().begin(), copy.Bytes().end());
    }
    break;
  }
  out->Flush();
  checkOutput();
  return end;
}

void TLMZip::Run::commit(const TEndCentral& end) {
  if (multiVolume) {
    commitVolumes(end);
    return;
  }
  if (streaming()) {  // written out already (writeCentralDirectory flushed it)
    out.reset();
    z.ClearZip();
    dispose();
    return;
  }
  const std::string target = archiveExists ? platform::resolveExistingFile(z.ZipName()) : z.ZipName();
  try {
    out->MoveTo(target, platform::filePermissionsOr(target));
  } catch (const std::system_error& e) {
    const std::string text = "Could not copy from " + out->Path() + " -> " + target;
    if (z.OnMessage) z.OnMessage(text, "Error");
    throw EZipError(text + " (" + e.what() + ")");
  }
  out.reset();
  z.InstallDirectory(std::move(written), end);
  dispose();
}

void TLMZip::Run::dispose() {
  for (const auto& path : disposals) {
    bool skip = false;
    if (z.OnDisposeFile) z.OnDisposeFile(path, skip);
    if (!skip) platform::removeFile(path);
  }
}

void TLMZip::Run::checkOutput() {
  if (out->Error() != 0) {
    throw ENotEnoughRoom("Not enough room to write archive (" + std::string(std::strerror(out->Error())) + ")");
  }
}

}  // namespace lmzip::engine
