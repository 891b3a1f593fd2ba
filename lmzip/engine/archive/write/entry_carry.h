// Carrying an entry of the existing archive into the new one exactly as it is stored. Nothing is
// decoded or re-encoded, so an entry survives whatever its method, its password (known or not),
// its name encoding or its extra fields: only the offset of its local header and its disk number
// change in its central record.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "lmzip/engine/archive/format/zip_header.h"

namespace lmzip::engine {

// Copies entry `e` of the old archive `in` to the position of `out`: local header with its name
// and extra field, the CompressedSize bytes of data, and, when flag bit 3 is set, the data
// descriptor behind them (12 to 24 bytes, recognised by its CRC-32 and sizes matching the entry's;
// none is copied when nothing there matches). `beforeChunk` runs before each piece (the cancel
// check). Throws EFatalUnzipError naming the entry when the old archive ends early or holds no
// local header there; write failures show in `out`.
void carryEntryData(TStream& in, const TZipHeaderInfo& e, TStream& out, const std::function<void()>& beforeChunk);

// The central record of `e` as stored in `in` at CentralRecordOffset (fixed part, name, extra
// field, comment), moved to local header offset `newOffset` on disk 0 (in the Zip64 extra field
// when the record keeps its offset there), with `comment` instead of the stored comment when it is
// given and differs. An offset of 4 GiB and more that the record has no place for gets a Zip64
// extra field written anew in front of the others (version needed 4.5). Empty when no central
// record of this entry is there (an entry rebuilt from its local header alone). `prefix`: the
// bytes in front of the archive that its recorded offsets do not count (TEndCentral::PrefixLength).
std::string carriedCentralRecord(TStream& in, const TZipHeaderInfo& e, uint64_t prefix, uint64_t newOffset,
                                 const std::optional<std::string>& comment);

}  // namespace lmzip::engine
