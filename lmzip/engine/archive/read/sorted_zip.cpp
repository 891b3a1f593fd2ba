// Sort orders of the entry list.
#include "lmzip/engine/archive/read/sorted_zip.h"

#include <strings.h>

namespace lmzip::engine {

int packedPercent(const TZipHeaderInfo& e) {
  if (e.UncompressedSize == 0) return 0;
  const uint64_t p = (uint64_t(e.CompressedSize) * 100 + e.UncompressedSize / 2) / e.UncompressedSize;
  return p > 100 ? 100 : static_cast<int>(p);
}

int compareZipEntries(TZipSortMode mode, const TZipHeaderInfo* a, const TZipHeaderInfo* b) {
  switch (mode) {
    case TZipSortMode::ByName:
      return strcasecmp(a->FullName().c_str(), b->FullName().c_str());
    case TZipSortMode::ByFileName:
      return strcasecmp(a->Filename().c_str(), b->Filename().c_str());
    case TZipSortMode::ByDirectoryName:
      return strcasecmp(a->Directory().c_str(), b->Directory().c_str());
    case TZipSortMode::ByDate:
      return b->DosDateTime > a->DosDateTime ? 1 : -1;
    case TZipSortMode::ByCompressedSize:
      return b->CompressedSize > a->CompressedSize ? 1 : -1;
    case TZipSortMode::ByUnCompressedSize:
      return b->UncompressedSize > a->UncompressedSize ? 1 : -1;
    case TZipSortMode::ByRate:
      return packedPercent(*b) - packedPercent(*a);
    case TZipSortMode::ByNone:
      if (a->DiskNumberStart != b->DiskNumberStart) return a->DiskNumberStart < b->DiskNumberStart ? -1 : 1;
      if (a->LocalHeaderOffset != b->LocalHeaderOffset) return a->LocalHeaderOffset < b->LocalHeaderOffset ? -1 : 1;
      return 0;
  }
  return 0;
}

}  // namespace lmzip::engine
