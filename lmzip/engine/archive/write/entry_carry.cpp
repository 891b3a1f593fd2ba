// Copying entries as stored (see entry_carry.h). Layouts: PKWARE APPNOTE 4.3.7 (local header),
// 4.3.9 (data descriptor), 4.3.12 (central record), 4.5.3 (Zip64 extended information).
#include "lmzip/engine/archive/write/entry_carry.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "lmzip/engine/archive/errors.h"
#include "lmzip/engine/archive/format/zip_format.h"
#include "lmzip/engine/io/byte_io.h"

namespace lmzip::engine {

namespace {

constexpr size_t kCarryPiece = 65536;

[[noreturn]] void prematureEnd(const TZipHeaderInfo& e) {
  throw EFatalUnzipError("Premature end of file reached (carrying over " + e.FullName() + ")");
}

void copyBytes(TStream& in, TStream& out, uint64_t size, const TZipHeaderInfo& e,
               const std::function<void()>& beforeChunk) {
  std::vector<uint8_t> buf(static_cast<size_t>(std::min<uint64_t>(size, kCarryPiece)));
  while (size > 0) {
    if (beforeChunk) beforeChunk();
    const size_t n = static_cast<size_t>(std::min<uint64_t>(size, buf.size()));
    if (!in.ReadExact(buf.data(), n)) prematureEnd(e);
    out.Write(buf.data(), n);
    size -= n;
  }
}

// Length of the data descriptor at the stream position: with or without its signature, with
// 32- or 64-bit sizes, whichever carries the entry's CRC-32 and sizes. A descriptor that begins
// with its signature but disagrees with the central record (a damaged entry) is taken with the
// width its local header implies (64-bit sizes when it has a Zip64 field), so that the entry keeps
// its layout. 0 when nothing there is a descriptor.
size_t descriptorLength(TStream& in, const TZipHeaderInfo& e, bool zip64) {
  uint8_t d[24];
  const size_t got = in.Read(d, sizeof d);
  for (const size_t sig : {4u, 0u}) {
    if (sig && (got < 4 || loadLe32(d) != kDataDescriptorSignature)) continue;
    const uint8_t* p = d + sig;
    if (got >= sig + 12 && loadLe32(p) == e.Crc32 && loadLe32(p + 4) == static_cast<uint32_t>(e.CompressedSize) &&
        loadLe32(p + 8) == static_cast<uint32_t>(e.UncompressedSize)) {
      return sig + 12;
    }
    if (got >= sig + 20 && loadLe32(p) == e.Crc32 && loadLe64(p + 4) == e.CompressedSize &&
        loadLe64(p + 12) == e.UncompressedSize) {
      return sig + 20;
    }
  }
  if (got >= 4 && loadLe32(d) == kDataDescriptorSignature) return std::min<size_t>(got, zip64 ? 24 : 16);
  return 0;
}

}  // namespace

void carryEntryData(TStream& in, const TZipHeaderInfo& e, TStream& out, const std::function<void()>& beforeChunk) {
  uint8_t h[kLocalHeaderSize];
  in.Seek(e.LocalHeaderOffset);
  if (!in.ReadExact(h, sizeof h) || loadLe32(h) != kLocalHeaderSignature) {
    throw EFatalUnzipError("No local header of " + e.FullName() + " at offset " + std::to_string(e.LocalHeaderOffset));
  }
  out.Write(h, sizeof h);
  const uint16_t nameLength = loadLe16(h + 26), extraLength = loadLe16(h + 28);
  std::string nameAndExtra(nameLength + extraLength, '\0');
  if (!in.ReadExact(nameAndExtra.data(), nameAndExtra.size())) prematureEnd(e);
  out.Write(nameAndExtra.data(), nameAndExtra.size());
  copyBytes(in, out, e.CompressedSize, e, beforeChunk);
  if (e.HasDataDescriptor()) {
    const uint64_t at = in.Position();
    const bool zip64 = findExtraBlock(std::string_view(nameAndExtra).substr(nameLength), kExtraZip64).has_value();
    const size_t n = descriptorLength(in, e, zip64);
    in.Seek(at);
    copyBytes(in, out, n, e, nullptr);
  }
}

std::string carriedCentralRecord(TStream& in, const TZipHeaderInfo& e, uint64_t prefix, uint64_t newOffset,
                                 const std::optional<std::string>& comment) {
  uint8_t h[kCentralRecordSize];
  in.Seek(e.CentralRecordOffset);
  if (!in.ReadExact(h, sizeof h) || loadLe32(h) != kCentralRecordSignature) return std::string();
  const size_t nameLen = loadLe16(h + 28), extraLen = loadLe16(h + 30), commentLen = loadLe16(h + 32);
  std::string record(kCentralRecordSize + nameLen + extraLen + commentLen, '\0');
  std::copy(h, h + sizeof h, record.begin());
  if (!in.ReadExact(record.data() + kCentralRecordSize, record.size() - kCentralRecordSize)) return std::string();
  auto* r = reinterpret_cast<uint8_t*>(record.data());
  const std::string extra = record.substr(kCentralRecordSize + nameLen, extraLen);
  uint64_t uncompressed = loadLe32(r + 24), compressed = loadLe32(r + 20), offset = loadLe32(r + 42);
  uint32_t disk = loadLe16(r + 34);
  // The record read here must be this entry's (a rebuilt directory may point elsewhere).
  if (!applyZip64Extra(extra, &uncompressed, &compressed, &offset, &disk) || offset + prefix != e.LocalHeaderOffset) {
    return std::string();
  }
  // Zip64 values follow each other in the order uncompressed size, compressed size, offset, disk,
  // each present only when its field in the fixed part is marked.
  const auto zip64 = findExtraBlock(extra, kExtraZip64);
  const bool offsetMarked = loadLe32(r + 42) == kZip64Marker32;
  if (offsetMarked || newOffset < kZip64Marker32) {
    // The record keeps its layout: the new offset and disk 0 go where the old ones were.
    size_t at = zip64 ? kCentralRecordSize + nameLen + static_cast<size_t>(zip64->data() - extra.data()) : 0;
    if (loadLe32(r + 24) == kZip64Marker32) at += 8;
    if (loadLe32(r + 20) == kZip64Marker32) at += 8;
    if (offsetMarked) {
      storeLe64(r + at, newOffset);
      at += 8;
    } else {
      storeLe32(r + 42, static_cast<uint32_t>(newOffset));
    }
    if (loadLe16(r + 34) == kZip64Marker16)
      storeLe32(r + at, 0);
    else
      storeLe16(r + 34, 0);
  } else {
    // The entry now lies beyond 4 GiB and its record has no room for that offset: its Zip64 field
    // is written anew with the values the record marks, the offset added (disk 0 is classic).
    std::vector<uint64_t> values;
    if (loadLe32(r + 24) == kZip64Marker32) values.push_back(uncompressed);
    if (loadLe32(r + 20) == kZip64Marker32) values.push_back(compressed);
    values.push_back(newOffset);
    std::string others;
    for (std::string_view rest = extra; rest.size() >= 4;) {
      const auto* b = reinterpret_cast<const uint8_t*>(rest.data());
      const size_t len = std::min<size_t>(4u + loadLe16(b + 2), rest.size());
      if (loadLe16(b) != kExtraZip64) others.append(rest.substr(0, len));
      rest.remove_prefix(len);
    }
    const std::string newExtra = zip64ExtraBlock(values, std::nullopt) + others;
    if (newExtra.size() > UINT16_MAX)
      throw EZipError(e.FullName() + ": no room for its Zip64 offset in the extra field");
    storeLe32(r + 42, kZip64Marker32);
    storeLe16(r + 34, 0);
    storeLe16(r + 30, static_cast<uint16_t>(newExtra.size()));
    if (loadLe16(r + 6) < kVersionNeededZip64) storeLe16(r + 6, kVersionNeededZip64);
    record = record.substr(0, kCentralRecordSize + nameLen) + newExtra +
             record.substr(kCentralRecordSize + nameLen + extraLen);
  }
  if (comment && *comment != record.substr(record.size() - commentLen)) {
    const std::string text = comment->substr(0, kMaxCommentLength);
    record.resize(record.size() - commentLen);
    record += text;
    storeLe16(reinterpret_cast<uint8_t*>(record.data()) + 32, static_cast<uint16_t>(text.size()));
  }
  return record;
}

}  // namespace lmzip::engine
