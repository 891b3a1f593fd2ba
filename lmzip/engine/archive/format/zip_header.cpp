// Directory records and their on-disk layouts (PKWARE APPNOTE 4.3.7, 4.3.12, 4.3.16, 4.6.9 for the
// Unicode Path extra field; Zip64: 4.3.14 end record, 4.3.15
// locator, 4.5.3 extended information extra field).
#include "lmzip/engine/archive/format/zip_header.h"

#include <algorithm>
#include <climits>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "lmzip/engine/archive/format/zip_format.h"
#include "lmzip/engine/codec/crc32.h"
#include "lmzip/engine/io/byte_io.h"
#include "lmzip/engine/platform/codepage.h"

namespace lmzip::engine {

// ---------------------------------------------------------------------------------------------
// Names

std::optional<std::string_view> findExtraBlock(std::string_view extra, uint16_t wanted) {
  size_t p = 0;
  // A block header takes 4 bytes, so fewer than 4 trailing bytes are ignored. `p` can't overflow:
  // it moves past a block only after the check below has shown that the block fits.
  while (p + 4 <= extra.size()) {
    const auto* b = reinterpret_cast<const uint8_t*>(extra.data()) + p;
    const uint16_t id = loadLe16(b);
    const uint16_t len = loadLe16(b + 2);
    if (p + 4 + len > extra.size()) break;
    // The view points into the caller's `extra`, so it is valid only while that buffer lives
    // unchanged. With duplicate ids the first block wins.
    if (id == wanted) return extra.substr(p + 4, len);
    p += 4 + len;
  }
  return std::nullopt;
}

std::string extendedTimestampExtra(std::time_t mtime) {
  // Info-ZIP extended timestamp (0x5455): flags (bit 0: modification time present), then the
  // time as a 32-bit count of seconds since 1970. The central copy carries the same five bytes.
  if (mtime < 0 || mtime > INT32_MAX) return std::string();
  uint8_t b[9];
  storeLe16(b, kExtraExtendedTimestamp);
  // The length counts the data behind the 4-byte block header: 1 byte of flags and 4 bytes of
  // time, which makes 9 bytes in all.
  storeLe16(b + 2, 5);
  b[4] = 1;
  storeLe32(b + 5, static_cast<uint32_t>(mtime));
  return std::string(reinterpret_cast<const char*>(b), sizeof b);
}

namespace {

// The UTF-8 name of a Unicode Path extra field (version 1) whose CRC matches the raw name, if any.
std::optional<std::string> unicodePathName(const std::string& raw, const std::string& extra) {
  const auto block = findExtraBlock(extra, kExtraUnicodePath);
  // The data is a version byte, a CRC-32 of the raw name in 4 bytes, then the UTF-8 name. The size
  // test must come first, because front() and the CRC load need those 5 bytes.
  if (!block || block->size() < 5 || block->front() != 1) return std::nullopt;
  const auto* b = reinterpret_cast<const uint8_t*>(block->data());
  // A tool that renames the entry without knowing this field leaves an outdated path in it. The
  // mismatch shows that, and the raw name is used instead.
  if (loadLe32(b + 1) != crc32(0, raw.data(), raw.size())) return std::nullopt;
  std::string name(block->substr(5));
  if (!platform::isValidUtf8(name)) return std::nullopt;
  return name;
}

// Guards the classic fields: a value that needs Zip64 is never cut short. The writers decide on
// Zip64 before they reach here, so this only fires on a fault in that decision.
uint32_t narrow32(uint64_t value, const char* field) {
  // The test is >= because 0xFFFFFFFF itself would be read back as the Zip64 marker. The largest
  // value passed through is 4294967294.
  if (value >= kZip64Marker32) throw std::overflow_error(std::string(field) + " does not fit 32 bits");
  return static_cast<uint32_t>(value);
}

}  // namespace

std::string zip64ExtraBlock(const std::vector<uint64_t>& values, std::optional<uint32_t> disk) {
  std::string block(4, '\0');
  auto* h = reinterpret_cast<uint8_t*>(block.data());
  // The block header is filled in before any value is appended, because an append may move the
  // string's buffer and leave `h` dangling.
  storeLe16(h, kExtraZip64);
  // Two sizes without a disk number give 2 * 8 = 16, a block of 20 bytes with its header; three
  // values and a disk number give 28, a block of 32.
  storeLe16(h + 2, static_cast<uint16_t>(values.size() * 8 + (disk ? 4 : 0)));
  for (uint64_t v : values) {
    uint8_t b[8];
    storeLe64(b, v);
    block.append(reinterpret_cast<const char*>(b), 8);
  }
  if (disk) {
    uint8_t b[4];
    storeLe32(b, *disk);
    block.append(reinterpret_cast<const char*>(b), 4);
  }
  return block;
}

namespace {

// An extra field of a written record: the Zip64 block in front of the others.
std::string joinExtra(const std::string& zip64, const std::string& rest) {
  // Both records store the extra field's length in 16 bits. A 20-byte Zip64 block therefore leaves
  // at most 65515 bytes for the other blocks.
  if (zip64.size() + rest.size() > UINT16_MAX) throw std::overflow_error("extra field longer than 65535 bytes");
  return zip64 + rest;
}

}  // namespace

bool applyZip64Extra(const std::string& extra, uint64_t* uncompressedSize, uint64_t* compressedSize,
                     uint64_t* localHeaderOffset, uint32_t* diskNumber) {
  // A null pointer means the caller's record has no such field, or does not want it, and counts as
  // not marked. All four tests are made before any value is replaced, so a replaced value can't
  // influence them.
  const bool wantUncompressed = uncompressedSize && *uncompressedSize == kZip64Marker32;
  const bool wantCompressed = compressedSize && *compressedSize == kZip64Marker32;
  const bool wantOffset = localHeaderOffset && *localHeaderOffset == kZip64Marker32;
  const bool wantDisk = diskNumber && *diskNumber == kZip64Marker16;
  if (!wantUncompressed && !wantCompressed && !wantOffset && !wantDisk) return true;
  const auto block = findExtraBlock(extra, kExtraZip64);
  if (!block) return false;
  const auto* p = reinterpret_cast<const uint8_t*>(block->data());
  size_t left = block->size();
  auto take64 = [&](bool wanted, uint64_t* value) {
    // An unmarked value consumes nothing, since the block does not hold it. If only the compressed
    // size is marked, the first 8 bytes are the compressed size.
    if (!wanted) return true;
    if (left < 8) return false;
    *value = loadLe64(p);
    p += 8;
    left -= 8;
    return true;
  };
  // The order of these calls is the order of the values in the block and must not change. A block
  // that ends early may leave the first values already replaced when false is returned.
  if (!take64(wantUncompressed, uncompressedSize) || !take64(wantCompressed, compressedSize) ||
      !take64(wantOffset, localHeaderOffset)) {
    return false;
  }
  if (wantDisk) {
    // The disk number is the one value stored in 4 bytes, and it comes last, so `p` needs no
    // further advance.
    if (left < 4) return false;
    *diskNumber = loadLe32(p);
  }
  return true;
}

std::string convertStoredName(const std::string& raw, uint16_t flags, std::optional<uint8_t> host,
                              const std::string& extra, int oemCodePage) {
  std::string name;
  if (flags & kFlagUtf8) {
    name = raw;
  } else if (auto u = unicodePathName(raw, extra)) {
    name = *u;
  } else if (host != kHostMsDos && platform::isValidUtf8(raw)) {
    // An empty `host` also compares unequal to kHostMsDos, so names from local headers can take
    // this branch.
    name = raw;
  } else {
    name = platform::oemToUtf8(raw, oemCodePage);
  }
  // This runs after the conversion because in some OEM code pages, such as 932, the byte 0x5C can
  // be the second half of a character; replacing it in the raw bytes would damage the name.
  std::replace(name.begin(), name.end(), '\\', '/');
  return name;
}

// ---------------------------------------------------------------------------------------------
// TZipHeaderInfo

void TZipHeaderInfo::Clear() {
  // The defaults describe a deflated file (method 8) from host 0 with the archive attribute set.
  // The constructor relies on this method to initialize the plain fields, so a new field has to be
  // added here, and in ReadCentralRecord as well, which sets each field itself without calling
  // Clear.
  VersionMadeBy = 20;
  VersionNeeded = 20;
  Flags = 0;
  CompressionMethod = 8;
  DosDateTime = 0;
  Crc32 = 0xFFFFFFFF;
  CompressedSize = UncompressedSize = 0;
  FilenameLength = CentralExtraLength = LocalExtraLength = FileCommentLength = 0;
  DiskNumberStart = 0;
  InternalAttributes = 1;
  ExternalAttributes = 0x20;
  LocalHeaderOffset = CentralRecordOffset = 0;
  filename.clear();
  directory.clear();
  comment.reset();
  localExtra.clear();
  centralExtra.clear();
  ToProcess = Selected = LocalZip64 = false;
  Aes = AesField();
}

void TZipHeaderInfo::SetFilename(const std::string& name) {
  filename = name;
  // FilenameLength covers the whole stored name, directory part included: "docs/" and "a.txt" give
  // 10. Both setters recompute it from both parts.
  FilenameLength = static_cast<uint16_t>(directory.size() + filename.size());
}

void TZipHeaderInfo::SetDirectory(const std::string& dir) {
  directory = dir;
  if (!directory.empty() && directory.back() != '/') directory += '/';
  FilenameLength = static_cast<uint16_t>(directory.size() + filename.size());
}

void TZipHeaderInfo::SetFullName(const std::string& name) {
  const size_t slash = name.rfind('/');
  // "docs/sub/a.txt" splits into "docs/sub/" and "a.txt"; a directory entry "docs/" leaves the
  // file name empty. In both branches the directory is set before SetFilename, which computes the
  // length from the two.
  if (slash == std::string::npos) {
    directory.clear();
    SetFilename(name);
  } else {
    directory = name.substr(0, slash + 1);
    SetFilename(name.substr(slash + 1));
  }
}

void TZipHeaderInfo::SetLocalExtra(const std::string& extra) {
  localExtra = extra.substr(0, UINT16_MAX);
  // This length covers only the blocks set here. WriteLocalHeader later replaces it with the
  // length written, which includes a Zip64 block.
  LocalExtraLength = static_cast<uint16_t>(localExtra.size());
}

void TZipHeaderInfo::SetCentralExtra(const std::string& extra) {
  centralExtra = extra.substr(0, UINT16_MAX);
  CentralExtraLength = static_cast<uint16_t>(centralExtra.size());
}

void TZipHeaderInfo::SetFileComment(const std::optional<std::string>& text) {
  comment = text;
  // The text is kept whole, but the length is capped at 65535, the same cut that
  // WriteCentralRecord makes. No comment and an empty comment both give 0.
  FileCommentLength = static_cast<uint16_t>(text ? std::min<size_t>(text->size(), kMaxCommentLength) : 0);
}

bool TZipHeaderInfo::ReadCentralRecord(TStream& stream, int oemCodePage, bool loadComment) {
  const uint64_t start = stream.Position();
  uint8_t h[kCentralRecordSize];
  // Failures go through here so that the caller finds the stream where it was and can try to read
  // another kind of record at the same place.
  auto fail = [&] {
    stream.Seek(start);
    return false;
  };
  if (!stream.ReadExact(h, sizeof h) || loadLe32(h) != kCentralRecordSignature) return fail();
  const uint16_t nameLen = loadLe16(h + 28), extraLen = loadLe16(h + 30), commentLen = loadLe16(h + 32);
  std::string raw(nameLen, '\0'), extra(extraLen, '\0');
  // The variable parts follow the 46 fixed bytes in the order name, extra field, comment, so they
  // have to be read or skipped in that order.
  if (!stream.ReadExact(raw.data(), nameLen) || !stream.ReadExact(extra.data(), extraLen)) return fail();
  std::optional<std::string> text;
  if (loadComment) {
    std::string c(commentLen, '\0');
    if (!stream.ReadExact(c.data(), commentLen)) return fail();
    text = c;
  } else {
    stream.Seek(stream.Position() + commentLen);
  }
  // The fields are assigned only once the record has been read, so a short read leaves the object
  // as it was. A missing Zip64 value is noticed later, when some fields are already replaced.
  VersionMadeBy = loadLe16(h + 4);
  LoadSharedFields(h + 6);
  DiskNumberStart = loadLe16(h + 34);
  InternalAttributes = loadLe16(h + 36);
  ExternalAttributes = loadLe32(h + 38);
  LocalHeaderOffset = loadLe32(h + 42);
  // This has to follow the loads above, because the all-ones markers in the fields decide which
  // values are taken from the extra field.
  if (!applyZip64Extra(extra, &UncompressedSize, &CompressedSize, &LocalHeaderOffset, &DiskNumberStart)) return fail();
  Aes = IsAes() ? parseAesField(extra) : AesField();
  CentralRecordOffset = start;
  CentralExtraLength = 0;  // central extra fields are not kept (a carried entry is copied as stored)
  LocalExtraLength = 0;
  localExtra.clear();
  centralExtra.clear();
  // Flags and VersionMadeBy (through Host) must be loaded by now, since they select how the raw
  // name is decoded.
  SetFullName(convertStoredName(raw, Flags, Host(), extra, oemCodePage));
  comment = text;
  // The length is kept even when the text was skipped, so HasComment works and ReadFileComment
  // knows whether there is anything to load.
  FileCommentLength = commentLen;
  ToProcess = Selected = LocalZip64 = false;
  return true;
}

bool TZipHeaderInfo::ReadLocalHeader(TStream& stream, int oemCodePage) {
  const uint64_t start = stream.Position();
  uint8_t h[kLocalHeaderSize];
  if (!stream.ReadExact(h, sizeof h) || loadLe32(h) != kLocalHeaderSignature) {
    stream.Seek(start);
    return false;
  }
  const uint16_t nameLen = loadLe16(h + 26), extraLen = loadLe16(h + 28);
  std::string raw(nameLen, '\0'), extra(extraLen, '\0');
  if (!stream.ReadExact(raw.data(), nameLen) || !stream.ReadExact(extra.data(), extraLen)) {
    stream.Seek(start);
    return false;
  }
  // Clearing waits until the whole header has been read, so a short or foreign header leaves the
  // object unchanged.
  Clear();
  LoadSharedFields(h + 4);
  if (UncompressedSize == kZip64Marker32 || CompressedSize == kZip64Marker32) {
    // A local Zip64 field holds both sizes when either is marked (APPNOTE 4.5.3); a writer that put
    // only the marked one there is read by the general rule.
    uint64_t uncompressed = kZip64Marker32, compressed = kZip64Marker32;
    // Both copies are preset to the marker, so this asks for 16 bytes whichever size is marked. If
    // only the compressed size were marked and both were stored, the general rule would take the
    // first 8 bytes, the uncompressed size, for it. With only 8 bytes stored this attempt fails,
    // and the members are still untouched for the second one.
    if (applyZip64Extra(extra, &uncompressed, &compressed, nullptr, nullptr)) {
      UncompressedSize = uncompressed;
      CompressedSize = compressed;
    } else if (!applyZip64Extra(extra, &UncompressedSize, &CompressedSize, nullptr, nullptr)) {
      stream.Seek(start);
      return false;
    }
  }
  if (IsAes()) Aes = parseAesField(extra);
  LocalExtraLength = extraLen;  // the bytes stay on disk
  // Clear set these to 1 and 0x20, defaults for a new entry. A local header has no such fields, so
  // zero keeps the defaults from passing for values read from the archive.
  InternalAttributes = 0;
  ExternalAttributes = 0;
  LocalHeaderOffset = start;
  SetFullName(convertStoredName(raw, Flags, std::nullopt, extra, oemCodePage));
  return true;
}

bool TZipHeaderInfo::ReadFileComment(TStream& stream) {
  if (FileCommentLength == 0) {
    // An empty string means the comment is known to be empty, while an unset `comment` means it
    // has not been loaded.
    comment = std::string();
    return true;
  }
  // CentralRecordOffset must come from a ReadCentralRecord on this same stream. The signature is
  // tested again before the lengths in the record are used.
  stream.Seek(CentralRecordOffset);
  uint8_t h[kCentralRecordSize];
  if (!stream.ReadExact(h, sizeof h) || loadLe32(h) != kCentralRecordSignature) return false;
  // The stream is right behind the fixed part here, so skipping the name and the extra field leads
  // to the comment.
  stream.Seek(stream.Position() + loadLe16(h + 28) + loadLe16(h + 30));
  std::string text(loadLe16(h + 32), '\0');
  if (!stream.ReadExact(text.data(), text.size())) return false;
  comment = text;
  return true;
}

// Local header and central record share a run of fields: version needed, flags, method, DOS
// date-time, CRC-32, both sizes and the name length (at offset 4 of the one, 6 of the other).
void TZipHeaderInfo::LoadSharedFields(const uint8_t* p) {
  VersionNeeded = loadLe16(p);
  Flags = loadLe16(p + 2);
  CompressionMethod = loadLe16(p + 4);
  DosDateTime = NormalizeDosDateTime(loadLe32(p + 6));
  Crc32 = loadLe32(p + 10);
  // These sizes may still be Zip64 markers; the callers resolve them with applyZip64Extra. The
  // name length at p + 22 is left to the callers too, who need it earlier to read the name.
  CompressedSize = loadLe32(p + 14);
  UncompressedSize = loadLe32(p + 18);
}

void TZipHeaderInfo::StoreSharedFields(uint8_t* p, uint16_t flags, size_t nameLength, bool markUncompressed,
                                       bool markCompressed) const {
  storeLe16(p, VersionNeeded);
  storeLe16(p + 2, flags);
  storeLe16(p + 4, CompressionMethod);
  storeLe32(p + 6, DosDateTime);
  storeLe32(p + 10, Crc32);
  // The compressed size comes first in the fixed part, whereas the Zip64 block starts with the
  // uncompressed size. An unmarked size that does not fit throws before any byte of the record
  // reaches the stream.
  storeLe32(p + 14, markCompressed ? kZip64Marker32 : narrow32(CompressedSize, "compressed size"));
  storeLe32(p + 18, markUncompressed ? kZip64Marker32 : narrow32(UncompressedSize, "uncompressed size"));
  storeLe16(p + 22, static_cast<uint16_t>(nameLength));
}

std::string TZipHeaderInfo::StoredName(uint16_t& flags) const {
  // `flags` is the caller's copy, so the UTF-8 bit goes into the written record while the member
  // Flags stays as it is. This must be called before the flags are stored.
  const std::string name = FullName();
  // Non-ASCII names are written as UTF-8 and flagged so. A name that is no valid UTF-8 (a file
  // name in some legacy encoding) is written as it is, unflagged, rather than claimed to be UTF-8.
  if (!platform::isAscii(name) && platform::isValidUtf8(name)) flags |= kFlagUtf8;
  return name;
}

bool TZipHeaderInfo::CentralNeedsZip64() const {
  // The comparisons include the marker itself: a size of exactly 4294967295 fits 32 bits, but a
  // reader would take it for a marker.
  return UncompressedSize >= kZip64Marker32 || CompressedSize >= kZip64Marker32 ||
         LocalHeaderOffset >= kZip64Marker32 || DiskNumberStart >= kZip64Marker16;
}

void TZipHeaderInfo::NoteZip64Version() {
  // The write methods store VersionNeeded as it stands and do not call this, so it has to run
  // before them. LocalHeaderOffset counts as well and is set by WriteLocalHeader, so an entry
  // placed far into the archive may need the raise only for its central record.
  if ((LocalZip64 || CentralNeedsZip64()) && VersionNeeded < kVersionNeededZip64) VersionNeeded = kVersionNeededZip64;
}

void TZipHeaderInfo::WriteLocalHeader(TStream& stream) {
  // The stream must already stand where the header belongs. When a provisional header is
  // overwritten, the name, the extra field and LocalZip64 have to be the same as before, or the
  // new header has another length and no longer ends where the data begins.
  LocalHeaderOffset = stream.Position();
  uint16_t flags = Flags;
  const std::string name = StoredName(flags);
  // The local Zip64 field holds both sizes, whichever of them needs it.
  const std::string extra = joinExtra(
      LocalZip64 ? zip64ExtraBlock({UncompressedSize, CompressedSize}, std::nullopt) : std::string(), localExtra);
  uint8_t h[kLocalHeaderSize];
  storeLe32(h, kLocalHeaderSignature);
  // Both sizes are marked even if they are small, to match the block, which holds both.
  StoreSharedFields(h + 4, flags, name.size(), LocalZip64, LocalZip64);
  storeLe16(h + 28, static_cast<uint16_t>(extra.size()));
  stream.Write(h, sizeof h);
  stream.Write(name.data(), name.size());
  stream.Write(extra.data(), extra.size());
  // With LocalZip64 set this is 20 more than the length of `localExtra`, so LocalHeaderSize
  // matches what was written.
  LocalExtraLength = static_cast<uint16_t>(extra.size());
}

void TZipHeaderInfo::WriteCentralRecord(TStream& stream) {
  uint16_t flags = Flags;
  const std::string name = StoredName(flags);
  // An unset comment is written as an empty one, whatever FileCommentLength says. To keep the
  // comment of an entry read without it, load it with ReadFileComment first.
  const std::string text = comment ? comment->substr(0, kMaxCommentLength) : std::string();
  const bool markUncompressed = UncompressedSize >= kZip64Marker32, markCompressed = CompressedSize >= kZip64Marker32,
             markOffset = LocalHeaderOffset >= kZip64Marker32, markDisk = DiskNumberStart >= kZip64Marker16;
  // The values are collected in the order the Zip64 block prescribes. An entry of 10 MB at offset
  // 5000000000 has only its offset marked, so its block holds one value and takes 12 bytes.
  std::vector<uint64_t> values;
  if (markUncompressed) values.push_back(UncompressedSize);
  if (markCompressed) values.push_back(CompressedSize);
  if (markOffset) values.push_back(LocalHeaderOffset);
  const std::string extra = joinExtra(
      CentralNeedsZip64() ? zip64ExtraBlock(values, markDisk ? std::optional<uint32_t>(DiskNumberStart) : std::nullopt)
                          : std::string(),
      centralExtra);
  uint8_t h[kCentralRecordSize];
  storeLe32(h, kCentralRecordSignature);
  storeLe16(h + 4, VersionMadeBy);
  StoreSharedFields(h + 6, flags, name.size(), markUncompressed, markCompressed);
  storeLe16(h + 30, static_cast<uint16_t>(extra.size()));
  storeLe16(h + 32, static_cast<uint16_t>(text.size()));
  // The mark tests here are the same as in CentralNeedsZip64; if they differed, a field could be
  // marked without its value being in the extra field.
  storeLe16(h + 34, markDisk ? kZip64Marker16 : static_cast<uint16_t>(DiskNumberStart));
  storeLe16(h + 36, InternalAttributes);
  storeLe32(h + 38, ExternalAttributes);
  storeLe32(h + 42, markOffset ? kZip64Marker32 : static_cast<uint32_t>(LocalHeaderOffset));
  stream.Write(h, sizeof h);
  stream.Write(name.data(), name.size());
  stream.Write(extra.data(), extra.size());
  stream.Write(text.data(), text.size());
  CentralExtraLength = static_cast<uint16_t>(extra.size());
}

// ---------------------------------------------------------------------------------------------
// TEndCentral

void TEndCentral::Clear() {
  ThisDisk = CentralDirDisk = EntriesThisDisk = TotalEntries = 0;
  CentralDirSize = CentralDirOffset = 0;
  ZipCommentLength = 0;
  ZipCommentOffset = 0;
  CommentChanged = false;
  PrefixLength = 0;
  directoryEnd = 0;
  comment.reset();
}

bool TEndCentral::FindEndRecord(TStream& stream, uint64_t from) {
  // Clearing first gives the all-zero record that an empty stream is meant to yield, and drops the
  // results of an earlier search.
  Clear();
  const uint64_t size = stream.Size();
  if (size < kEndRecordSize) return size == 0;
  // The comment is the last part of the record and has at most 65535 bytes, so a record that
  // reaches the end of the stream starts within the last 65535 + 22 = 65557 bytes.
  const size_t window = static_cast<size_t>(std::min<uint64_t>(size, kMaxCommentLength + kEndRecordSize));
  std::vector<uint8_t> buf(window);
  const uint64_t base = size - window;
  stream.Seek(base);
  if (!stream.ReadExact(buf.data(), window)) return false;
  // The condition lowers `i` before the body runs. In a 100-byte stream `i` starts at 79 and the
  // first place tested is 78, the last one with room for 22 bytes. The `from` test uses the
  // lowered `i` too.
  for (size_t i = window - kEndRecordSize + 1; i-- > 0 && base + i >= from;) {
    if (loadLe32(buf.data() + i) != kEndRecordSignature) continue;
    const uint8_t* r = buf.data() + i;
    ThisDisk = loadLe16(r + 4);
    CentralDirDisk = loadLe16(r + 6);
    EntriesThisDisk = loadLe16(r + 8);
    TotalEntries = loadLe16(r + 10);
    CentralDirSize = loadLe32(r + 12);
    CentralDirOffset = loadLe32(r + 16);
    ZipCommentLength = loadLe16(r + 20);
    // Both positions are absolute in the stream. ReadZip64EndRecord finds its locator from the
    // first, and moves `directoryEnd` forward in the file's order of records, to the Zip64 record,
    // if there is one.
    ZipCommentOffset = base + i + kEndRecordSize;
    directoryEnd = base + i;
    return true;
  }
  return false;
}

bool TEndCentral::ReadZip64EndRecord(TStream& stream, std::string& problem) {
  const bool marked = ThisDisk == kZip64Marker16 || CentralDirDisk == kZip64Marker16 ||
                      EntriesThisDisk == kZip64Marker16 || TotalEntries == kZip64Marker16 ||
                      CentralDirSize == kZip64Marker32 || CentralDirOffset == kZip64Marker32;
  const uint64_t endRecord = ZipCommentOffset - kEndRecordSize;
  // Too little room for a locator, or no signature there, means an archive without Zip64, which is
  // not an error.
  if (endRecord < kZip64LocatorSize) return true;
  // Locator: signature, disk of the Zip64 end record (u32), its offset (u64), number of disks (u32).
  const uint64_t locator = endRecord - kZip64LocatorSize;
  uint8_t l[kZip64LocatorSize];
  stream.Seek(locator);
  if (!stream.ReadExact(l, sizeof l) || loadLe32(l) != kZip64LocatorSignature) return true;
  const uint64_t recordOffset = loadLe64(l + 8);
  // The limit is subtracted from the locator's position rather than added to `recordOffset`, which
  // could overflow for a huge recorded offset.
  if (locator < kZip64EndRecordSize || recordOffset > locator - kZip64EndRecordSize) {
    // Without a marked field the classic record is complete, so an unusable locator is ignored
    // instead of making the archive unreadable.
    if (!marked) return true;
    problem = "Zip64 end record offset " + std::to_string(recordOffset) + " lies beyond the Zip64 locator at " +
              std::to_string(locator);
    return false;
  }
  // Zip64 end record: signature, size of the rest (u64), version made by, version needed (u16 each),
  // this disk, central directory disk (u32 each), entries on this disk, total entries, central
  // directory size and offset (u64 each), then an extensible data sector that is not used here.
  uint8_t r[kZip64EndRecordSize];
  auto recordAt = [&](uint64_t at) {
    stream.Seek(at);
    return stream.ReadExact(r, sizeof r) && loadLe32(r) == kZip64EndRecordSignature;
  };
  uint64_t recordStart = recordOffset;
  if (!recordAt(recordOffset)) {
    // Behind a prefix, the record lies right in front of the locator; it is the archive's when
    // the directory it describes ends where the locator says the record starts.
    const uint64_t shifted = locator - kZip64EndRecordSize;
    // The order matters: recordAt fills `r`, which the other tests read. With a prefix of 1000
    // bytes, a directory of 300 bytes at recorded offset 5000 and a recorded record offset of
    // 5300, the record is found at 6300, and 300 == 5300 - 5000 confirms it.
    const bool consistent =
        recordAt(shifted) && loadLe64(r + 48) <= recordOffset && loadLe64(r + 40) == recordOffset - loadLe64(r + 48);
    if (!consistent) {
      if (!marked) return true;
      problem = "no Zip64 end record at offset " + std::to_string(recordOffset);
      return false;
    }
    recordStart = shifted;
  }
  // The Zip64 record lies between the directory and the end record, so the directory ends here
  // even when no field is marked. MeasurePrefix depends on this.
  directoryEnd = recordStart;
  if (!marked) return true;
  // `r` holds the record that was accepted above. Fields that are not marked keep their classic
  // values.
  if (ThisDisk == kZip64Marker16) ThisDisk = loadLe32(r + 16);
  if (CentralDirDisk == kZip64Marker16) CentralDirDisk = loadLe32(r + 20);
  if (EntriesThisDisk == kZip64Marker16) EntriesThisDisk = loadLe64(r + 24);
  if (TotalEntries == kZip64Marker16) TotalEntries = loadLe64(r + 32);
  if (CentralDirSize == kZip64Marker32) CentralDirSize = loadLe64(r + 40);
  if (CentralDirOffset == kZip64Marker32) CentralDirOffset = loadLe64(r + 48);
  // Values a hostile record could use to send the reader far away or make it count forever.
  if (ThisDisk > kMaxDiskNumber || CentralDirDisk > kMaxDiskNumber) {
    problem = "Zip64 end record: disk number " + std::to_string(std::max(ThisDisk, CentralDirDisk)) + " out of range";
    return false;
  }
  // The comparison uses `recordOffset`, not `recordStart`, because recorded offsets all leave out
  // a prefix. It makes sense only when the directory starts on this disk; otherwise the offset
  // belongs to another volume.
  if (CentralDirDisk == ThisDisk &&
      (CentralDirOffset > recordOffset || CentralDirSize > recordOffset - CentralDirOffset)) {
    problem = "Zip64 end record: central directory at offset " + std::to_string(CentralDirOffset) + " of " +
              std::to_string(CentralDirSize) + " bytes runs past the record at " + std::to_string(recordOffset);
    return false;
  }
  // Each entry takes at least the 46 fixed bytes of its record, so a directory of 4600 bytes holds
  // at most 100 entries.
  if (TotalEntries > CentralDirSize / kCentralRecordSize || TotalEntries > INT_MAX) {
    problem = "Zip64 end record: " + std::to_string(TotalEntries) + " entries cannot fit in a central directory of " +
              std::to_string(CentralDirSize) + " bytes";
    return false;
  }
  return true;
}

uint64_t TEndCentral::MeasurePrefix(TStream& stream) {
  PrefixLength = 0;
  // With no entries there is no central record to confirm a prefix. The other two tests keep the
  // subtraction below from going under zero.
  if (TotalEntries == 0 || CentralDirOffset > directoryEnd || CentralDirSize > directoryEnd - CentralDirOffset) {
    return 0;
  }
  // If the directory ends at 6300, has 300 bytes and a recorded offset of 5000, the prefix is
  // 1000. The recorded fields stay as they are; only PrefixLength is set.
  const uint64_t prefix = directoryEnd - CentralDirSize - CentralDirOffset;
  // Bytes between the directory and the end records would look like a prefix too: the directory
  // must really start there.
  uint8_t sig[4];
  stream.Seek(CentralDirOffset + prefix);
  if (prefix > 0 && stream.ReadExact(sig, sizeof sig) && loadLe32(sig) == kCentralRecordSignature)
    PrefixLength = prefix;
  return PrefixLength;
}

bool TEndCentral::NeedsZip64() const {
  return ThisDisk >= kZip64Marker16 || CentralDirDisk >= kZip64Marker16 || EntriesThisDisk >= kZip64Marker16 ||
         TotalEntries >= kZip64Marker16 || CentralDirSize >= kZip64Marker32 || CentralDirOffset >= kZip64Marker32;
}

void TEndCentral::WriteEndRecord(TStream& stream, uint64_t at) {
  // `at` is used only for the offsets that are recorded; the bytes themselves go to the stream's
  // current position.
  const bool zip64 = NeedsZip64();
  if (zip64) {
    // Zip64 end record (its size field counts the bytes behind it), then the locator: the disk
    // holding that record, its offset, the number of disks.
    const uint64_t recordOffset = at;
    uint8_t z[kZip64EndRecordSize];
    storeLe32(z, kZip64EndRecordSignature);
    // The size field leaves out the signature (4 bytes) and itself (8 bytes), so 56 - 12 = 44 is
    // stored.
    storeLe64(z + 4, kZip64EndRecordSize - 12);
    storeLe16(z + 12, kVersionMadeByUnixZip64);
    storeLe16(z + 14, kVersionNeededZip64);
    storeLe32(z + 16, ThisDisk);
    storeLe32(z + 20, CentralDirDisk);
    storeLe64(z + 24, EntriesThisDisk);
    storeLe64(z + 32, TotalEntries);
    storeLe64(z + 40, CentralDirSize);
    storeLe64(z + 48, CentralDirOffset);
    stream.Write(z, sizeof z);
    uint8_t l[kZip64LocatorSize];
    storeLe32(l, kZip64LocatorSignature);
    // The locator names this disk as the holder of the Zip64 end record, so the records written
    // here must end up together on one volume.
    storeLe32(l + 4, ThisDisk);
    storeLe64(l + 8, recordOffset);
    // Disks are numbered from 0, so the last disk's number plus one is their count: 2 gives 3.
    storeLe32(l + 16, ThisDisk + 1);
    stream.Write(l, sizeof l);
  }
  // Each field is marked on its own: with 70000 entries the counts become 0xFFFF, while a small
  // directory size keeps its value. A value equal to the marker is also above the limit and goes
  // into the Zip64 record.
  auto field16 = [](uint64_t v) { return v >= kZip64Marker16 ? kZip64Marker16 : static_cast<uint16_t>(v); };
  auto field32 = [](uint64_t v) { return v >= kZip64Marker32 ? kZip64Marker32 : static_cast<uint32_t>(v); };
  // A comment that was not loaded is written as empty, and the length stored below follows the
  // bytes written, not ZipCommentLength. Call ReadZipComment first to keep an existing comment.
  const std::string text = comment ? comment->substr(0, ZipCommentLength) : std::string();
  uint8_t r[kEndRecordSize];
  storeLe32(r, kEndRecordSignature);
  storeLe16(r + 4, field16(ThisDisk));
  storeLe16(r + 6, field16(CentralDirDisk));
  storeLe16(r + 8, field16(EntriesThisDisk));
  storeLe16(r + 10, field16(TotalEntries));
  storeLe32(r + 12, field32(CentralDirSize));
  storeLe32(r + 16, field32(CentralDirOffset));
  storeLe16(r + 20, static_cast<uint16_t>(text.size()));
  // For `at` = 6300 the comment lies at 6300 + 56 + 20 + 22 = 6398 with Zip64 records, and at 6322
  // without.
  ZipCommentOffset = at + (zip64 ? kZip64EndRecordSize + kZip64LocatorSize : 0) + kEndRecordSize;
  stream.Write(r, sizeof r);
  stream.Write(text.data(), text.size());
}

void TEndCentral::SetZipComment(const std::string& text) {
  // The length field has 16 bits, so the text is cut to 65535 bytes. CommentChanged is not touched
  // here.
  comment = text.substr(0, kMaxCommentLength);
  ZipCommentLength = static_cast<uint16_t>(comment->size());
}

bool TEndCentral::ReadZipComment(TStream& stream) {
  // ZipCommentLength and ZipCommentOffset must have been set by FindEndRecord on this stream.
  std::string text(ZipCommentLength, '\0');
  stream.Seek(ZipCommentOffset);
  // A comment cut short by the end of the file keeps what is there.
  text.resize(stream.Read(text.data(), text.size()));
  comment = text;
  return true;
}

bool readLocalDataStart(TStream& stream, uint64_t localHeaderOffset, uint64_t& dataStart) {
  stream.Seek(localHeaderOffset);
  uint8_t h[kLocalHeaderSize];
  if (!stream.ReadExact(h, sizeof h) || loadLe32(h) != kLocalHeaderSignature) return false;
  // The lengths come from the local header itself because its name and extra field may differ from
  // those of the central record. A header at 1000 with a 5-byte name and 28 bytes of extra field
  // puts the data at 1000 + 30 + 5 + 28 = 1063.
  dataStart = localHeaderOffset + kLocalHeaderSize + loadLe16(h + 26) + loadLe16(h + 28);
  return true;
}

}  // namespace lmzip::engine
