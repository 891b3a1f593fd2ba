// TLMZip's write run, entry by entry: carrying an existing entry as stored, and adding a file,
// directory or symbolic link as a new entry (local header, data through the entry compressor,
// final local header).
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <optional>
#include <stdexcept>

#include "lmzip/engine/archive/format/aes_field.h"
#include "lmzip/engine/archive/format/zip_format.h"
#include "lmzip/engine/archive/write/chunked_deflate.h"
#include "lmzip/engine/archive/write/entry_carry.h"
#include "lmzip/engine/archive/write/lmzip_run.h"
#include "lmzip/engine/codec/write_methods.h"
#include "lmzip/engine/platform/attributes.h"
#include "lmzip/engine/platform/dos_time.h"
#include "lmzip/engine/platform/source_files.h"

namespace lmzip::engine {

namespace {

std::optional<AesStrength> aesStrengthOf(TEncryptionMethod method) {
  switch (method) {
    case TEncryptionMethod::Traditional:
      break;
    case TEncryptionMethod::Aes128:
      return AesStrength::Aes128;
    case TEncryptionMethod::Aes192:
      return AesStrength::Aes192;
    case TEncryptionMethod::Aes256:
      return AesStrength::Aes256;
  }
  return std::nullopt;
}

// Whether an input of `size` bytes may end up with a size of 32 bits or more: the local header is
// written before the data, so it takes the room of a Zip64 field ahead of time. Deflate stores what
// it cannot shrink, in blocks of 5 bytes' overhead; encryption adds at most 28 bytes; the margin
// is far beyond both, so that only inputs close to 4 GiB get the field they may not need.
bool mayNeedZip64(uint64_t size) { return size >= kZip64Marker32 - size / 8 - 65536; }

bool needsZip64Sizes(const TZipHeaderInfo& e) {
  return e.UncompressedSize >= kZip64Marker32 || e.CompressedSize >= kZip64Marker32;
}

std::string fileNameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The archive as a sink for an entry's data: its write failures stay in the stream's error state.
class OutputSink : public ByteSink {
 public:
  explicit OutputSink(ArchiveOutput& out) : out(out) {}
  bool write(const uint8_t* data, size_t size) override { return out.Write(data, size) == size; }

