// The archive directory records: TZipHeaderInfo (one entry), TEndCentral (the end of central
// directory record), their on-disk layouts (PKWARE APPNOTE 4.3.7, 4.3.12, 4.3.16; Zip64: 4.3.14,
// 4.3.15, 4.5.3), the name conversion between archive bytes and the program's UTF-8 text, and DOS
// date-time helpers. Directory parts use "/" as separator and end in "/". Sizes, offsets, entry
// counts and disk numbers are held at their Zip64 widths; the 16- and 32-bit fields of the records
// are read through the Zip64 record and extra field wherever they hold their all-ones marker.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lmzip/engine/archive/format/aes_field.h"
#include "lmzip/engine/platform/dos_time.h"
#include "lmzip/engine/platform/stream.h"

namespace lmzip::engine {

using platform::TStream;

// Dates of the records are packed DOS date-times (platform/dos_time.h).
using platform::dosToTime;
using platform::NormalizeDosDateTime;
using platform::timeToDos;

// Converts a stored name to UTF-8 with "/" separators. The one name rule of central records and
// local headers: flag bit 11 means UTF-8; a Unicode Path extra field (0x7075) whose CRC matches the
// raw name wins next; names from MS-DOS hosts are OEM; names from other hosts are taken as they are
// when they are valid UTF-8, else read as OEM. A local header names no host (`host` empty): its
// name is read like one from a host other than MS-DOS, so UTF-8 names stay whole.
std::string convertStoredName(const std::string& raw, uint16_t flags, std::optional<uint8_t> host,
                              const std::string& extra, int oemCodePage);

// The values of a Zip64 extended information extra field (0x0001). The field holds, in this order,
// the uncompressed size, the compressed size, the local header offset and the disk number, but
// only those whose field in the record holds the all-ones marker. Each argument points to the
// value read from the record; the ones marked are replaced. False when a marked value is missing.
bool applyZip64Extra(const std::string& extra, uint64_t* uncompressedSize, uint64_t* compressedSize,
                     uint64_t* localHeaderOffset, uint32_t* diskNumber);

// A Zip64 extended information extra block (0x0001) holding `values` (64 bits each, in the order
// uncompressed size, compressed size, local header offset, each only when its field is marked)
// and, when given, the disk number.
std::string zip64ExtraBlock(const std::vector<uint64_t>& values, std::optional<uint32_t> disk);

// The data of the first block with the id `wanted` in an extra field (blocks are id u16, length
// u16, data), or nothing when there is none. A block running past the end of the field ends the
// search.
std::optional<std::string_view> findExtraBlock(std::string_view extra, uint16_t wanted);

// The Info-ZIP extended timestamp extra block (0x5455) holding a modification time, for the local
// header and the central record alike; empty for a time outside its 32-bit range.
std::string extendedTimestampExtra(std::time_t mtime);

// Reads the local header at `localHeaderOffset` of `stream` and sets `dataStart` to the first byte
// behind it (its name and extra field skipped); false when no local header is there.
bool readLocalDataStart(TStream& stream, uint64_t localHeaderOffset, uint64_t& dataStart);

class TZipHeaderInfo {
 public:
  TZipHeaderInfo() { Clear(); }

  uint16_t VersionMadeBy;
  uint16_t VersionNeeded;
  uint16_t Flags;
  uint16_t CompressionMethod;
  uint32_t DosDateTime;
  uint32_t Crc32;
  uint64_t CompressedSize;
  uint64_t UncompressedSize;
  uint16_t FilenameLength;
  uint16_t CentralExtraLength;
  uint16_t LocalExtraLength;
  uint16_t FileCommentLength;
  uint32_t DiskNumberStart;
  uint16_t InternalAttributes;
  uint32_t ExternalAttributes;
  uint64_t LocalHeaderOffset;
  uint64_t CentralRecordOffset;
  bool ToProcess;
  bool Selected;
  // The local header holds both sizes in a Zip64 extra field (its size fields marked all ones):
  // set by the writer for an input so large that its compressed size may need 64 bits, before
  // the first, provisional header takes its room.
  bool LocalZip64;
  // WinZip AES entries (method 99): the 0x9901 extra field as read from the record (status None
  // for every other method). The data's own compression method is in there.
  AesField Aes;

  const std::string& Filename() const { return filename; }
  const std::string& Directory() const { return directory; }
  const std::optional<std::string>& FileComment() const { return comment; }
  void SetFilename(const std::string& name);
  // A non-empty directory gets a trailing "/".
  void SetDirectory(const std::string& dir);
  void SetFileComment(const std::optional<std::string>& text);
  // Extra fields that WriteLocalHeader and WriteCentralRecord write (entries the writer makes);
  // setting one recomputes its length. Records read from an archive hold none: their extra fields
  // stay on disk and travel with a carried entry as stored.
  const std::string& LocalExtra() const { return localExtra; }
  const std::string& CentralExtra() const { return centralExtra; }
  void SetLocalExtra(const std::string& extra);
  void SetCentralExtra(const std::string& extra);
  // Splits a full stored name ("dir/sub/name") into Directory and Filename.
  void SetFullName(const std::string& name);
  std::string FullName() const { return directory + filename; }

  void Clear();
  void Assign(const TZipHeaderInfo& other) { *this = other; }

