// ZipDirectory: an archive as the reader knows it. Its name and the volume open now; its end
// record, with the prefix in front of the archive that its offsets do not count; its entries in
// physical order (as they lie in the archive) and in the visible order of a sort mode, with their
// selection. It finds the end records, reads the central directory (from the archive, across the
// volumes of a set, or from the ".zfc" copy beside it) or rebuilds it from the local headers, and
// tells when the archive changed on disk since. It raises the reader's errors; the questions and
// settings of its owner (the component) reach it through Hooks.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "lmzip/engine/archive/format/zip_header.h"
#include "lmzip/engine/archive/read/sorted_zip.h"
#include "lmzip/engine/platform/stream.h"

namespace lmzip::engine {

enum class TIncompleteZipMode { izAssumeMulti, izAssumeBad, izAssumeNotAZip };
enum class TMultiMode { mmNone, mmSpan, mmBlocks };

class ZipDirectory {
 public:
  // What the owner decides while its archive is read: read when needed, so that a setting changed
  // between two reads counts.
  struct Hooks {
    std::function<int()> oemCodePage;
    // Detect the code page of legacy names from all of the directory's names together.
    std::function<bool()> detectCodePage;
    std::function<bool()> keepOpen;  // the volume stays open after a read
    // The archive has no end record: how to go on. `asked` tells whether a handler was asked
    // (without one, "assume multi" is an empty listing rather than an error).
    std::function<TIncompleteZipMode(bool& asked)> incomplete;
    // Volume `disk` (0-based) of a set is needed under `name` (empty: none, cancelled).
    std::function<void(int disk, std::string& name)> nextDisk;
    std::function<void()> checkCancel;  // during the scan of a rebuild
  };
  explicit ZipDirectory(Hooks hooks) : hooks(std::move(hooks)) {}

  const std::string& name() const { return zipName; }
  // A different name drops the directory and closes the archive.
  void setName(const std::string& name);

  // Reads the directory anew (the name must be set).
  void read();
  // Whether the directory was read and the archive is as it was then.
  bool upToDate() const;
  bool isRead() const { return directoryRead; }
  void clear();
  // Makes `list` (physical order, owning) and `end` the directory, as the archive is on disk now.
  void install(std::unique_ptr<TSortedZip> list, const TEndCentral& end);

  // The archive's streams, opened on demand: volume `disk` of a set (the archive itself when it
  // is one file), the volume holding the end record, and the one after the volume open now.
  platform::TStream& volume(int disk);
  platform::TStream& lastVolume();
  platform::TStream& nextVolume();
  void release();

  const TEndCentral& endCentral() const { return end; }
  TMultiMode multiMode() const { return multi; }
  TZipSortMode sortMode() const { return order; }
  void setSortMode(TZipSortMode mode);

  int count() const { return entries ? entries->Count() : 0; }
  // Entry `index` in the visible order; EListError when there is none.
  TZipHeaderInfo& visible(int index);
  // The entries in physical order; null before a read.
  const TSortedZip* physical() const { return entries.get(); }
  std::string fileComment(int index);
  std::string zipComment();
  void setSelected(int index, bool value);
  void clearSelected();
  int selectedCount() const { return selected; }
  // The code page the legacy names of the last directory read were read in (0: detection found
  // none to decide).
  int namesCodePage() const { return namesPage; }

 private:
  void buildVisible();
  std::string volumeName(int disk) const;
  bool readCentralDirectory(platform::TStream& stream, uint64_t offset, bool loadComments);
  // Rebuilds the entries from the local headers; `endRecordRead` when `end` holds the archive's
  // end record (its directory was unreadable), not a cleared one.
  bool rebuildFromLocalHeaders(platform::TStream& stream, bool endRecordRead);

  Hooks hooks;
  std::string zipName;
  TZipSortMode order = TZipSortMode::ByNone;
  TMultiMode multi = TMultiMode::mmNone;
  std::unique_ptr<platform::TStream> archive;
  int archiveDisk = -1;
  int64_t stampNs = 0;
  uint64_t stampSize = 0;
  bool directoryRead = false;
  int selected = 0;
  int namesPage = 0;
  std::unique_ptr<TSortedZip> entries;  // physical order, owning
  std::unique_ptr<TSortedZip> sorted;   // the visible order when not ByNone
  TEndCentral end;
};

}  // namespace lmzip::engine
