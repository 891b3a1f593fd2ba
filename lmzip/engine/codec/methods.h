// The compression method table: one row per method id, with the decoder that reads it. The codecs
// see only the few entry fields a decoder needs, never the archive's records.
#pragma once

#include <cstdint>
#include <string>

#include "lmzip/engine/codec/decode_status.h"
#include "lmzip/engine/io/byte_io.h"

namespace lmzip::engine {

// What a decoder needs to know of the entry it decodes.
struct MethodParameters {
  uint16_t method;            // compression method id (2-5 give the reduce factor)
  uint16_t flags;             // general purpose flags (bits 1 and 2 shape an imploded stream, bit 1
                              // marks an LZMA stream's end marker)
  uint64_t compressedSize;    // as stored (implode picks its distance table by it)
  uint64_t uncompressedSize;  // where formats without an end marker stop
  bool endUnknown = false;    // the data's size is not known (a pipe): formats that allow several
                              // streams one after another stop after the first
};

using DecodeFunction = DecodeStatus (*)(ByteSource& in, ByteSink& out, const MethodParameters& entry);

struct CompressionMethodInfo {
  uint16_t id;
  const char* name;  // the listing's method column
  DecodeFunction decode;
};

// The row for a method id, or nullptr for methods the engine cannot read (PPMd, JPEG, ...).
const CompressionMethodInfo* findCompressionMethod(uint16_t id);
// A name for any method id: the table's, a known name for methods the engine cannot read ("PPMd"),
// else "Unknown".
const char* compressionMethodName(uint16_t id);
// The error for an entry in a method the engine cannot read, naming it:
// "Unknown Compression Method (PPMd, method 98)".
std::string unsupportedMethodText(uint16_t id);

}  // namespace lmzip::engine
