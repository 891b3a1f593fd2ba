// The compression method table: one row per method id, with the decoder that reads it.
#pragma once

#include <cstdint>

#include "lmzip/engine/byte_io.h"
#include "lmzip/engine/decode_status.h"
#include "lmzip/engine/zip_header.h"

namespace lmzip::engine {

using DecodeFunction = DecodeStatus (*)(ByteSource& in, ByteSink& out, const TZipHeaderInfo& entry);

struct CompressionMethodInfo {
  uint16_t id;
  const char* name;  // the listing's method column
  DecodeFunction decode;
};

// The row for a method id, or nullptr for methods the engine cannot read (Deflate64, bzip2, ...).
const CompressionMethodInfo* findCompressionMethod(uint16_t id);
// A name for any method id, known or not ("Method 9" for unknown ones).
const char* compressionMethodName(uint16_t id);

}  // namespace lmzip::engine
