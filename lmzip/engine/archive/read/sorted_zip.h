// TSortedZip: the entry list of an archive directory, ordered by one of the TZipSortMode modes.
#pragma once

#include "lmzip/engine/archive/format/zip_header.h"
#include "lmzip/engine/archive/util/object_list.h"

namespace lmzip::engine {

enum class TZipSortMode {
  ByName,
  ByFileName,
  ByDirectoryName,
  ByDate,
  ByCompressedSize,
  ByUnCompressedSize,
  ByRate,
  ByNone
};

// Compares two entries for a sort mode. Text comparisons ignore ASCII case. ByDate, the two size
// modes and ByRate order descending or by difference and never report equality, as the listing
// expects; ByNone orders by disk, then local header offset.
int compareZipEntries(TZipSortMode mode, const TZipHeaderInfo* a, const TZipHeaderInfo* b);

// Packed percentage of an entry: round(compressed * 100 / uncompressed), at most 100, 0 when empty.
int packedPercent(const TZipHeaderInfo& entry);

class TSortedZip : public TSortedObjectList<TZipHeaderInfo> {
 public:
  TSortedZip(TZipSortMode mode, TDuplicates duplicates, bool ownsObjects)
      : TSortedObjectList<TZipHeaderInfo>(
            [mode](const TZipHeaderInfo* a, const TZipHeaderInfo* b) { return compareZipEntries(mode, a, b); },
            duplicates, ownsObjects),
        mode(mode) {}
  TZipSortMode SortMode() const { return mode; }

 private:
  TZipSortMode mode;
};

}  // namespace lmzip::engine
