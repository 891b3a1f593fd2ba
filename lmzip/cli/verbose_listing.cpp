// lmzip-cli list -v: every field of every entry that a person may want to look at, zipinfo's
// verbose listing in spirit: one block of "field: value" lines an entry under a header on the
// archive.
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "lmzip/cli/cli.h"
#include "lmzip/engine/archive/format/entry_names.h"
#include "lmzip/engine/codec/methods.h"
#include "lmzip/engine/platform/codepage.h"
#include "lmzip/engine/platform/stream.h"

namespace lmzip::cli {

using namespace lmzip::engine;

namespace {

// The extra field blocks met in practice (APPNOTE 4.5.2 and 4.6, Info-ZIP's extra.fld).
std::string extraFieldName(uint16_t id) {
  static const struct {
    uint16_t id;
    const char* name;
  } kFields[] = {{0x0001, "Zip64"},
                 {0x000a, "NTFS times"},
                 {0x000d, "PKWARE Unix"},
                 {0x0017, "strong encryption"},
                 {0x5455, "extended timestamp"},
                 {0x5855, "Info-ZIP Unix (old)"},
                 {0x6375, "Unicode comment"},
                 {0x7075, "Unicode path"},
                 {0x7855, "Info-ZIP Unix"},
                 {0x7875, "Unix UID/GID"},
                 {0x9901, "WinZip AES"},
                 {0xcafe, "Java JAR"}};
  char hex[8];
  std::snprintf(hex, sizeof hex, "0x%04x", id);
  for (const auto& f : kFields) {
    if (f.id == id) return std::string(hex) + " " + f.name;
  }
  return hex;
}

// "drwxr-xr-x" from the Unix mode in the high half of the external attributes.
std::string unixMode(uint32_t mode) {
  const unsigned type = (mode >> 12) & 0xF;
  std::string text = type == 4 ? "d" : type == 10 ? "l" : type == 8 ? "-" : "?";
  const char* letters = "rwxrwxrwx";
  for (int bit = 8; bit >= 0; --bit) text += (mode >> bit) & 1 ? letters[8 - bit] : '-';
  return text;
}

std::string dosAttributes(uint32_t attributes) {
  std::string text;
  const struct {
    uint32_t bit;
    const char* name;
  } kBits[] = {{0x01, "read-only"}, {0x02, "hidden"}, {0x04, "system"}, {0x10, "directory"}, {0x20, "archive"}};
  for (const auto& b : kBits) {
    if (!(attributes & b.bit)) continue;
    if (!text.empty()) text += ", ";
    text += b.name;
  }
  return text.empty() ? "none" : text;
}

uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// The ids of the blocks in the entry's central extra field, read again from the archive (the
// directory keeps none); empty when the record cannot be read there (a directory rebuilt from
// local headers, a set whose directory starts on an earlier volume).
std::vector<uint16_t> extraFieldIds(platform::TStream* archive, const TZipHeaderInfo& e) {
  std::vector<uint16_t> ids;
  if (!archive) return ids;
  uint8_t fixed[46];
  archive->Seek(e.CentralRecordOffset);
  if (archive->Read(fixed, sizeof fixed) != sizeof fixed) return ids;
  if (le16(fixed) != 0x4b50 || le16(fixed + 2) != 0x0201) return ids;  // "PK\1\2"
  std::vector<uint8_t> extra(le16(fixed + 30));
  archive->Seek(e.CentralRecordOffset + sizeof fixed + le16(fixed + 28));
  if (archive->Read(extra.data(), extra.size()) != extra.size()) return ids;
  for (size_t at = 0; at + 4 <= extra.size(); at += 4u + le16(&extra[at + 2])) ids.push_back(le16(&extra[at]));
  return ids;
}

}  // namespace

int Cli::listVerbose() {
  // The central records lie in ARCHIVE unless the directory of a set begins on an earlier volume.
  std::unique_ptr<platform::TStream> archive;
  try {
    if (zip.MultiMode() == TMultiMode::mmNone || zip.EndCentral().CentralDirDisk == zip.EndCentral().ThisDisk) {
      archive = std::make_unique<platform::TFileStream>(o.archive, platform::TFileStream::ReadOnly);
    }
  } catch (const std::exception&) {
    // The listing goes on without the extra fields.
  }
  std::printf("Archive:  %s\n", o.archive.c_str());
  std::printf("Size:     %llu bytes, %d entries", static_cast<unsigned long long>(zip.ArchiveSize()), zip.Count());
  if (zip.MultiMode() != TMultiMode::mmNone) std::printf(", %u volumes", zip.EndCentral().ThisDisk + 1);
  std::printf("\n");
  const std::string comment = zip.ZipComment();
  std::printf("Comment:  %s\n", comment.empty() ? "(none)" : comment.c_str());
  // The code page of the names without a UTF-8 flag or Unicode path (from -O, or detected).
  const int codePage = zip.NamesCodePage();
  if (codePage) {
    std::printf("Names:    legacy names in %s%s\n", platform::codePageLabel(codePage).c_str(),
                zip.DetectCodePage ? " (detected)" : " (-O)");
  }
  for (int i = 0; i < zip.Count(); ++i) {
    const TZipHeaderInfo& e = zip.Entry(i);
    std::printf("\n%s\n", e.FullName().c_str());
    const auto line = [](const char* field, const std::string& value) {
      std::printf("  %-22s %s\n", field, value.c_str());
    };
    line("method:", e.IsAes() ? compressionMethodName(e.Aes.method) : compressionMethodName(e.CompressionMethod));
    line("size:", std::to_string(e.UncompressedSize) + " bytes");
    line("packed size:", std::to_string(e.CompressedSize) + " bytes");
    char crc[16];
    std::snprintf(crc, sizeof crc, "%08x", e.Crc32);
    line("CRC-32:", crc);
    const std::time_t t = zip.DateTime(i);
    std::tm tm{};
    localtime_r(&t, &tm);
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &tm);
    line("modified:", when);
    line("encryption:", encryptionName(e));
    char version[32];
    std::snprintf(version, sizeof version, " %d.%d", (e.VersionMadeBy & 0xFF) / 10, (e.VersionMadeBy & 0xFF) % 10);
    line("made by:", hostSystemName(e.Host()) + version);
    std::snprintf(version, sizeof version, "%d.%d", e.VersionNeeded / 10, e.VersionNeeded % 10);
    line("needs version:", version);
    char flags[48];
    std::snprintf(flags, sizeof flags, "0x%04x%s%s", e.Flags, e.HasDataDescriptor() ? ", data descriptor" : "",
                  e.Flags & 0x800 ? ", UTF-8 name" : "");
    line("flags:", flags);
    if (e.Host() == 3 || (e.ExternalAttributes >> 16) != 0) line("Unix mode:", unixMode(e.ExternalAttributes >> 16));
    line("DOS attributes:", dosAttributes(e.ExternalAttributes & 0xFF));
    line("text file:", e.InternalAttributes & 1 ? "yes" : "no");
    std::string extras;
    for (uint16_t id : extraFieldIds(archive.get(), e)) extras += (extras.empty() ? "" : ", ") + extraFieldName(id);
    line("extra fields:", extras.empty() ? "none" : extras);
    line("local header at:", std::to_string(e.LocalHeaderOffset) +
                                 (e.DiskNumberStart ? " on volume " + std::to_string(e.DiskNumberStart + 1) : ""));
    const std::string entryComment = zip.FileComment(i);
    if (!entryComment.empty()) line("comment:", entryComment);
  }
  return 0;
}

}  // namespace lmzip::cli
