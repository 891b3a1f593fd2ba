// The directory reader on arbitrary archive bytes: end record search, central records, names,
// the rebuild from local headers, comments, then a test decode of every entry. The bytes are
// written to a private temporary file because the reader works on files.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "lmzip/engine/archive/lmunzip.h"

namespace {

std::string tempArchive() {
  static std::string path = [] {
    const char* base = std::getenv("TMPDIR");
    std::string dir = std::string(base && *base ? base : "/tmp") + "/lmzip-fuzz-XXXXXX";
    if (!mkdtemp(dir.data())) std::abort();
    return dir + "/input.zip";
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = tempArchive();
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  for (auto mode : {lmzip::engine::TIncompleteZipMode::izAssumeBad, lmzip::engine::TIncompleteZipMode::izAssumeMulti}) {
    lmzip::engine::TLMUnZip zip;
    zip.IncompleteZipMode = mode;
    zip.Password = "pw";
    zip.SetZipName(path);
    try {
      zip.ReadZip();
      zip.ZipComment();
      for (int i = 0; i < zip.Count() && i < 64; ++i) {
        zip.FileComment(i);
        std::string problem;
        if (zip.Entry(i).UncompressedSize < (1u << 22)) zip.TestEntry(i, problem);
      }
    } catch (const lmzip::engine::EZipError&) {
    }
  }
  return 0;
}
