// Internal to TLMZip: the state of one write run and its stages (lmzip.cpp runs the pipeline,
// lmzip_entries.cpp writes the entries). Not for other engine code.
#pragma once

#include <ctime>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "lmzip/engine/archive/lmzip.h"
#include "lmzip/engine/archive/write/archive_output.h"
#include "lmzip/engine/archive/write/entry_compressor.h"
#include "lmzip/engine/archive/write/file_list.h"
#include "lmzip/engine/archive/write/write_plan.h"
#include "lmzip/engine/platform/source_files.h"
#include "lmzip/engine/platform/temp_file.h"

namespace lmzip::engine {

// What a new entry reads its data from: the file, or the text of a symbolic link stored as one.
struct EntryInput {
  std::unique_ptr<platform::InputFile> file;
  std::string linkText;
  std::unique_ptr<MemorySource> text;
  platform::FileInfo info;  // as opened (a link: its text's length)
  RewindableSource* source() { return file ? static_cast<RewindableSource*>(file.get()) : text.get(); }
};

// A new entry between its preparation (file opened, record made, OnStartZip asked) and its
// writing. With worker threads, its data is compressed into `data` ahead of the writer.
struct NewEntry {
  int source = -1;
  EntryInput input;
  TZipHeaderInfo e;
  std::string extra;  // the entry's extra fields other than the AES one
  // An AES entry's salt, drawn from RandomBytes when the entry is prepared: entries are prepared
  // in plan order whatever thread compresses them, so a fixed source gives the same archive.
  std::vector<uint8_t> aesSalt;
  uint64_t headerAt = 0;  // where its local header lies in the output (across volumes)
  // Compressed by a worker: settings fixed on the writer's thread, result and data once `done`
  // (guarded by the run's job mutex).
  bool parallel = false;
  EntryCompression settings;
  std::vector<uint8_t> data;
  CompressedEntry result;
  bool done = false;
};

class WorkerPool;

// Lends a pool to the run's chunked entries (TLMZip::Run::chunkPool) while the scope lasts.
class ChunkPoolScope {
 public:
  ChunkPoolScope(WorkerPool*& slot, WorkerPool& pool) : slot(slot) { slot = &pool; }
  ~ChunkPoolScope() { slot = nullptr; }
  ChunkPoolScope(const ChunkPoolScope&) = delete;
  ChunkPoolScope& operator=(const ChunkPoolScope&) = delete;

 private:
  WorkerPool*& slot;
};

// A self-extractor to write instead of changing the archive (lmzip_sfx.cpp).
struct TLMZip::SFXRequest {
  std::string stubFile;
  std::vector<uint8_t> block;  // the configuration block, or empty
  std::string target;
};

struct TLMZip::Run {
  explicit Run(TLMZip& zip) : z(zip) {}

  TLMZip& z;
  bool deleting = false;
  const SFXRequest* sfx = nullptr;
  bool archiveExists = false;
  platform::FileInfo archiveInfo;
  const TSortedZip* old = nullptr;  // the existing archive's directory, physical order
  std::vector<SourceFile> sources;
  uint64_t totalBytes = 0;  // bytes to read (progress), less what was skipped
  uint64_t doneBytes = 0;
  WritePlan plan;

  std::unique_ptr<ArchiveOutput> out;
  // A multi-volume set is being written (MultiZipInfo.MultiMode set): always a new set from
  // FilesList. `directoryCopy` collects the central directory and end record for the ".zfc" copy.
  bool multiVolume = false;
  // Front to back to z.OutputDescriptor: local headers with data descriptors.
  bool streaming() const { return z.OutputDescriptor >= 0; }
  void writeDescriptor(const TZipHeaderInfo& e);
  std::string directoryCopy;
  // The new directory in physical order, and for each of its entries the old entry it was carried
  // from (nullptr for a new one).
  std::unique_ptr<TSortedZip> written;
  std::vector<const TZipHeaderInfo*> carriedFrom;
  std::set<std::string> names;  // stored names in the new archive
  std::vector<std::string> disposals;
  EntryCompressor compressor;
  // The workers that compress the chunks of large deflated entries for this thread, while
  // writeEntries runs with more than one thread; none: this thread compresses them.
  WorkerPool* chunkPool = nullptr;
  int count = 0;  // entries added, replaced or deleted

  // Stages, in order.
  void readExistingArchive();
  void expand();
  void makePlan();
  // Creates `out` (called by writeEntries).
  void openOutput();
  void writeEntries();
  TEndCentral writeCentralDirectory();
  void commit(const TEndCentral& end);
  // Multi-volume sets (lmzip_volumes.cpp): the settings and the names checked before anything is
  // written, the output of volumes, and the commit that gives the volumes their names.
  void checkMultiVolumeRun();
  std::unique_ptr<ArchiveOutput> openVolumes(const std::string& folder);
  void commitVolumes(TEndCentral end);
  // Writes a record (local header, central record, end records) that must not straddle two
  // volumes; returns the position where it begins, and its volume and offset in that volume.
  uint64_t writeWhole(const std::string& bytes, uint32_t* disk = nullptr, uint64_t* offset = nullptr);
  // A new entry's local header, as one record: sets its DiskNumberStart and LocalHeaderOffset.
  uint64_t writeLocalHeader(TZipHeaderInfo& e);
  // Self-extractor mode: the stub and block in front of the entries, and the commit onto the
  // executable instead of the archive (lmzip_sfx.cpp).
  void writeSFXPrefix();
  void commitSFX();
  // Deletes the files collected for Dispose (after success only).
  void dispose();

  // One step each.
  void carry(const TZipHeaderInfo& e);
  // Writes source `index` as a new entry; false when it was skipped (for a replacement: the old
  // entry must then stay).
  bool add(int index);
  // The parts of add: prepare opens the file and makes the record (nullptr: skipped); writeNew
  // writes header, data through the compressor and final header; finishNew records the entry.
  std::unique_ptr<NewEntry> prepare(int index);
  void writeNew(NewEntry& n);
  void finishNew(NewEntry& n);
  bool openInput(const SourceFile& src, EntryInput& input);
  TZipHeaderInfo newRecord(const SourceFile& src, const platform::FileInfo& info, std::time_t& mtime);
  EntryCompression compressionSettings(const NewEntry& n);
  void writeData(NewEntry& n);
  // The compressor's result into the record (failures raised as the run's errors).
  void takeResult(NewEntry& n, const CompressedEntry& r, const EntryCompression& settings);
  // Worker threads (lmzip_parallel.cpp): the plan's steps with new entries compressed ahead by
  // `threads` workers, written in plan order by this thread; writeCompressed writes one of them.
  void writeEntriesInParallel(unsigned threads);
  void writeCompressed(NewEntry& n);
  // The AES strength of new entries; none without a password or with traditional encryption.
  std::optional<AesStrength> aesStrength() const;
  void record(const TZipHeaderInfo& e, const TZipHeaderInfo* from);
  void checkOutput();
  void skipFile(TSkipReason reason, const std::string& path, uint64_t size);
};

}  // namespace lmzip::engine
