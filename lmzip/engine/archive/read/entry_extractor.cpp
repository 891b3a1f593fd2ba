// One entry's data from the archive to a judged result (see entry_extractor.h).
#include "lmzip/engine/archive/read/entry_extractor.h"

#include <algorithm>
#include <cstdio>

#include "lmzip/engine/archive/format/zip_format.h"
#include "lmzip/engine/archive/read/aes_key_prefetch.h"
#include "lmzip/engine/archive/read/entry_decryption.h"
#include "lmzip/engine/archive/read/entry_stages.h"
#include "lmzip/engine/crypto/winzip_aes.h"

namespace lmzip::engine {

bool crcMatches(const TZipHeaderInfo& e, uint32_t crc) { return (e.IsAes() && !e.Aes.checksCrc()) || crc == e.Crc32; }

EntryVerdict judgeEntry(const TZipHeaderInfo& e, const EntryOutcome& r) {
  if (!r.authentic) return EntryVerdict::NotAuthentic;
  if (r.oversize) return EntryVerdict::Oversize;
  if (crcMatches(e, r.crc) && r.written == e.UncompressedSize) return EntryVerdict::Intact;
  // An AES entry whose authentication code matched had the right password (the code's key comes
  // from it), so its CRC or size fault is the data's.
  return e.Encrypted() && !e.IsAes() ? EntryVerdict::PasswordInDoubt : EntryVerdict::Damaged;
}

bool EntryExtractor::locate(const TZipHeaderInfo& e, platform::TStream*& stream, uint64_t& dataStart) {
  const uint32_t disk = std::min(e.DiskNumberStart, kMaxDiskNumber + 1);  // beyond the set: "Cannot open"
  stream = &archive.volume(archive.multiMode() == TMultiMode::mmNone ? 0 : static_cast<int>(disk));
  return readLocalDataStart(*stream, e.LocalHeaderOffset, dataStart);
}

std::unique_ptr<DataCipher> EntryExtractor::openCipher(int index, const TZipHeaderInfo& e, platform::TStream& stream,
                                                       uint64_t dataStart) {
  for (;;) {
    std::unique_ptr<DataCipher> cipher =
        openEntryCipher(e, stream, dataStart, password, keys ? keys->take(index, password) : nullptr);
    if (cipher || !askAgain(index)) return cipher;
  }
}

bool EntryExtractor::askAgain(int index) {
  if (!onBadPassword) return false;
  std::string newPassword = password;
  onBadPassword(index, newPassword);
  if (newPassword == password) return false;
  password = newPassword;
  return true;
}

EntryOutcome EntryExtractor::decode(const TZipHeaderInfo& e, const CompressionMethodInfo& method,
                                    platform::TStream& stream, uint64_t dataStart, DataCipher* cipher, ByteSink* output,
                                    const Hooks& hooks) {
  uint64_t compressed = e.CompressedSize;
  EncryptionFrame frame;
  if (cipher) {
    frame = encryptionFrame(e);
    dataStart += frame.header;
    compressed -= frame.header;  // the window keeps the trailer: it may lie on the next volume
  }
  stream.Seek(dataStart);
  ArchiveWindow window(stream, compressed, hooks.beforeChunk, [this]() -> platform::TStream* {
    return archive.multiMode() == TMultiMode::mmNone ? nullptr : &archive.nextVolume();
  });
  return decodeEntryData(e, method, window, compressed - frame.trailer, cipher, output, hooks.progress);
}

EntryOutcome decodeEntryData(const TZipHeaderInfo& e, const CompressionMethodInfo& method, ArchiveWindow& window,
                             uint64_t dataSize, DataCipher* cipher, ByteSink* output,
                             const std::function<void(uint64_t written)>& progress) {
  DecryptingSource source(window, cipher, dataSize);
  CheckingSink sink(output, e.UncompressedSize, progress);
  EntryOutcome outcome;
  // An unknown size (a pipe's streamed entry) shows as the largest one.
  const bool endUnknown = e.UncompressedSize == UINT64_MAX;
  outcome.status =
      method.decode(source, sink, {e.DataMethod(), e.Flags, e.CompressedSize, e.UncompressedSize, endUnknown});
  if (window.error) std::rethrow_exception(window.error);
  if (sink.error) std::rethrow_exception(sink.error);
  outcome.authentic = true;
  if (cipher && e.IsAes()) {
    // The code covers all the data, also what a decoder that stopped early left unread.
    uint8_t code[kAesCodeSize];
    const bool complete = source.finish(code, sizeof code);
    if (window.error) std::rethrow_exception(window.error);
    outcome.authentic = complete && static_cast<WinZipAes*>(cipher)->authenticate(code);
  }
  outcome.crc = sink.crc();
  outcome.written = sink.written();
  outcome.oversize = sink.oversize;
  outcome.writeFailed = sink.writeFailed;
  return outcome;
}

std::string entryProblemText(const TZipHeaderInfo& e, const EntryOutcome& r, EntryVerdict verdict) {
  switch (verdict) {
    case EntryVerdict::Intact:
      return "";
    case EntryVerdict::NotAuthentic:
      return kAuthenticationFailedText;
    case EntryVerdict::Oversize:
      return "File is larger than uncompressed size!";
    case EntryVerdict::PasswordInDoubt:
    case EntryVerdict::Damaged:
      break;
  }
  std::string text;
  if (r.status != DecodeStatus::Ok) {
    text = decodeStatusText(r.status);
  } else if (r.written != e.UncompressedSize) {
    text = "size " + std::to_string(r.written) + " (should be " + std::to_string(e.UncompressedSize) + ")";
  } else {
    char crc[64];
    std::snprintf(crc, sizeof crc, "bad CRC %08x (should be %08x)", r.crc, e.Crc32);
    text = crc;
  }
  return verdict == EntryVerdict::PasswordInDoubt ? "wrong password or " + text : text;
}

}  // namespace lmzip::engine
