// The methods the writer can compress new entries with, one row each: the name front ends take,
// the method's own level range and where the writer's 0-9 scale lands in it, the version needed
// to extract, the general purpose flag bits the stream implies, and which common readers open the
// result (for the front ends to say so).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lmzip/engine/codec/decode_status.h"
#include "lmzip/engine/io/byte_io.h"

namespace lmzip::engine {

// Compresses everything `in` gives into `out` at `level` (in the method's own range).
using EncodeFunction = DecodeStatus (*)(int level, ByteSource& in, ByteSink& out);

struct WriteMethod {
  uint16_t id;
  const char* name;        // as front ends take it: "deflate", "zstd", ...
  const char* title;       // as front ends show it: "Zstandard"
  int minLevel, maxLevel;  // the method's own levels
  int scale[10];           // the method's level for each step of the 0-9 scale (0: stored)
  uint16_t versionNeeded;  // version needed to extract (APPNOTE 4.4.3)
  uint16_t flags;          // general purpose flag bits of every entry in this method
  EncodeFunction encode;   // nullptr: the writer's own (stored copy, deflate encoder)
  const char* openedBy;    // who reads it: "every zip tool", "7-Zip 9.20 and newer; ..."
};

// Stored, deflate, bzip2, LZMA, xz, Zstandard, in that order.
const std::vector<WriteMethod>& writeMethods();
// The row of a method id or a name (case-insensitive); nullptr when the writer has none.
const WriteMethod* findWriteMethod(uint16_t id);
const WriteMethod* findWriteMethod(const std::string& name);
// "store, deflate, bzip2, lzma, xz, zstd" for messages and help texts.
std::string writeMethodNames();

}  // namespace lmzip::engine
