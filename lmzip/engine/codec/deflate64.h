// Deflate64 decoder (zip method 9, "enhanced deflate"): deflate with a 64 KiB window, distance codes
// 30 and 31 (14 extra bits each) and length symbol 285 standing for 3 plus a 16-bit value, so
// matches run up to 65538 bytes. The streaming inflate decoder with those tables and limits
// (inflate_stream.h); the same contract as inflateStream, except that output pieces go up to
// 128 KiB.
#pragma once

#include "lmzip/engine/codec/decode_status.h"
#include "lmzip/engine/io/byte_io.h"

namespace lmzip::engine {

// Decodes one Deflate64 stream from `in` into `out`. Returns Ok, BadData, Truncated, SourceFailed or
// SinkStopped. The decoder state (about 260 KB) is allocated per call.
DecodeStatus inflate64Stream(ByteSource& in, ByteSink& out);

}  // namespace lmzip::engine
