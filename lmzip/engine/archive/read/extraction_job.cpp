// An entry's file, from its creation under a temporary name to its place (see extraction_job.h).
#include "lmzip/engine/archive/read/extraction_job.h"

#include <system_error>

namespace lmzip::engine {

std::string linkRefusalText(const std::string& where) {
  return "refused: the path goes through the symbolic link " + where +
         " (links below the target are never followed, so nothing lands outside it)";
}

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
