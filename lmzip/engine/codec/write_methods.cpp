// The writer's method table. Levels of the 0-9 scale: deflate's and bzip2's own; LZMA and xz the
// xz tool's presets of the same number; Zstandard spread over its fast range, its default (3) at
// the scale's default (6) and 19, its strongest level without the large-memory modes, at 9.
#include "lmzip/engine/codec/write_methods.h"

#include <strings.h>

#include "lmzip/engine/codec/library_codecs.h"

namespace lmzip::engine {

const std::vector<WriteMethod>& writeMethods() {
  static const std::vector<WriteMethod> methods = {
      {0, "store", "Stored", 0, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 20, 0, nullptr, "every zip tool"},
      {8, "deflate", "Deflate", 0, 9, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 20, 0, nullptr, "every zip tool"},
      {12,
       "bzip2",
       "bzip2",
       1,
       9,
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
       46,
       0,
       bzip2Compress,
       "7-Zip, Info-ZIP unzip 6, Python; not Windows' own archiver"},
      // The LZMA stream ends with its end marker: flag bit 1.
      {14,
       "lzma",
       "LZMA",
       0,
       9,
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
       63,
       0x0002,
       lzmaCompress,
       "7-Zip, Python; not Windows' own archiver or Info-ZIP"},
      {95,
       "xz",
       "xz",
       0,
       9,
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
       63,
       0,
       xzCompress,
       "7-Zip; not Windows' own archiver, Info-ZIP or Python"},
      {93,
       "zstd",
       "Zstandard",
       1,
       22,
       {0, 1, 1, 2, 2, 3, 3, 7, 12, 19},
       63,
       0,
       zstdCompress,
       "7-Zip 24 and newer; not Windows' own archiver or Info-ZIP"},
  };
  return methods;
}

const WriteMethod* findWriteMethod(uint16_t id) {
  for (const WriteMethod& m : writeMethods()) {
    if (m.id == id) return &m;
  }
  return nullptr;
}

const WriteMethod* findWriteMethod(const std::string& name) {
  for (const WriteMethod& m : writeMethods()) {
    if (strcasecmp(m.name, name.c_str()) == 0) return &m;
  }
  return nullptr;
}

std::string writeMethodNames() {
  std::string names;
  for (const WriteMethod& m : writeMethods()) names += (names.empty() ? "" : ", ") + std::string(m.name);
  return names;
}

}  // namespace lmzip::engine
