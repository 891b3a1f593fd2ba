// TLMUnZip::UnZipStream: extraction of an archive read front to back from a pipe. The same rules
// as UnZip (lmunzip_extract.cpp) for where a file goes and whether it may replace one; its data
// comes from StreamReader, each file under a temporary name until its descriptor's CRC and sizes
// matched.
#include <system_error>

#include "lmzip/engine/archive/lmunzip.h"
#include "lmzip/engine/archive/read/extraction_job.h"
#include "lmzip/engine/archive/read/stream_reader.h"
#include "lmzip/engine/platform/attributes.h"
#include "lmzip/engine/platform/dos_time.h"
#include "lmzip/engine/platform/files.h"

namespace lmzip::engine {

namespace {
constexpr int kNoIndex = -1;  // events of a streamed archive: it has no directory to index
}

int TLMUnZip::UnZipStream(ByteSource& input, const StreamPassword& askPassword) {
  BusyScope busyScope(*this);
  cancel = false;
  const std::vector<std::string> patterns = ChosenPatterns();
  FilesList.clear();
  const std::string root = destDir.empty() ? "." : destDir;
  if (!destDir.empty() && !platform::makeDirectories(destDir))
    throw EFatalUnzipError("Cannot create directory " + destDir);
  std::unique_ptr<platform::TargetTree> tree;
  try {
    tree = std::make_unique<platform::TargetTree>(root);
  } catch (const std::system_error& e) {
    throw EFatalUnzipError("Cannot open directory " + root + ": " + e.code().message());
  }
  StreamReader reader(input, OemCodePage);
  reader.beforeChunk = [this] { CheckCancel(); };
  int count = 0;
  TZipHeaderInfo e;
  while (reader.next(e)) {
    CheckCancel();
    const std::string fullName = e.FullName();
    // Every entry's data is read through, chosen or not: the next header lies behind it.
    const auto pass = [&] { reader.skipData(e, Password, askPassword); };
    if (!(DoAll || matchesAny(patterns, fullName)) || (e.Filename().empty() && !RecreateDirs)) {
      pass();
      continue;
    }
    bool safe;
    std::string relDir;
    std::string target = TargetPath(e, relDir, safe);
    if (!safe || fullName.empty()) {
      ReportEntryError(kNoIndex, fullName, fullName.empty() ? "entry without a name: skipped" : "unsafe name refused");
      pass();
      continue;
    }
    const platform::DirHandle* dir = nullptr;
    std::string where;
    const platform::TargetStatus status = tree->directory(relDir, dir, where);
    if (status != platform::TargetStatus::Ok) {
      if (status == platform::TargetStatus::MeetsLink)
        ReportEntryError(kNoIndex, fullName, linkRefusalText(where));
      else
        Skip(TSkipReason::CantCreate, target, kNoIndex);
      pass();
      continue;
    }
    if (e.Filename().empty()) {  // a directory entry
      pass();
      ++count;
      continue;
    }
    const platform::DirHandle::Entry existing = tree->entry(*dir, relDir, e.Filename());
    if (existing.exists && !MayReplace(e, existing, kNoIndex, target)) {
      pass();
      continue;
    }
    ExtractionJob job;
    job.dir = *dir;
    job.leaf = e.Filename();
    job.fname = target;
    job.permissions = platform::defaultFilePermissions();  // a local header holds no attributes
    job.replacing = existing.exists;
    job.hasModified = platform::dosToTime(platform::NormalizeDosDateTime(e.DosDateTime), job.modified);
    job.flushToDisk = FlushFilesOnClose;
    if (!job.createFile()) {
      Skip(TSkipReason::CantCreate, target, kNoIndex);
      pass();
      continue;
    }
    const StreamReader::Result r = reader.readData(e, job.out.get(), Password, askPassword);
    if (r.writeFailed) throw ECantWriteUCF("Cant write uncompressed file");
    if (!r.ok) {
      job.out->discard();
      ReportEntryError(kNoIndex, fullName, r.problem);
      continue;
    }
    const ExtractionJob::Settled settled = job.settle();
    if (settled == ExtractionJob::Settled::FlushFailed) throw ECantWriteUCF("Cant write uncompressed file");
    if (settled == ExtractionJob::Settled::PlaceFailed) {
      Skip(TSkipReason::CantCreate, target, kNoIndex);
      continue;
    }
    if (OnEndUnZip) OnEndUnZip(kNoIndex, target);
    ++count;
  }
  publishNewFolders(*tree);
  if (OnUnZipComplete) OnUnZipComplete(count);
  return count;
}

uint64_t TLMUnZip::ReadStream(
    ByteSource& input, const std::function<bool(const TZipHeaderInfo& e)>& decode, ByteSink* output,
    const std::function<void(const TZipHeaderInfo& e, bool ok, const std::string& problem)>& visit,
    const StreamPassword& askPassword) {
  BusyScope busyScope(*this);
  cancel = false;
  StreamReader reader(input, OemCodePage);
  reader.beforeChunk = [this] { CheckCancel(); };
  TZipHeaderInfo e;
  while (reader.next(e)) {
    CheckCancel();
    StreamReader::Result r;
    r.ok = true;
    if (decode(e))
      r = reader.readData(e, output, Password, askPassword);
    else
      reader.skipData(e, Password, askPassword);
    if (r.writeFailed) throw ECantWriteUCF("Cant write uncompressed data");
    visit(e, r.ok, r.problem);
  }
  return reader.position();
}

}  // namespace lmzip::engine
