// The plan of a write run: what becomes of each entry of the existing archive and of each file to
// add, decided before a byte is written. Entries keep their physical order; a replaced entry's
// file takes its place; new files follow in list order.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "lmzip/engine/archive/lmzip.h"
#include "lmzip/engine/archive/read/sorted_zip.h"
#include "lmzip/engine/archive/write/file_list.h"

namespace lmzip::engine {

struct PlanStep {
  enum class Kind {
    Carry,    // copy the entry as stored
    Replace,  // write the file in the entry's place (the entry stays if the file cannot be read)
    Add,      // write the file as a new entry
    Delete,   // leave the entry out
  };
  Kind kind;
  int entry = -1;   // index in the old directory (physical order)
  int source = -1;  // index in the files to add
};

struct WritePlan {
  std::vector<PlanStep> steps;
  std::vector<int> keptSources;  // files whose entries stayed as they were (Dispose deletes them too)
  int filesToWrite = 0;          // Replace and Add steps
  uint64_t bytesToWrite = 0;     // their sizes
  int deletions = 0;
  bool changes() const { return filesToWrite > 0 || deletions > 0; }
};

// Adding: an entry whose stored name (case-sensitive: these are file names) is that of a file is
// replaced when `action` is zaReplace or the file is newer than the entry (by DOS date-time);
// otherwise it stays. `onUpdate` hears about each such entry before the decision takes effect.
// Under zaFreshen the files were already limited to those with an entry.
WritePlan planAdding(const TSortedZip& entries, const std::vector<SourceFile>& sources, TZipAction action,
                     const std::function<void(TUpdateAction action, int entry)>& onUpdate);

// Deleting: an entry goes when it is selected or matches an item of `items` (wildcards: against
// the stored path when the item has a "/", else against the name alone; an item without wildcards
// must equal the stored path, ignoring case, and is used up by its first match), unless
// `keep(name)` says otherwise.
WritePlan planDeleting(const TSortedZip& entries, std::vector<std::string> items,
                       const std::function<bool(const std::string& name)>& keep);

}  // namespace lmzip::engine
