// TLMUnZip: the zip reader component. It owns an archive's directory (read/zip_directory.h, read on
// demand from ZipName), answers per-entry questions for the listing, and extracts or tests entries,
// each through one EntryExtractor (read/entry_extractor.h) on its own thread or on a worker.
// Events are optional callbacks: the engine calls one only when it is assigned and otherwise takes
// the default. Failures of a whole run are raised as the EZipError family;
// per-entry problems go to the events (skip, bad CRC, bad password, OnEntryError) and the run
// goes on. Not thread-safe: one component per thread.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lmzip/engine/archive/errors.h"
#include "lmzip/engine/archive/format/zip_header.h"
#include "lmzip/engine/archive/read/entry_extractor.h"
#include "lmzip/engine/archive/read/sorted_zip.h"
#include "lmzip/engine/archive/read/zip_directory.h"
#include "lmzip/engine/codec/methods.h"
#include "lmzip/engine/crypto/zip_crypto.h"
#include "lmzip/engine/io/byte_io.h"
#include "lmzip/engine/platform/target_tree.h"

namespace lmzip::engine {

namespace platform {
class TargetTree;
}
class AesKeyPrefetch;
struct ExtractionJob;

// The caption of the OnMessage texts that are warnings: the run goes on as the text says.
inline constexpr const char* kWarningCaption = "Warning";

enum class TUZOverwriteMode { Prompt, Always, Never, ifNewer, ifOlder };

// Why an entry or a file was skipped (the numbers are the event's Reason values; extraction and
// adding number their reasons each on their own).
enum class TSkipReason {
  // Extraction.
  BadPassword = 0,
  NoOverwrite = 1,
  CantCreate = 3,
  // Adding (TLMZip).
  DuplicateName = 1,  // another file has the same stored name in the new archive
  CantOpen = 2,       // the file cannot be opened for reading (Retry asks for another attempt)
  NotAFile = 4,       // a FIFO, device or socket: never read
  LinkLoop = 5,       // a directory reached again through a symbolic link: not walked twice
};

class TLMUnZip {
 public:
  TLMUnZip();
  virtual ~TLMUnZip();
  TLMUnZip(const TLMUnZip&) = delete;
  TLMUnZip& operator=(const TLMUnZip&) = delete;

  // ---- Published properties --------------------------------------------------------------
  const std::string& ZipName() const { return directory.name(); }
  // A different name drops the directory and closes the archive.
  void SetZipName(const std::string& name);
  const std::string& DestDir() const { return destDir; }
  void SetDestDir(const std::string& dir);  // a trailing "/" is removed
  const std::string& RootDir() const { return rootDir; }
  void SetRootDir(const std::string& dir);  // a trailing "/" is added when not empty
  TZipSortMode SortMode() const { return directory.sortMode(); }
  void SetSortMode(TZipSortMode mode);

  bool RecreateDirs = false;
  TUZOverwriteMode OverwriteMode = TUZOverwriteMode::Prompt;
  std::vector<std::string> FilesList;
  bool DoAll = false;
  bool RetainAttributes = true;
  bool ReplaceReadOnly = false;
  bool FlushFilesOnClose = false;
  // Threads at work at once: 0 one per core, 1 none besides the calling thread. Extraction
  // decodes several entries at once, each into its own file; the writer (TLMZip) compresses
  // several new entries at once, the archive the same byte for byte whatever the number.
  // Encrypted entries are handled one at a time (password prompts, and the random bytes of their
  // headers drawn in entry order).
  int Threads = 0;
  bool DoProcessMessages = true;
  bool KeepZipOpen = false;
  TIncompleteZipMode IncompleteZipMode = TIncompleteZipMode::izAssumeMulti;
  int ThisVersion = 221;

  std::string Password;
  // OEM code page for names of legacy archives (437, 850, 852, 866, or another code page of
  // platform/legacy_charsets.h).
  int OemCodePage;
  // Detect the code page of legacy names from all of an archive's names together (OemCodePage is
  // then the fallback when the detector is unsure). NamesCodePage() tells the code page the legacy
  // names were read in: OemCodePage without detection; with it, 0 when the archive has none.
  bool DetectCodePage = false;
  int NamesCodePage() const { return directory.namesCodePage(); }

