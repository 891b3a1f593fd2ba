// The self-extractor's configuration block and the executable image parsing on arbitrary bytes:
// a block that decodes must encode back to exactly its bytes, a refused one must say why, and no
// length in a block or an executable header may lead a read past the bytes that are there.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "lmzip/engine/archive/sfx/executable_image.h"
#include "lmzip/engine/archive/sfx/sfx_config.h"
#include "lmzip/engine/platform/stream.h"

using namespace lmzip::engine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  TSFXConfig config;
  std::string problem;
  if (DecodeSFXConfig(data, size, config, problem)) {
    // Flag bits 5 and 7 have no meaning and are not kept.
    std::vector<uint8_t> expected = bytes;
    expected[3] &= 0x5F;
    if (EncodeSFXConfig(config) != expected) std::abort();
  } else if (problem.empty()) {
    std::abort();
  }
  // The bytes as a self-extracting file: a program image, then perhaps a block, up to an archive
  // that starts at the end or at an offset taken from the input.
  platform::TMemoryStream file(bytes);
  const uint64_t imageEnd = executableImageEnd(file);
  if (imageEnd > size) std::abort();
  uint64_t archiveStart = size;
  if (size >= 2) archiveStart = (uint64_t(data[0]) << 8 | data[1]) % (size + 1);
  for (uint64_t stubEnd : {imageEnd, uint64_t{0}}) {
    for (uint64_t start : {archiveStart, uint64_t(size)}) {
      problem.clear();
      const SFXConfigPresence found = ReadSFXConfig(file, stubEnd, start, config, problem);
      if (found == SFXConfigPresence::Damaged && problem.empty()) std::abort();
      if (found == SFXConfigPresence::Present &&
          (config.Caption.size() > kSFXConfigMaxShortText || config.InfoText.size() > kSFXConfigMaxInfoText)) {
        std::abort();
      }
    }
  }
  return 0;
}
