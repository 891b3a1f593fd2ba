// Names a person reads for an entry's values: the system of its "version made by" byte and the
// encryption it uses. Shared by lmzip-cli's verbose listing and the window's properties.
#pragma once

#include <cstdint>
#include <string>

namespace lmzip::engine {

class TZipHeaderInfo;

// The systems of the "version made by" byte (APPNOTE 4.4.2) met in practice ("Unix"), else
// "system N".
std::string hostSystemName(uint8_t host);
// "none", "AES-256 (WinZip AES)", "strong encryption (not read)" or "traditional PKWARE".
std::string encryptionName(const TZipHeaderInfo& entry);

}  // namespace lmzip::engine
