// The zip methods whose streams come from the distribution's compression libraries: bzip2
// (method 12, libbz2), LZMA (14, liblzma's raw LZMA1 behind the zip method's own header), xz (95,
// liblzma) and Zstandard (93, libzstd). Like the engine's own codecs they read a ByteSource, write a
// ByteSink and report a DecodeStatus; hostile input fails cleanly (BadData or Truncated), and no
// decoder takes more memory than its entry can need.
//
// Encoders take the library's own level: bzip2 1-9 (block size in 100 KB), LZMA and xz 0-9 (the
// xz tool's presets), Zstandard 1-22. Out-of-range levels are clamped.
#pragma once

#include <cstdint>

#include "lmzip/engine/codec/decode_status.h"
#include "lmzip/engine/io/byte_io.h"

namespace lmzip::engine {

// One bzip2 stream, or several one after another as the bzip2 tool accepts them. With
// `firstStreamOnly` the decoder stops at the end of the first one (for data whose size is not
// known: what follows it is not the entry's); the same for xz streams and Zstandard frames below.
DecodeStatus bunzip2(ByteSource& in, ByteSink& out, bool firstStreamOnly = false);
DecodeStatus bzip2Compress(int level, ByteSource& in, ByteSink& out);

// The zip LZMA method: a 4-byte header (the encoder's version, 2 bytes, and the size of the
// properties, 2 bytes little-endian, which must be 5), the 5 LZMA properties, then raw LZMA1 data.
// With `endMarker` (general purpose flag bit 1) the data ends with LZMA's end marker, else after
// `expectedSize` bytes; either way the dictionary is never made larger than `expectedSize` needs.
DecodeStatus unlzma(ByteSource& in, ByteSink& out, bool endMarker, uint64_t expectedSize);
// Writes the header, the properties and LZMA1 data ending with the end marker (so flag bit 1).
DecodeStatus lzmaCompress(int level, ByteSource& in, ByteSink& out);

// One or more xz streams. `expectedSize` bounds the memory the decoder may take.
DecodeStatus unxz(ByteSource& in, ByteSink& out, uint64_t expectedSize, bool firstStreamOnly = false);
DecodeStatus xzCompress(int level, ByteSource& in, ByteSink& out);

// One or more Zstandard frames (windows up to 128 MiB, the zstd tool's default limit).
DecodeStatus unzstd(ByteSource& in, ByteSink& out, bool firstStreamOnly = false);
DecodeStatus zstdCompress(int level, ByteSource& in, ByteSink& out);

}  // namespace lmzip::engine
