// The code page of an archive's legacy names, detected before its directory is read: the raw
// names of all central records whose name is neither flagged UTF-8, nor carries a Unicode Path
// field, nor (from a host other than MS-DOS) is valid UTF-8, given to the detector together.
#pragma once

#include <cstdint>

#include "lmzip/engine/platform/stream.h"

namespace lmzip::engine {

// Reads `count` central records from `offset` of `stream` (and leaves the position anywhere).
// Returns the detected code page, `fallback` when the detector trusts none, 0 when there are no
// legacy names at all (or the records cannot be read: the reader will say so).
int detectDirectoryCodePage(platform::TStream& stream, uint64_t offset, uint64_t count, int fallback);

}  // namespace lmzip::engine