  // ---- Events ---------------------------------------------------------------------------------
  std::function<void(int NumFiles, uint64_t TotalBytes, bool& StopNow)> OnStartUnZipInfo;
  std::function<void(int FileIndex, std::string& FName, bool& Skip)> OnStartUnZip;
  std::function<void(int FileIndex, const std::string& FName)> OnEndUnZip;
  std::function<void(int Percent)> OnFilePercentDone;
  std::function<void(int Percent)> OnTotalPercentDone;
  std::function<void(bool& OverWriteIt, int FileIndex, std::string& FName)> OnPromptForOverwrite;
  std::function<void(TSkipReason Reason, const std::string& FName, int FileIndex, bool& Retry)> OnSkippingFile;
  std::function<void(int FileIndex, std::string& NewPassword)> OnBadPassword;
  std::function<void(uint32_t CalcCRC, uint32_t StoredCRC, int FileIndex)> OnBadCRC;
  std::function<void(TIncompleteZipMode& IncompleteMode)> OnInCompleteZip;
  std::function<void(int NextDisk, std::string& FName)> OnGetNextDisk;
  std::function<void(int FileCount)> OnUnZipComplete;
  // Hooks of this platform's adaptation: the application's message pump, its message box (the
  // texts and captions are the engine's), and a per-entry failure report (unsafe name, oversize
  // data, unreadable local header, unknown method) that names the entry.
  std::function<void()> OnProcessMessages;
  std::function<void(const std::string& Text, const std::string& Caption)> OnMessage;
  // A Yes/No question (the overwrite prompt when OnPromptForOverwrite is not assigned); without
  // it the answer is No.
  std::function<bool(const std::string& Text, const std::string& Caption)> OnAskYesNo;
  std::function<void(int FileIndex, const std::string& FName, const std::string& Message)> OnEntryError;

  // ---- Directory ------------------------------------------------------------------------------
  void ReadZip();
  void ClearZip();
  int Count();
  const TZipHeaderInfo& Entry(int index);
  std::string Filename(int index);
  std::string Directory(int index);
  std::time_t DateTime(int index);
  uint64_t CompressedSize(int index);
  uint64_t UncompressedSize(int index);
  uint32_t ExternalAttributes(int index);
  bool Encrypted(int index);
  std::string FileComment(int index);
  std::string ZipComment();
  void SetSelected(int index, bool value);
  void ClearSelected();
  int SelectedCount() const { return directory.selectedCount(); }
  uint64_t ArchiveSize();
  const TEndCentral& EndCentral() const { return directory.endCentral(); }
  TMultiMode MultiMode() const { return directory.multiMode(); }

  // ---- Extraction -----------------------------------------------------------------------------
  int UnZip();
  int UnZipSelected();
  // Decodes entry `index` without writing a file and checks its CRC: true when it is intact.
  // Password handling as in extraction. `problem` tells what was wrong. With `output`, the decoded
  // bytes go there as they come (before the check at the end: a pipe's reader learns of a bad
  // entry from `problem`), and a wrong password found only at the end is not asked again.
  bool TestEntry(int index, std::string& problem, ByteSink* output = nullptr);
  // Extracts the chosen entries (FilesList, DoAll) of an archive read once, front to back, from
  // `input` (a pipe, see StreamReader), as UnZip does below DestDir: names made safe, files put in
  // place only once their data checked out, the overwrite rules. Passwords: Password, then
  // `askPassword` (may be empty) while it does not fit. Entries' problems go to OnEntryError and
  // OnSkippingFile (with the index -1: the archive has no directory); a damaged archive whose rest
  // cannot be found raises EFatalUnzipError naming the entry. Returns the files and directories
  // extracted. (lmunzip_stream.cpp)
  using StreamPassword = std::function<bool(const TZipHeaderInfo& e, std::string& password)>;
  int UnZipStream(ByteSource& input, const StreamPassword& askPassword);
  // Reads an archive front to back from `input` as UnZipStream does, writing no file: each entry's
  // data is decoded and checked (into `output` when given) when `decode` says so, else passed over
  // (by its size when its header has one); then `visit` gets the entry, with the values of its
  // descriptor, and for a decoded one whether it is intact and else why not. Raises what
  // UnZipStream raises, and ECantWriteUCF when `output` refuses the data. Returns the bytes read.
  uint64_t ReadStream(ByteSource& input, const std::function<bool(const TZipHeaderInfo& e)>& decode, ByteSink* output,
                      const std::function<void(const TZipHeaderInfo& e, bool ok, const std::string& problem)>& visit,
                      const StreamPassword& askPassword);
  void CancelTheOperation() { cancel = true; }
  // From an event of an extraction that is about to ask the user about an entry: returns once
  // every entry before it is extracted (the workers may still be on them), so that the question
  // comes after them and a Cancel there keeps them. Does nothing outside such an event.
  void FinishEntriesBefore() {
    if (awaitEntriesBefore) awaitEntriesBefore();
  }
  // True while an extraction or a write runs (an application pumping its messages from
  // OnProcessMessages can tell that the component is in use). A second run started meanwhile on
  // the same component raises EZipError.
  bool Busy() const { return busy; }

