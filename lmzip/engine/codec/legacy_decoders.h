// Decoders of the pre-deflate zip methods (PKWARE APPNOTE 5.1 to 5.3): shrink (method 1),
// reduce (methods 2-5) and implode (method 6). None of these formats marks its end, so each decoder
// stops after `expectedSize` output bytes. Like inflate, each reads through a ByteSource, writes
// to a ByteSink in pieces of at most 32 KB, and returns a DecodeStatus; hostile input fails cleanly.
#pragma once

#include <cstdint>

#include "lmzip/engine/codec/decode_status.h"
#include "lmzip/engine/io/byte_io.h"

namespace lmzip::engine {

// LZW with 9- to 13-bit codes, code size increments and partial clearing (control code 256).
DecodeStatus unshrink(ByteSource& in, ByteSink& out, uint64_t expectedSize);

// Probabilistic follower sets with compression factor 1 to 4 (method 2 to 5, factor = method - 1).
DecodeStatus unreduce(ByteSource& in, ByteSink& out, unsigned factor, uint64_t expectedSize);

// Shannon-Fano coded sliding dictionary. `flags` bit 1: 8 KB window (else 4 KB); bit 2: a literal
// tree is present (three trees, else two). `compressedSize` picks the distance table width.
DecodeStatus explode(ByteSource& in, ByteSink& out, uint16_t flags, uint64_t compressedSize, uint64_t expectedSize);

}  // namespace lmzip::engine
