// Internal to TLMUnZip: one entry between its preparation (checks, events, where its file goes)
// and its finish (events), its file created, decoded (EntryExtractor) and put in place in between
// by the component's thread or by a worker.
#pragma once

#include <ctime>
#include <exception>
#include <memory>
#include <string>

#include "lmzip/engine/archive/format/zip_header.h"
#include "lmzip/engine/archive/read/entry_extractor.h"
#include "lmzip/engine/codec/methods.h"
#include "lmzip/engine/crypto/data_cipher.h"
#include "lmzip/engine/platform/target_tree.h"

namespace lmzip::engine {

// Why an entry whose path below the target meets the symbolic link `where` is refused.
std::string linkRefusalText(const std::string& where);

struct ExtractionJob {
  int index = -1;
  TZipHeaderInfo e;
  std::string fname;  // the path the events name
  const CompressionMethodInfo* method = nullptr;
  uint64_t dataStart = 0;
  std::unique_ptr<DataCipher> cipher;  // an encrypted entry's, its password checked
  // The file: where, with which permissions, whether something is under its name now; created
  // under its temporary name by whoever decodes the entry.
  platform::DirHandle dir;
  std::string leaf;
  unsigned permissions = 0;
  bool replacing = false;
  std::time_t modified = 0;  // the entry's date, when it names one (hasModified)
  bool hasModified = false;
  std::unique_ptr<platform::PendingFile> out;
  EntryOutcome result{};
  std::exception_ptr error;  // a worker's failure, raised by FinishEntry
  bool flushToDisk = false;  // FlushFilesOnClose when the entry was prepared
  // Whether the file was put in place, and how that went: by the worker that decoded it when its
  // data checked out (so that closing, dating and renaming run on the workers too), otherwise by
  // FinishEntry.
  enum class Settled { No, Placed, FlushFailed, PlaceFailed, NotCreated };
  Settled settled = Settled::No;
  bool done = false;  // a worker's result is in (guarded by the loop's mutex)

  // Creates `out`; false (and NotCreated) when the file cannot be created.
  bool createFile();
  // The data decoded without a fault, complete, its CRC (or AES code) and size as recorded.
  bool dataChecksOut() const;
  // Puts the decoded file in place: its permissions, to disk when asked, its date, its name.
  Settled settle();
};

}  // namespace lmzip::engine
