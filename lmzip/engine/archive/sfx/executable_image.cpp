// The end of an executable's own image (see executable_image.h). ELF: the ELF header, the program
// and section header tables, every segment's file bytes and every section with file contents
// (not SHT_NOBITS). PE: the section table, every section's raw data and the certificate table
// (which signing tools append behind the sections).
#include "lmzip/engine/archive/sfx/executable_image.h"

#include <algorithm>
#include <cstring>

#include "lmzip/engine/io/byte_io.h"

namespace lmzip::engine {

namespace {

constexpr uint64_t kMaxTableEntries = 65536;

// Reads fields of one byte order from a stream that may end anywhere.
class HeaderReader {
 public:
  HeaderReader(platform::TStream& file, bool bigEndian) : file(file), size(file.Size()), bigEndian(bigEndian) {}
  uint64_t fileSize() const { return size; }
  // Reads a `width`-byte unsigned field at `offset`; false when it lies past the end of the file.
  bool field(uint64_t offset, unsigned width, uint64_t& value) {
    uint8_t b[8];
    if (offset > size || size - offset < width) return false;
    file.Seek(offset);
    if (!file.ReadExact(b, width)) return false;
    value = 0;
    for (unsigned i = 0; i < width; ++i) {
      const unsigned shift = 8 * (bigEndian ? width - 1 - i : i);
      value |= static_cast<uint64_t>(b[i]) << shift;
    }
    return true;
  }

 private:
  platform::TStream& file;
  uint64_t size;
  bool bigEndian;
};

// a + b * c, or UINT64_MAX when it overflows.
uint64_t extentEnd(uint64_t a, uint64_t b, uint64_t c = 1) {
  if (c != 0 && b > (UINT64_MAX - a) / c) return UINT64_MAX;
  return a + b * c;
}

uint64_t elfImageEnd(platform::TStream& file, const uint8_t* ident) {
  const bool is64 = ident[4] == 2;
  HeaderReader r(file, ident[5] == 2);
  // Offsets of the ELF header fields for 32 and 64 bits.
  const unsigned word = is64 ? 8 : 4;
  const uint64_t phoffAt = is64 ? 0x20 : 0x1C, shoffAt = is64 ? 0x28 : 0x20, ehsizeAt = is64 ? 0x34 : 0x28;
  uint64_t phoff, shoff, ehsize, phentsize, phnum, shentsize, shnum;
  if (!r.field(phoffAt, word, phoff) || !r.field(shoffAt, word, shoff) || !r.field(ehsizeAt, 2, ehsize) ||
      !r.field(ehsizeAt + 2, 2, phentsize) || !r.field(ehsizeAt + 4, 2, phnum) ||
      !r.field(ehsizeAt + 6, 2, shentsize) || !r.field(ehsizeAt + 8, 2, shnum)) {
    return r.fileSize();
  }
  uint64_t end = ehsize;
  // Program headers: p_offset and p_filesz.
  const uint64_t pOffsetAt = is64 ? 8 : 4, pFileszAt = is64 ? 0x20 : 0x10;
  if (phnum > 0) {
    end = std::max(end, extentEnd(phoff, phnum, phentsize));
    for (uint64_t i = 0; i < phnum && end <= r.fileSize(); ++i) {
      const uint64_t at = phoff + i * phentsize;
      uint64_t offset, filesz;
      if (!r.field(at + pOffsetAt, word, offset) || !r.field(at + pFileszAt, word, filesz)) return r.fileSize();
      end = std::max(end, extentEnd(offset, filesz));
    }
  }
  // Section headers: sh_type, sh_offset and sh_size. With more than 0xff00 sections the count is
  // kept in the size field of section 0.
  const uint64_t sTypeAt = 4, sOffsetAt = is64 ? 0x18 : 0x10, sSizeAt = is64 ? 0x20 : 0x14;
  constexpr uint64_t kNoBits = 8;
  if (shoff != 0 && shnum == 0 && !r.field(shoff + sSizeAt, word, shnum)) return r.fileSize();
  if (shnum > kMaxTableEntries) return r.fileSize();
  if (shoff != 0 && shnum > 0) {
    end = std::max(end, extentEnd(shoff, shnum, shentsize));
    for (uint64_t i = 0; i < shnum && end <= r.fileSize(); ++i) {
      const uint64_t at = shoff + i * shentsize;
      uint64_t type, offset, size;
      if (!r.field(at + sTypeAt, 4, type) || !r.field(at + sOffsetAt, word, offset) ||
          !r.field(at + sSizeAt, word, size)) {
        return r.fileSize();
      }
      if (type != kNoBits) end = std::max(end, extentEnd(offset, size));
    }
  }
  return std::min(end, r.fileSize());
}

uint64_t peImageEnd(platform::TStream& file) {
  HeaderReader r(file, false);
  uint64_t peAt, signature, sections, optionalSize;
  if (!r.field(0x3C, 4, peAt) || !r.field(peAt, 4, signature) || signature != 0x00004550) return 0;
  if (!r.field(peAt + 6, 2, sections) || !r.field(peAt + 20, 2, optionalSize)) return r.fileSize();
  const uint64_t optionalAt = peAt + 24;
  const uint64_t tableAt = optionalAt + optionalSize;
  uint64_t end = extentEnd(tableAt, sections, 40);
  for (uint64_t i = 0; i < sections && end <= r.fileSize(); ++i) {
    uint64_t rawSize, rawAt;
    if (!r.field(tableAt + i * 40 + 16, 4, rawSize) || !r.field(tableAt + i * 40 + 20, 4, rawAt)) return r.fileSize();
    if (rawSize) end = std::max(end, extentEnd(rawAt, rawSize));
  }
  // The certificate table (data directory 4) holds a file offset, unlike the other directories.
  uint64_t magic, count, certAt, certSize;
  if (r.field(optionalAt, 2, magic) && (magic == 0x10B || magic == 0x20B)) {
    const uint64_t dirsAt = optionalAt + (magic == 0x10B ? 96 : 112);
    if (r.field(dirsAt - 4, 4, count) && count > 4 && r.field(dirsAt + 32, 4, certAt) &&
        r.field(dirsAt + 36, 4, certSize) && certSize > 0) {
      end = std::max(end, extentEnd(certAt, certSize));
    }
  }
  return std::min(end, r.fileSize());
}

}  // namespace

uint64_t executableImageEnd(platform::TStream& file) {
  uint8_t ident[6] = {};
  file.Seek(0);
  if (!file.ReadExact(ident, sizeof ident)) return 0;
  if (std::memcmp(ident,
                  "\x7f"
                  "ELF",
                  4) == 0 &&
      (ident[4] == 1 || ident[4] == 2) && (ident[5] == 1 || ident[5] == 2)) {
    return elfImageEnd(file, ident);
  }
  if (ident[0] == 'M' && ident[1] == 'Z') return peImageEnd(file);
  return 0;
}

}  // namespace lmzip::engine