 protected:
  // Opens the archive (volume `disk` of a multi-volume set) on demand.
  platform::TStream& ArchiveStream();
  platform::TStream& VolumeStream(int disk);
  void ReleaseArchive();
  void EnsureDirectory();
  // Pumps the application's messages (when DoProcessMessages) and raises EUserCanceled "User
  // Aborted Operation" when a cancel was asked for.
  void CheckCancel();
  void ClearCancel() { cancel = false; }
  // Marks the component busy for its lifetime; refuses a run inside a run.
  class BusyScope {
   public:
    explicit BusyScope(TLMUnZip& zip);
    ~BusyScope() { zip.busy = false; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

   private:
    TLMUnZip& zip;
  };
  // Makes `list` (physical order, owning) and `end` the component's directory, as read from the
  // archive as it is on disk now.
  void InstallDirectory(std::unique_ptr<TSortedZip> list, const TEndCentral& end);
  // The directory in physical order (the order of the data in the archive); null before a read.
  const TSortedZip* PhysicalEntries() const { return directory.physical(); }

 private:
  ZipDirectory::Hooks DirectoryHooks();
  // The per-entry extractor of this component's password, handler and keys derived ahead.
  EntryExtractor Extractor();
  // The stage hooks of an entry decoded on the component's thread: the cancel check and the
  // progress events.
  EntryExtractor::Hooks ProgressHooks(uint64_t entrySize);
  int RunExtraction(bool selectedOnly);
  // FilesList with "/" separators; whether one of them (or "*") matches a stored name.
  std::vector<std::string> ChosenPatterns() const;
  static bool matchesAny(const std::vector<std::string>& patterns, const std::string& name);
  // With a file of the entry's name at the target: whether OverwriteMode (or the question it asks)
  // lets it be replaced; a refusal is reported as skipped.
  bool MayReplace(const TZipHeaderInfo& e, const platform::DirHandle::Entry& existing, int index, std::string& fname);
  // Extracts one entry below `tree` (the opened DestDir); returns 1 when it counts as extracted.
  // Sets `retry` when a new password asks for the entry to be extracted again.
  // With `job`, an entry that can be decoded on a worker (not traditionally encrypted, one volume) is prepared
  // up to its data (checks, events, file created) and handed over in `job`: returns -1.
  int ExtractEntry(int index, platform::TargetTree& tree, bool& retry, ExtractionJob* job = nullptr);
  // The part of ExtractEntry after the data was decoded (checks, dates, the file's rename, events).
  int FinishEntry(ExtractionJob& job, bool& retry);
  // The extraction loop with `threads` workers decoding entries ahead (lmunzip_parallel.cpp).
  int ExtractInParallel(platform::TargetTree& tree, unsigned threads);
  // While ExtractInParallel runs: the AES keys its workers derive ahead (aes_key_prefetch.h), and
  // the wait for entries still on their way to a path, called by ExtractEntry before it looks at
  // what is there, and the wait for every entry before the one a question is about (see
  // FinishEntriesBefore).
  AesKeyPrefetch* keyPrefetch = nullptr;
  std::function<void(const std::string& path)> awaitTarget;
  std::function<void()> awaitEntriesBefore;
  // Gives the folders the run made under temporary names their own names (see target_tree.h);
  // throws when one of them cannot take it.
  static void publishNewFolders(platform::TargetTree& tree);
  // The entry's target path; `relDir` receives its directory below DestDir ("" or ending in "/").
  // `safe` is false for names that must be refused.
  std::string TargetPath(const TZipHeaderInfo& e, std::string& relDir, bool& safe);
  void ReportEntryError(int index, const std::string& name, const std::string& message);
  void Skip(TSkipReason reason, const std::string& name, int index);

  ZipDirectory directory;
  std::string destDir;
  std::string rootDir;
  bool cancel = false;
  bool busy = false;
  uint64_t totalBytes = 0;
  uint64_t totalDone = 0;
};

}  // namespace lmzip::engine
