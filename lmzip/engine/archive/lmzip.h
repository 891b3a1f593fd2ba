// TLMZip: the zip writer component. It inherits the reader TLMUnZip (directory, extraction, events)
// and creates archives, adds, replaces and deletes entries. Every change rewrites the whole archive
// in one pipeline:
//
//   expand FilesList -> plan (carry / replace / add / delete each entry) -> write the entries into
//   a temporary file -> central directory and end record -> commit (replace the archive)
//
// Kept entries are copied as stored: local header, extra fields, data, data descriptor, central
// record and comment, byte for byte (only where the entry now lies changes), so that an entry is
// carried intact whatever its method or password. The archive is replaced only at the very end of
// a successful run; a failure or a cancel leaves it byte for byte as it was and removes the
// temporary file. The directory of the component becomes the new one only on success.
//
// Events are optional callbacks, called only when assigned (the reader's events apply too:
// OnFilePercentDone, OnTotalPercentDone, OnSkippingFile, OnProcessMessages, OnMessage). Failures
// of a run are raised as the EZipError family (and std::overflow_error for what needs Zip64);
// per-file problems go to OnNoSuchFile and OnSkippingFile and the run goes on. Not thread-safe:
// one component per thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "lmzip/engine/archive/lmunzip.h"

namespace lmzip::engine {

enum class TZipAction {
  zaUpdate,   // add new files; replace an entry when its file is newer
  zaReplace,  // add new files; replace every entry that has a file
  zaFreshen,  // replace entries whose file is newer; add nothing new
};

// OnUpdate's action: an existing entry is about to be replaced by its file (0), or it matched a
// file and stays unchanged (1).
enum class TUpdateAction { Replace = 0, Keep = 1 };

// How new entries are encrypted while a Password is set. Traditional is the default: the zip
// format's own encryption, which every unzip reads but a known-plaintext attack breaks. The AES
// values write WinZip AES entries (method 99 with the 0x9901 extra field, AE-1, or AE-2 for entries
// under 20 bytes), which 7-Zip and WinZip read; Aes256 is the one to offer.
enum class TEncryptionMethod { Traditional, Aes128, Aes192, Aes256 };

// Multi-volume writing (lmzip_volumes.cpp): with MultiMode mmBlocks (or mmSpan, which has no
// removable drives to span here and writes blocks as well), Zip writes a new set of volumes
// "NAME.001", "NAME.002", ... of FirstBlockSize bytes for the first and BlockSize for the others
// (64 KiB at least), and ZipName becomes the last one. A set is always new: an existing ZipName,
// "NAME.001" or "NAME.zfc" is refused. SaveZipInfoOnFirstDisk also writes the directory to
// "NAME.zfc". SaveOnFirstDisk and the label settings reserve room and label removable disks:
// without effect here.
struct TMultiZipInfo {
  TMultiMode MultiMode = TMultiMode::mmNone;
  uint64_t BlockSize = 1457600;
  uint64_t FirstBlockSize = 1457600;
  uint64_t SaveOnFirstDisk = 0;
  bool SaveZipInfoOnFirstDisk = false;
  bool CheckDiskLabels = true;  // no volume labels on this platform: no effect
  bool WriteDiskLabels = true;  // no volume labels on this platform: no effect
  // Info-ZIP's volume names (NAME.z01, NAME.z02, ..., the last one ZipName) instead of NAME.001,
  // NAME.002, ... (format/volume_names.h).
  bool InfoZipNames = false;
};

class TLMZip : public TLMUnZip {
 public:
  TLMZip();
  ~TLMZip() override;

  // ---- Writer settings ----------------------------------------------------------------------
  int PackLevel = 6;  // 0 stores, 1..9 from fastest to smallest, in any method
  // Method of new entries: 8 deflate, 0 stored, or 12 bzip2, 14 LZMA, 93 Zstandard, 95 xz (the
  // writer's method table, codec/write_methods.h). MethodLevel, when set, is the method's own
  // level instead of PackLevel's step (Zstandard 1-22, ...).
  uint16_t PackMethod = 8;
  std::optional<int> MethodLevel;
  bool Recurse = false;  // patterns descend into subdirectories
  bool Dispose = false;  // delete each added source file after a successful run
  TZipAction ZipAction = TZipAction::zaUpdate;
  TMultiZipInfo MultiZipInfo;
  // Folder of the temporary file of a changed archive. Empty or missing: beside the archive, or
  // $TMPDIR (else /tmp) when the archive's folder takes no new file.
  std::string TempPath;
  // A file descriptor (a pipe) to write a new archive to front to back instead of changing
  // ZipName (which then only names it in messages): every entry's local header has flag bit 3 and
  // zeros for CRC and sizes, a data descriptor follows its data (Zip64 sizes when the header has a
  // Zip64 field: an input near 4 GiB or larger), then the central directory and end records. No
  // temporary file, one entry at a time. -1: off.
  int OutputDescriptor = -1;
  std::vector<std::string> ExcludeList;     // files never added (patterns)
  std::vector<std::string> NoCompressList;  // files stored without compression (patterns)
  bool AddDirEntriesOnRecurse = false;      // an entry for every directory the walk enters
  // No counterpart on this platform, accepted and without effect: short names do not exist, and
  // every file counts as having its archive attribute set (so none is skipped and none changed).
  bool Store83Names = false;
  bool SkipIfArchiveBitNotSet = false;
  bool ResetArchiveBitOnZip = false;
  // This platform's addition: store a symbolic link as a link (its mode and, as data, the text it
  // points to, as Info-ZIP does) instead of following it to what it points to (the default).
  // Following never loops: a directory met again below itself is skipped (LinkLoop).
  bool StoreSymlinks = false;
  // Encryption of the entries added while Password is set (existing entries keep theirs).
  TEncryptionMethod EncryptionMethod = TEncryptionMethod::Traditional;
  // The source of the ten random bytes of each encryption header and of each AES salt; by default
  // the system's cryptographic generator (getrandom). Tests install a fixed one to get identical
  // archives.
  std::function<void(uint8_t* buffer, size_t size)> RandomBytes;

