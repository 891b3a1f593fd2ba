// An entry's file, from its creation under a temporary name to its place (see extraction_job.h).
#include "lmzip/engine/archive/read/extraction_job.h"

#include <system_error>

namespace lmzip::engine {

bool ExtractionJob::dataChecksOut() const {
  return !error && !result.writeFailed && judgeEntry(e, result) == EntryVerdict::Intact;
}

bool ExtractionJob::createFile() {
  try {
    out = std::make_unique<platform::PendingFile>(dir, leaf, permissions, replacing);
    return true;
  } catch (const std::system_error&) {
    settled = Settled::NotCreated;
    return false;
  }
}

ExtractionJob::Settled ExtractionJob::settle() {
  if (!out->finish(flushToDisk)) return Settled::FlushFailed;
  if (hasModified) out->setTime(modified);
  return out->commit() ? Settled::Placed : Settled::PlaceFailed;
}

}  // namespace lmzip::engine
