// Names of an entry's made-by system and encryption.
#include "lmzip/engine/archive/format/entry_names.h"

#include "lmzip/engine/archive/format/aes_field.h"
#include "lmzip/engine/archive/format/zip_header.h"

namespace lmzip::engine {

// Turns an entry's system byte and encryption flags into readable text, using a small table for
// systems and ordered tests for encryption. A number not in the table is shown as it is: 5 gives
// "system 5".
std::string hostSystemName(uint8_t host) {
  static const struct {
    uint8_t id;
    const char* name;
  } kHosts[] = {{0, "MS-DOS (FAT)"}, {1, "Amiga"},         {2, "OpenVMS"}, {3, "Unix"},  {6, "OS/2 (HPFS)"},
                {7, "Macintosh"},    {10, "Windows NTFS"}, {11, "MVS"},    {14, "VFAT"}, {19, "OS X"}};
  for (const auto& h : kHosts) {
    if (h.id == host) return h.name;
  }
  return "system " + std::to_string(host);
}

std::string encryptionName(const TZipHeaderInfo& e) {
  if (!e.Encrypted()) return "none";
  // Tested before the strong encryption bit, so an AES entry is named as such even if that bit is
  // set.
  if (e.IsAes()) return aesMethodName(e.Aes) + std::string(" (WinZip AES)");
  if (e.Flags & 0x40) return "strong encryption (not read)";
  return "traditional PKWARE";
}

}  // namespace lmzip::engine
