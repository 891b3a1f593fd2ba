// StreamReader: an archive read front to back from a source that cannot seek (a pipe), through its
// local headers, without its central directory and without a copy of it anywhere. Each entry's
// data goes through the same stages as in a file (decryption, the method table's decoder, the
// check sink); what a streamed entry's local header leaves open (CRC and sizes, bit 3) comes from
// its data descriptor:
//   - sizes in the local header: the data is read by them, a descriptor behind it is skipped;
//   - a method whose stream ends itself (deflate, Deflate64, bzip2, LZMA with its end marker, xz,
//     zstd): the decoder finds the end, and the descriptor is looked for among the few bytes it
//     read beyond it: the one whose CRC and sizes match what was decoded;
//   - stored data of unknown size: the first descriptor whose CRC and sizes match the bytes in
//     front of it ends the data (one without signature is found by its compressed size, which
//     gives its own place).
// Descriptors come with or without their signature, with 32- or 64-bit sizes. What cannot be told
// this way (an AES entry or a legacy method without sizes; an entry whose password is unknown)
// ends the read with an error naming the entry and saying why. Memory stays flat: the reader keeps
// a window of a few hundred KB behind its position, whatever the archive's size.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "lmzip/engine/archive/format/zip_header.h"
#include "lmzip/engine/archive/read/entry_extractor.h"
#include "lmzip/engine/io/byte_io.h"

namespace lmzip::engine {

class LookbackStream;
class WinZipAes;

class StreamReader {
 public:
  // `input` is read once, front to back. `oemCodePage`: names that are neither UTF-8 (flag or
  // Unicode path field) nor valid UTF-8 are read in this code page.
  StreamReader(ByteSource& input, int oemCodePage);
  ~StreamReader();
  StreamReader(const StreamReader&) = delete;
  StreamReader& operator=(const StreamReader&) = delete;

  // Reads the next local header into `e` (its sizes and CRC as the header has them); false at the
  // central directory. Throws EFatalUnzipError when the input ends first or holds no header there.
  // Call readData (or skipData) before the next call.
  bool next(TZipHeaderInfo& e);

  // Asked for another password for the entry when the current one does not fit: true when it
  // changed `password`.
  using AskPassword = std::function<bool(const TZipHeaderInfo& e, std::string& password)>;

  // What reading an entry's data gave. `e` then holds the CRC and sizes of its descriptor.
  struct Result {
    bool ok = false;           // decoded, complete, CRC (or AES code) and size as recorded
    bool writeFailed = false;  // the output refused the data
    std::string problem;       // why not ok
  };
  // Decodes the current entry's data into `output` (nullptr: a test) and reads its descriptor.
  // Problems of the entry alone come back in the result; what leaves the rest of the input
  // unreadable (the end of the data cannot be found, the input ends) throws EFatalUnzipError
  // naming the entry.
  Result readData(TZipHeaderInfo& e, ByteSink* output, std::string& password, const AskPassword& ask);

  // Runs before each piece of data is read (the cancel check; it may throw).
  std::function<void()> beforeChunk;

  // Passes over the current entry's data: without a descriptor by its size, unread; otherwise
  // as readData does without output (the descriptor's values then in `e`).
  void skipData(TZipHeaderInfo& e, std::string& password, const AskPassword& ask);

  // Bytes read from the input so far.
  uint64_t position() const;

 private:
  EntryOutcome decodeKnownSize(TZipHeaderInfo& e, const CompressionMethodInfo& method, uint64_t dataStart,
                               DataCipher* cipher, ByteSink* output);
  EntryOutcome decodeToOwnEnd(TZipHeaderInfo& e, const CompressionMethodInfo& method, uint64_t dataStart,
                              DataCipher* cipher, ByteSink* output);
  EntryOutcome scanStored(TZipHeaderInfo& e, uint64_t dataStart, DataCipher* cipher, ByteSink* output);
  // Reads the descriptor at the position when the entry has one (its compressed size matching the
  // header's), taking the CRC and uncompressed size the header left open.
  void skipDescriptor(TZipHeaderInfo& e);
  // Checks the AES authentication code stored at `codeAt`, all the data authenticated.
  bool authenticAt(WinZipAes& aes, uint64_t codeAt);
  // Reads the central directory through to the end of its end record (nothing of it is kept):
  // an archive cut there is no complete archive either.
  void readThroughDirectory();
  [[noreturn]] void fatal(const TZipHeaderInfo& e, const std::string& why) const;

  std::unique_ptr<LookbackStream> stream;
  int oemCodePage;
  bool finished = false;
  bool wideDescriptor = false;  // the current entry's local header has a Zip64 field
};

}  // namespace lmzip::engine