 private:
  ArchiveOutput& out;
};

}  // namespace

std::optional<AesStrength> TLMZip::Run::aesStrength() const {
  return z.Password.empty() ? std::nullopt : aesStrengthOf(z.EncryptionMethod);
}

void TLMZip::Run::record(const TZipHeaderInfo& e, const TZipHeaderInfo* from) {
  auto copy = std::make_unique<TZipHeaderInfo>(e);
  copy->Selected = copy->ToProcess = false;
  written->Add(copy.get());
  copy.release();
  carriedFrom.push_back(from);
  names.insert(e.FullName());
}

void TLMZip::Run::carry(const TZipHeaderInfo& e) {
  TZipHeaderInfo moved = e;
  moved.LocalHeaderOffset = out->Position();
  moved.DiskNumberStart = 0;
  carryEntryData(z.ArchiveStream(), e, *out, [this] { z.CheckCancel(); });
  checkOutput();
  record(moved, &e);
}

uint64_t TLMZip::Run::writeLocalHeader(TZipHeaderInfo& e) {
  platform::TMemoryStream header;
  e.WriteLocalHeader(header);
  const std::vector<uint8_t>& bytes = header.Bytes();
  return writeWhole(std::string(bytes.begin(), bytes.end()), &e.DiskNumberStart, &e.LocalHeaderOffset);
}

uint64_t TLMZip::Run::writeWhole(const std::string& bytes, uint32_t* disk, uint64_t* offset) {
  out->KeepTogether(bytes.size());
  const uint64_t at = out->Position();
  if (disk) *disk = out->Disk();
  if (offset) *offset = out->VolumeOffset();
  out->Write(bytes.data(), bytes.size());
  checkOutput();
  return at;
}

void TLMZip::Run::skipFile(TSkipReason reason, const std::string& path, uint64_t size) {
  totalBytes -= std::min(totalBytes, size);
  bool retry = false;
  if (z.OnSkippingFile) z.OnSkippingFile(reason, path, -1, retry);
}

bool TLMZip::Run::openInput(const SourceFile& src, EntryInput& input) {
  input.info = src.info;
  if (src.kind == SourceKind::File) {
    for (;;) {
      input.file = std::make_unique<platform::InputFile>(src.path, !z.StoreSymlinks);
      if (input.file->valid()) break;
      const int error = input.file->error();
      if (error == ENOENT) {  // vanished since the list was made: skipped silently
        totalBytes -= std::min(totalBytes, src.info.size);
        return false;
      }
      const TSkipReason reason = error == EINVAL || error == EISDIR ? TSkipReason::NotAFile : TSkipReason::CantOpen;
      bool retry = false;
      if (z.OnSkippingFile) z.OnSkippingFile(reason, src.path, -1, retry);
      if (!retry || reason != TSkipReason::CantOpen) {
        totalBytes -= std::min(totalBytes, src.info.size);
        return false;
      }
    }
    input.info = input.file->info();
  } else if (src.kind == SourceKind::Link) {
    if (!platform::readLinkTarget(src.path, input.linkText)) {
      skipFile(TSkipReason::CantOpen, src.path, src.info.size);
      return false;
    }
    input.text = std::make_unique<MemorySource>(input.linkText.data(), input.linkText.size());
    input.info.size = input.linkText.size();
  }
  return true;
}

TZipHeaderInfo TLMZip::Run::newRecord(const SourceFile& src, const platform::FileInfo& info, std::time_t& mtime) {
  TZipHeaderInfo e;
  e.VersionMadeBy = kVersionMadeByUnix;
  e.VersionNeeded = kVersionNeeded;
  e.SetFullName(src.storedName);
  // A listed directory that does not exist gets an entry of the current time.
  const bool missing = info.kind == platform::FileKind::Missing;
  const uint32_t mode = missing ? (S_IFDIR | platform::defaultFilePermissions() | 0111) : info.mode;
  mtime = missing ? std::time(nullptr) : info.mtime;
  e.DosDateTime = platform::timeToDos(mtime);
  e.ExternalAttributes = ((mode & 0xFFFFu) << 16) | platform::dosAttributes(mode, fileNameOf(src.path));
  e.UncompressedSize = info.size;
  e.InternalAttributes = 2;  // not known until the encoder has seen the data
  e.DiskNumberStart = 0;
  if (src.kind == SourceKind::Directory) {
    e.CompressionMethod = 0;
    e.Crc32 = 0;
    e.UncompressedSize = 0;
    e.InternalAttributes = 0;
  }
  return e;
}

EntryCompression TLMZip::Run::compressionSettings(const NewEntry& n) {
  const SourceFile& src = sources[static_cast<size_t>(n.source)];
  EntryCompression settings;
  const WriteMethod* method = findWriteMethod(z.PackMethod);
  if (!method) throw EZipError("Cannot compress with method " + std::to_string(z.PackMethod));
  const int step = std::clamp(z.PackLevel, 0, 9);
  // An empty file is stored in every method: an empty stream of a library method is longer than
  // nothing, and 7-Zip takes the bytes behind an empty entry's end for damage.
  const bool store = matchesFileList(z.NoCompressList, src.path) || (step == 0 && !z.MethodLevel) ||
                     (method->encode && n.e.UncompressedSize == 0);
  settings.method = store ? 0 : method->id;
  settings.level = store ? 0 : z.MethodLevel.value_or(method->scale[step]);
  settings.password = z.Password;
  settings.aes = aesStrength();
  settings.randomBytes = z.RandomBytes;
  if (!n.aesSalt.empty()) {
    settings.randomBytes = [salt = n.aesSalt](uint8_t* buffer, size_t size) {
      std::memcpy(buffer, salt.data(), std::min(size, salt.size()));
    };
  }
  settings.beforePiece = [this] { z.CheckCancel(); };
  if (streaming()) settings.descriptorTime = n.e.DosDateTime;
  // Deflate (the method without a library encoder that is not stored) of a file that had
  // kChunkedDeflateFrom bytes when it was opened: the same choice in every run over the same files.
  settings.chunked = settings.method != 0 && settings.level > 0 && !method->encode &&
                     n.e.UncompressedSize >= kChunkedDeflateFrom;
  settings.chunkPool = chunkPool;
  return settings;
}

void TLMZip::Run::writeData(NewEntry& n) {
  const EntryCompression settings = compressionSettings(n);
  TZipHeaderInfo& e = n.e;
  const uint64_t size = e.UncompressedSize;
  auto progress = [this, size](uint64_t read) {
    z.CheckCancel();
    if (z.OnFilePercentDone) z.OnFilePercentDone(size ? static_cast<int>(std::min(read, size) * 100 / size) : 100);
    if (z.OnTotalPercentDone && totalBytes) {
      z.OnTotalPercentDone(static_cast<int>(std::min(doneBytes + read, totalBytes) * 100 / totalBytes));
    }
  };
  OutputSink sink(*out);
  const CompressedEntry r = compressor.compress(*n.input.source(), sink, settings, progress);
  checkOutput();
  takeResult(n, r, settings);
  if (streaming()) {
    writeDescriptor(e);
    return;
  }
  // The local header again, now with the final values (the same length: a Zip64 field only when
  // the provisional header had one; the caller writes the entry again when it needs one now).
  if (!e.LocalZip64 && needsZip64Sizes(e)) return;
  e.NoteZip64Version();
  const uint64_t end = out->Position();
  out->Seek(n.headerAt);
  const uint64_t offset = e.LocalHeaderOffset;
  e.WriteLocalHeader(*out);
  e.LocalHeaderOffset = offset;  // in its volume: the output's positions run across volumes
  out->Seek(end);
  checkOutput();
}

void TLMZip::Run::writeDescriptor(const TZipHeaderInfo& e) {
  // Zip64 sizes when the header has its Zip64 field, or the entry grew past 4 GiB while read
  // (readers then take whichever form matches).
  const bool wide = e.LocalZip64 || needsZip64Sizes(e);
  uint8_t d[24];
  storeLe32(d, kDataDescriptorSignature);
  storeLe32(d + 4, e.Crc32);
  if (wide) {
    storeLe64(d + 8, e.CompressedSize);
    storeLe64(d + 16, e.UncompressedSize);
  } else {
    storeLe32(d + 8, static_cast<uint32_t>(e.CompressedSize));
    storeLe32(d + 12, static_cast<uint32_t>(e.UncompressedSize));
  }
  out->Write(d, wide ? 24 : 16);
  checkOutput();
}

void TLMZip::Run::takeResult(NewEntry& n, const CompressedEntry& r, const EntryCompression& settings) {
  const SourceFile& src = sources[static_cast<size_t>(n.source)];
  TZipHeaderInfo& e = n.e;
  if (r.error) std::rethrow_exception(r.error);
  if (r.changedWhileRead) throw EZipError(src.path + " changed while it was being added");
  if (r.status == DecodeStatus::SourceFailed) {
    throw EZipError("Cannot read " + src.path + ": " + std::strerror(n.input.file ? n.input.file->error() : EIO));
  }
  doneBytes += r.uncompressedSize;
  e.Crc32 = r.crc32;
  e.UncompressedSize = r.uncompressedSize;
  e.CompressedSize = r.compressedSize;
  e.CompressionMethod = r.method;
  if (const WriteMethod* method = findWriteMethod(r.method))
    e.VersionNeeded = std::max(kVersionNeeded, method->versionNeeded);
  e.Flags = static_cast<uint16_t>((e.Flags & ~7u) | r.flags);
  e.InternalAttributes = r.internalAttributes;
  if (r.aes) {
    // The 0x9901 field, of the same length as in the provisional header, now with the method
    // inside; AE-2 (no CRC) for the short entries whose CRC would nearly give their text away.
    const bool ae2 = r.uncompressedSize < kAe2BelowSize;
    const std::string withAes = n.extra + aesExtraBlock(ae2 ? kAesVersionAe2 : kAesVersionAe1, *settings.aes, r.method);
    e.SetLocalExtra(withAes);
    e.SetCentralExtra(withAes);
    e.CompressionMethod = kMethodAes;
    e.VersionNeeded = std::max(e.VersionNeeded, kVersionNeededAes);
    if (ae2) e.Crc32 = 0;
  }
}

std::unique_ptr<NewEntry> TLMZip::Run::prepare(int index) {
  const SourceFile& src = sources[static_cast<size_t>(index)];
  auto n = std::make_unique<NewEntry>();
  n->source = index;
  if (!openInput(src, n->input)) return nullptr;
  std::time_t mtime;
  TZipHeaderInfo& e = n->e;
  e = newRecord(src, n->input.info, mtime);
  if (names.count(e.FullName())) {
    skipFile(TSkipReason::DuplicateName, src.path, e.UncompressedSize);
    return nullptr;
  }
  bool skip = false;
  if (z.OnStartZip) z.OnStartZip(src.path, e, skip);
  if (skip) {
    totalBytes -= std::min(totalBytes, e.UncompressedSize);
    return nullptr;
  }
  names.insert(e.FullName());
  n->extra = extendedTimestampExtra(mtime);
  // The provisional header of an AES entry already holds a 0x9901 field, so that the final one
  // takes the same room.
  const bool aes = aesStrength() && src.kind != SourceKind::Directory;
  const std::string provisional = aes ? n->extra + aesExtraBlock(kAesVersionAe1, *aesStrength(), 0) : n->extra;
  e.SetLocalExtra(provisional);
  e.SetCentralExtra(provisional);
  e.LocalZip64 = src.kind != SourceKind::Directory && mayNeedZip64(e.UncompressedSize);
  if (aes) {
    n->aesSalt.resize(aesSaltSize(*aesStrength()));
    z.RandomBytes(n->aesSalt.data(), n->aesSalt.size());
  }
  return n;
}

void TLMZip::Run::writeNew(NewEntry& n) {
  const SourceFile& src = sources[static_cast<size_t>(n.source)];
  TZipHeaderInfo& e = n.e;
  e.NoteZip64Version();
  if (streaming() && src.kind != SourceKind::Directory) {
    // CRC and sizes go into the data descriptor; the header holds zeros (also in its Zip64 field).
    e.Flags |= kFlagDataDescriptor;
    // Method and flags are final here: those the compressor reports must be the same.
    const EntryCompression settings = compressionSettings(n);
    const WriteMethod* method = findWriteMethod(settings.method);
    const uint16_t inner =
        settings.method == 0 || (settings.level <= 0 && !(method && method->encode)) ? 0 : settings.method;
    TZipHeaderInfo header = e;
    header.Crc32 = 0;
    header.CompressedSize = header.UncompressedSize = 0;
    header.CompressionMethod = inner;
    if (inner != 0 && method && method->encode) header.Flags |= method->flags;
    if (!settings.password.empty()) header.Flags |= kFlagEncrypted;
    if (!n.aesSalt.empty()) {
      const bool ae2 = e.UncompressedSize < kAe2BelowSize;
      header.SetLocalExtra(n.extra + aesExtraBlock(ae2 ? kAesVersionAe2 : kAesVersionAe1, *settings.aes, inner));
      header.CompressionMethod = kMethodAes;
      header.VersionNeeded = std::max(header.VersionNeeded, kVersionNeededAes);
    }
    n.headerAt = writeLocalHeader(header);
    writeData(n);
    // The central record says what the header said (deflate's level bits stay out of both).
    e.Flags = header.Flags;
    e.LocalHeaderOffset = header.LocalHeaderOffset;
    e.DiskNumberStart = header.DiskNumberStart;
    finishNew(n);
    return;
  }
  n.headerAt = writeLocalHeader(e);  // provisional: sizes and CRC follow the data
  const TZipHeaderInfo before = e;
  if (src.kind != SourceKind::Directory) {
    const uint64_t done = doneBytes;
    writeData(n);
    if (!e.LocalZip64 && needsZip64Sizes(e)) {
      // The file grew past 4 GiB while it was read: written again, now with the Zip64 field (in
      // a set of volumes the longer header could no longer be kept in one volume).
      if (multiVolume) throw EZipError(src.path + " changed while it was being added");
      out->Seek(n.headerAt);
      if (!n.input.source()->rewind()) throw EZipError("Cannot read " + src.path + " again");
      doneBytes = done;
      e = before;
      e.LocalZip64 = true;
      e.NoteZip64Version();
      e.WriteLocalHeader(*out);
      checkOutput();
      writeData(n);
    }
  }
  finishNew(n);
}

void TLMZip::Run::writeCompressed(NewEntry& n) {
  TZipHeaderInfo& e = n.e;
  takeResult(n, n.result, n.settings);
  // The same bytes as writeNew: its provisional header has the length of the final one.
  if (needsZip64Sizes(e)) e.LocalZip64 = true;
  e.NoteZip64Version();
  n.headerAt = writeLocalHeader(e);
  if (!n.data.empty()) out->Write(n.data.data(), n.data.size());  // an empty vector's data() may be null
  checkOutput();
  if (z.OnFilePercentDone) z.OnFilePercentDone(100);
  if (z.OnTotalPercentDone && totalBytes) {
    z.OnTotalPercentDone(static_cast<int>(std::min(doneBytes, totalBytes) * 100 / totalBytes));
  }
  finishNew(n);
}

void TLMZip::Run::finishNew(NewEntry& n) {
  const SourceFile& src = sources[static_cast<size_t>(n.source)];
  if (z.OnEndZip) z.OnEndZip(src.path, n.e.UncompressedSize, n.e.CompressedSize, out->Position());
  record(n.e, nullptr);
  if (z.Dispose && src.kind != SourceKind::Directory) disposals.push_back(src.path);
}

bool TLMZip::Run::add(int index) {
  const std::unique_ptr<NewEntry> n = prepare(index);
  if (!n) return false;
  writeNew(*n);
  return true;
}

}  // namespace lmzip::engine
