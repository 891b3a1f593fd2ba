// Where the program part of an executable file ends, from its own headers: anything behind that
// point (a configuration block, an appended zip archive) is not part of the program. Knows ELF
// (32 and 64 bits, either byte order) and Windows PE files. Every header value is checked against
// the file's size; a header that claims more than the file holds makes the whole file the program.
#pragma once

#include <cstdint>

#include "lmzip/engine/platform/stream.h"

namespace lmzip::engine {

// The offset just past the program image of `file`: the largest end of its headers, header
// tables, segments and sections. 0 when the file is neither ELF nor PE.
uint64_t executableImageEnd(platform::TStream& file);

}  // namespace lmzip::engine
