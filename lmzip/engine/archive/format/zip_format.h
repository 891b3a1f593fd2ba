// Record signatures, sizes and field values of the zip format (PKWARE APPNOTE 4.3), in one place.
#pragma once

#include <cstdint>

#include "lmzip/engine/platform/attributes.h"

namespace lmzip::engine {

constexpr uint32_t kLocalHeaderSignature = 0x04034B50;
constexpr uint32_t kCentralRecordSignature = 0x02014B50;
constexpr uint32_t kEndRecordSignature = 0x06054B50;
constexpr uint32_t kDataDescriptorSignature = 0x08074B50;
constexpr uint32_t kZip64EndRecordSignature = 0x06064B50;
constexpr uint32_t kZip64LocatorSignature = 0x07064B50;

constexpr unsigned kLocalHeaderSize = 30;
constexpr unsigned kCentralRecordSize = 46;
constexpr unsigned kEndRecordSize = 22;
constexpr unsigned kMaxCommentLength = 65535;
constexpr unsigned kDataDescriptorSize = 16;  // signature, CRC-32, compressed and uncompressed size
constexpr unsigned kZip64EndRecordSize = 56;  // without its extensible data sector
constexpr unsigned kZip64LocatorSize = 20;    // right in front of the end record

// A 16- or 32-bit field holding all ones means "the value is in the Zip64 record or extra field".
constexpr uint16_t kZip64Marker16 = 0xFFFF;
constexpr uint32_t kZip64Marker32 = 0xFFFFFFFF;
// Volumes are named by number (".001" ...); Zip64 disk numbers beyond the classic range are refused.
constexpr uint32_t kMaxDiskNumber = 0xFFFF;
// The smallest volume a multi-volume set is written in (as Info-ZIP's zip -s): room for any local
// header or central record but the most extreme ones.
constexpr uint64_t kMinVolumeSize = 65536;

constexpr uint16_t kFlagEncrypted = 0x0001;
constexpr uint16_t kFlagDataDescriptor = 0x0008;
constexpr uint16_t kFlagUtf8 = 0x0800;

constexpr uint16_t kExtraZip64 = 0x0001;              // Zip64 extended information extra field
constexpr uint16_t kExtraUnicodePath = 0x7075;        // Info-ZIP Unicode Path extra field
constexpr uint16_t kExtraExtendedTimestamp = 0x5455;  // Info-ZIP extended timestamp (UT)

constexpr uint8_t kHostMsDos = 0;
constexpr uint8_t kHostUnix = 3;
// Version made by of the entries the writer creates: host Unix (the high 16 bits of the external
// attributes hold the file's mode), format version 2.0. Version needed to extract: 2.0.
constexpr uint16_t kVersionMadeByUnix = (kHostUnix << 8) | 20;
constexpr uint16_t kVersionNeeded = 20;
// Version needed by an entry whose records use Zip64 (4.5).
constexpr uint16_t kVersionNeededZip64 = 45;
// The Zip64 end record's own version fields: made by Unix 4.5, needs 4.5.
constexpr uint16_t kVersionMadeByUnixZip64 = (kHostUnix << 8) | kVersionNeededZip64;

// The DOS attribute bits of the external attributes' low byte: platform/attributes.h.
using platform::kDosAttrArchive;
using platform::kDosAttrDirectory;
using platform::kDosAttrHidden;
using platform::kDosAttrReadOnly;
using platform::kDosAttrSystem;

}  // namespace lmzip::engine
