// EntryExtractor: one entry's data, from behind its local header to a checked result, the same for
// extraction on the component's thread, on a worker thread and for a test. It finds the data,
// checks the password (the one place that asks for another: OnBadPassword, and through it the
// front ends' question), runs the stages of entry_stages.h and judges what came out (CRC, size,
// AES authentication code). Putting a file in place after a good result is ExtractionJob's part.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "lmzip/engine/archive/format/zip_header.h"
#include "lmzip/engine/archive/read/zip_directory.h"
#include "lmzip/engine/codec/decode_status.h"
#include "lmzip/engine/codec/methods.h"
#include "lmzip/engine/crypto/data_cipher.h"
#include "lmzip/engine/io/byte_io.h"

namespace lmzip::engine {

class AesKeyPrefetch;

// What decoding an entry gave.
struct EntryOutcome {
  DecodeStatus status;
  uint32_t crc;
  uint64_t written;
  bool oversize;
  bool writeFailed;
  bool authentic;  // an AES entry's authentication code matched (always true for others)
};

// What a decoded entry is worth, in the order its faults are told: altered data (AES code) explains
// whatever else is wrong; data beyond the stated size; a traditionally encrypted entry whose CRC
// or size is wrong may have passed the one-byte password check with a wrong password; otherwise
// the data is damaged.
enum class EntryVerdict { Intact, NotAuthentic, Oversize, PasswordInDoubt, Damaged };
EntryVerdict judgeEntry(const TZipHeaderInfo& e, const EntryOutcome& outcome);

// An AES entry is encrypted by its method, whatever its flags say.
inline bool needsPassword(const TZipHeaderInfo& e) { return e.Encrypted() || e.IsAes(); }
// AE-2 entries hold no CRC (their field is 0): the authentication code checks them instead.
bool crcMatches(const TZipHeaderInfo& e, uint32_t crc);

class ArchiveWindow;

// The stages behind the archive window for one entry: decryption (`cipher` may be nullptr) of the
// `dataSize` bytes of data, the method's decoder, the check sink refusing output beyond
// e.UncompressedSize; for an AES entry the authentication code behind the data is read from the
// window and checked. Rethrows the failures of the window and of `progress`.
EntryOutcome decodeEntryData(const TZipHeaderInfo& e, const CompressionMethodInfo& method, ArchiveWindow& window,
                             uint64_t dataSize, DataCipher* cipher, ByteSink* output,
                             const std::function<void(uint64_t written)>& progress);

constexpr const char* kAuthenticationFailedText =
    "AES authentication code mismatch: the data is damaged or was altered (nothing kept)";

// What is wrong with an entry whose verdict is not Intact, as one line's text ("bad CRC ...
// (should be ...)", "size 10 (should be 12)", "wrong password or ...").
std::string entryProblemText(const TZipHeaderInfo& e, const EntryOutcome& outcome, EntryVerdict verdict);

class EntryExtractor {
 public:
  // The run's password, changed when the handler gives another one, and the handler (may be empty).
  // `keys` are AES keys derived ahead on worker threads, when there are any.
  EntryExtractor(ZipDirectory& archive, std::string& password,
                 const std::function<void(int index, std::string& password)>& onBadPassword,
                 AesKeyPrefetch* keys = nullptr)
      : archive(archive), password(password), onBadPassword(onBadPassword), keys(keys) {}

  // Finds the entry's data behind its local header (opening its volume); false when the header
  // is not there.
  bool locate(const TZipHeaderInfo& e, platform::TStream*& stream, uint64_t& dataStart);
  // The password check of an encrypted entry positioned at its data: asks for another password
  // while the one there does not fit the header. The cipher ready for the data, or nullptr when
  // the handler gave up (or there is none).
  std::unique_ptr<DataCipher> openCipher(int index, const TZipHeaderInfo& e, platform::TStream& stream,
                                         uint64_t dataStart);
  // Asks the handler for another password for entry `index`: true when it gave a different one,
  // which is then the run's password. Every question of the reader goes through here.
  bool askAgain(int index);

  // What the stages report on their way: `beforeChunk` runs before each chunk read (message pump,
  // cancel check; it may throw), `progress` after each piece written with the bytes so far.
  struct Hooks {
    std::function<void()> beforeChunk;
    std::function<void(uint64_t written)> progress;
  };
  // Runs window -> decryption -> decompressor -> check sink for one entry into `output` (nullptr:
  // a test), and for an AES entry checks the authentication code over all its data. Rethrows the
  // failures of the stages (cancel, premature end of file). Safe on a worker thread with a stream
  // of its own, for an archive of one volume.
  EntryOutcome decode(const TZipHeaderInfo& e, const CompressionMethodInfo& method, platform::TStream& stream,
                      uint64_t dataStart, DataCipher* cipher, ByteSink* output, const Hooks& hooks);

 private:
  ZipDirectory& archive;
  std::string& password;
  const std::function<void(int, std::string&)>& onBadPassword;
  AesKeyPrefetch* keys;
};

}  // namespace lmzip::engine