  uint32_t LocalHeaderSize() const { return 30u + FilenameLength + LocalExtraLength; }
  uint32_t CentralRecordSize() const { return 46u + FilenameLength + CentralExtraLength + FileCommentLength; }
  bool Encrypted() const { return Flags & 1; }
  bool IsAes() const { return CompressionMethod == kMethodAes; }
  // The compression method of the data once decrypted: the one named in the AES field of an AES
  // entry, else the record's own.
  uint16_t DataMethod() const { return IsAes() ? Aes.method : CompressionMethod; }
  bool HasDataDescriptor() const { return Flags & 8; }
  bool HasComment() const { return FileCommentLength > 0; }
  uint8_t Host() const { return static_cast<uint8_t>(VersionMadeBy >> 8); }

  // Reads a central record at the stream position. On failure (no record there, or a marked Zip64
  // value missing from the extra field) restores the position and returns false. The comment is
  // skipped (see ReadFileComment) unless `loadComment`.
  bool ReadCentralRecord(TStream& stream, int oemCodePage, bool loadComment = false);
  // Reads a local header at the stream position into this record (comment length, disk,
  // attributes zero; sizes from the Zip64 extra field when marked); on failure restores the
  // position and returns false.
  bool ReadLocalHeader(TStream& stream, int oemCodePage);
  // Loads the file comment from the central record at CentralRecordOffset.
  bool ReadFileComment(TStream& stream);
  // Write the records with the extra fields set above; a non-ASCII name that is valid UTF-8 is
  // written with flag bit 11. A Zip64 extra field comes first when the record needs one: in the
  // local header when LocalZip64 is set (both sizes); in the central record for each value beyond
  // its field (sizes and offset from 0xFFFFFFFF, disk from 0xFFFF), only those, marked all ones in
  // the fixed part. Entries using Zip64 need version 4.5 (NoteZip64Version).
  void WriteLocalHeader(TStream& stream);
  void WriteCentralRecord(TStream& stream);
  // True when the central record must hold a Zip64 extra field (see WriteCentralRecord).
  bool CentralNeedsZip64() const;
  // Raises VersionNeeded to 4.5 when the local header or the central record uses Zip64.
  void NoteZip64Version();

 private:
  std::string StoredName(uint16_t& flags) const;
  void LoadSharedFields(const uint8_t* p);
  // Marked sizes are written as 0xFFFFFFFF (their values go into the Zip64 extra field).
  void StoreSharedFields(uint8_t* p, uint16_t flags, size_t nameLength, bool markUncompressed,
                         bool markCompressed) const;
  std::string filename;
  std::string directory;
  std::optional<std::string> comment;
  std::string localExtra;
  std::string centralExtra;
};

class TEndCentral {
 public:
  TEndCentral() { Clear(); }
  uint32_t ThisDisk;
  uint32_t CentralDirDisk;
  uint64_t EntriesThisDisk;
  uint64_t TotalEntries;
  uint64_t CentralDirSize;
  uint64_t CentralDirOffset;
  uint16_t ZipCommentLength;
  uint64_t ZipCommentOffset;
  bool CommentChanged;
  // Bytes in front of the archive that its recorded offsets do not count: a program joined to it
  // without adjusting them ("cat program archive.zip"). Every offset read from the directory is
  // that much too small; 0 for an archive whose offsets are right (MeasurePrefix).
  uint64_t PrefixLength;

  void Clear();
  void Assign(const TEndCentral& other) { *this = other; }
  uint32_t RecordSize() const { return 22u + ZipCommentLength; }
  // Looks for the record in the last 65557 bytes; the match nearest the end wins. An empty stream
  // gives an all-zero record; a stream of 1 to 21 bytes has none. Matches before `from` (the
  // program image of a self-extractor, whose code holds the signature's bytes) do not count.
  bool FindEndRecord(TStream& stream, uint64_t from = 0);
  // After FindEndRecord: when a Zip64 locator lies right in front of the record, takes the fields
  // that hold their all-ones marker from the Zip64 end record it points to. Without a locator the
  // fields stay as read (an archive of exactly 65535 entries needs none). False with `problem` set
  // when the locator or the Zip64 record is unusable: not there, beyond the file, or naming a
  // central directory or entry count that the file cannot hold. A Zip64 end record that is not
  // where the locator says is taken from right in front of the locator when the directory it
  // describes ends there once every offset is moved by the same amount (an archive behind a
  // prefix, see PrefixLength).
  bool ReadZip64EndRecord(TStream& stream, std::string& problem);
  // After ReadZip64EndRecord, for an archive in one file: sets PrefixLength to where the central
  // directory really starts (it ends where the end records begin) minus where the record says it
  // starts, when a central record lies there; else to 0. Returns PrefixLength.
  uint64_t MeasurePrefix(TStream& stream);
  // True when a value is beyond the classic record's field (an entry count of 0xFFFF and more,
  // a directory size or offset of 0xFFFFFFFF and more, a disk of 0xFFFF and more).
  bool NeedsZip64() const;
  // Writes the end record at the stream position, with the Zip64 end record and its locator in
  // front of it when NeedsZip64 (the fields that do not fit then hold their all-ones marker);
  // sets ZipCommentOffset.
  void WriteEndRecord(TStream& stream) { WriteEndRecord(stream, stream.Position()); }
  // As above, for records that will lie at offset `at` of their volume (written elsewhere first).
  void WriteEndRecord(TStream& stream, uint64_t at);
  void SetZipComment(const std::string& text);
  const std::optional<std::string>& ZipComment() const { return comment; }
  // Reads the comment bytes at ZipCommentOffset.
  bool ReadZipComment(TStream& stream);

 private:
  std::optional<std::string> comment;
  // Where the central directory ends: the Zip64 end record, or the end record when there is none.
  uint64_t directoryEnd = 0;
};

}  // namespace lmzip::engine
