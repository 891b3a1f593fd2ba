// Detection of the legacy names' code page over the raw central records (directory_code_page.h).
#include "lmzip/engine/archive/read/directory_code_page.h"

#include <string>
#include <vector>

#include "lmzip/engine/archive/format/zip_format.h"
#include "lmzip/engine/archive/format/zip_header.h"
#include "lmzip/engine/io/byte_io.h"
#include "lmzip/engine/platform/codepage.h"
#include "lmzip/engine/platform/legacy_charsets.h"

namespace lmzip::engine {

namespace {

// Enough names for the detector to be sure; more only cost time on directories of many entries.
constexpr size_t kNamesForDetection = 2000;

}  // namespace

int detectDirectoryCodePage(platform::TStream& stream, uint64_t offset, uint64_t count, int fallback) {
  std::vector<std::string> names;
  stream.Seek(offset);
  for (uint64_t i = 0; i < count && names.size() < kNamesForDetection; ++i) {
    uint8_t h[46];
    if (stream.Read(h, sizeof h) != sizeof h || loadLe32(h) != kCentralRecordSignature) break;
    const uint16_t flags = loadLe16(h + 8), nameLength = loadLe16(h + 28), extraLength = loadLe16(h + 30),
                   commentLength = loadLe16(h + 32);
    const uint8_t host = h[5];
    std::string raw(nameLength, '\0'), extra(extraLength, '\0');
    if (stream.Read(raw.data(), nameLength) != nameLength || stream.Read(extra.data(), extraLength) != extraLength)
      break;
    stream.Seek(stream.Position() + commentLength);
    if (platform::isAscii(raw) || (flags & kFlagUtf8) || findExtraBlock(extra, kExtraUnicodePath)) continue;
    if (host != kHostMsDos && platform::isValidUtf8(raw)) continue;
    names.push_back(std::move(raw));
  }
  return names.empty() ? 0 : platform::detectCodePage(names, fallback);
}

}  // namespace lmzip::engine