  // Coupled settings: StorePaths false also clears StoreVolumes and RelativePaths; RelativePaths
  // true also sets StorePaths and Recurse; StoreVolumes true also sets StorePaths. StoreVolumes
  // has no other effect here (there are no drive letters).
  bool StorePaths() const { return storePaths; }
  void SetStorePaths(bool value);
  bool RelativePaths() const { return relativePaths; }
  void SetRelativePaths(bool value);
  bool StoreVolumes() const { return storeVolumes; }
  void SetStoreVolumes(bool value);

  // ---- Writer events ------------------------------------------------------------------------
  std::function<void(int NumFiles, uint64_t TotalBytes, const TEndCentral& EndCentralRecord, bool& StopNow)>
      OnStartZipInfo;
  std::function<void(const std::string& FName, TZipHeaderInfo& ZipHeader, bool& Skip)> OnStartZip;
  std::function<void(const std::string& FName, uint64_t UncompressedSize, uint64_t CompressedSize,
                     uint64_t CurrentZipSize)>
      OnEndZip;
  std::function<void(TUpdateAction UDAction, int FileIndex)> OnUpdate;
  std::function<void(const std::string& FName, bool& Skip)> OnDeleteEntry;
  std::function<void(const std::string& FName)> OnNoSuchFile;
  std::function<void(const std::string& FName, bool& Skip)> OnDisposeFile;
  std::function<void(int FileCount)> OnZipComplete;
  // Multi-volume writing: volume DiskNum (1-based, from 2) is about to be started.
  std::function<void(int DiskNum)> OnPrepareNextDisk;

  // ---- Operations -----------------------------------------------------------------------------
  // Adds FilesList to the archive ZipName (created when missing): files, directories ("dir/"),
  // patterns ("|" no recursion, ">" recursion). Returns the number of entries added or replaced;
  // 0 without doing anything when FilesList is empty or ZipName blank. Calls OnZipComplete.
  int Zip();
  // Deletes the selected entries, or when none is selected those FilesList chooses (patterns
  // against the stored path, or the name alone when the pattern has no "/"; exact names).
  // Returns the number deleted.
  int DeleteEntries();

  // ---- Self-extractors (lmzip_sfx.cpp) ------------------------------------------------------
  // Writes a self-extracting executable: the stub program `stubFile`, copied unchanged, then the
  // entries of ZipName, each with a new local header, then the central directory and end record,
  // so that every offset counts from the start of the executable. The archive stays byte for byte
  // as it was and remains the component's ZipName and directory. The target (SFXTargetName) is
  // written through a temporary file beside it and replaces an existing file of that name; it
  // gets the archive's permission bits plus execute wherever read is allowed. Returns the number
  // of entries in the executable. Raises EZipError when the archive or the stub is missing, when
  // the archive is itself the target, and the write run's errors; a failure leaves no target and
  // no temporary file.
  int MakeSFX(const std::string& stubFile);
  // As MakeSFX for the archive `archiveName` (which becomes ZipName), with the configuration
  // block `block` of `blockLength` bytes (sfx_config.h) between stub and archive when blockLength
  // is not 0. The block is checked first: a damaged one raises EZipError and nothing is written.
  // Calls OnZipComplete with the count.
  int MakeSFXWithConfig(const std::string& stubFile, const std::string& archiveName, size_t blockLength,
                        const void* block);
  // The executable's name for `archive`: its extension replaced by ".exe" when the archive exists
  // and ends in ".zip" (any case) and `withConfig` (MakeSFXWithConfig), otherwise by ".EXE".
  static std::string SFXTargetName(const std::string& archive, bool withConfig);

 private:
  struct Run;
  struct SFXRequest;
  int RunWrite(bool deleting, const SFXRequest* sfx = nullptr);
  int MakeSFXFile(const std::string& stubFile, const std::string& target, const void* block, size_t blockLength);

  bool storePaths = false;
  bool relativePaths = false;
  bool storeVolumes = false;
};

}  // namespace lmzip::engine
