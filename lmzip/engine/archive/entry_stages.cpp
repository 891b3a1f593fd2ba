// Archive window and check sink of the entry read pipeline (see entry_stages.h).
#include "lmzip/engine/archive/entry_stages.h"

#include <algorithm>

#include "lmzip/engine/archive/errors.h"
#include "lmzip/engine/codec/crc32.h"

namespace lmzip::engine {

// Feeds an entry's packed bytes to a decoder across volume boundaries, and checks and counts the
// unpacked bytes coming out. Exceptions are stored in error and turned into -1 or false, so they
// do not pass through the decoder.
ptrdiff_t ArchiveWindow::read(uint8_t* buf, size_t max) {
  if (error) return -1;
  if (remaining == 0) return 0;
  try {
    if (beforeChunk) beforeChunk();
    size_t want = static_cast<size_t>(std::min<uint64_t>({remaining, max, kChunkSize}));
    size_t got = stream->Read(buf, want);
    while (got < want) {
      // A short read means this volume is used up. With 100 bytes wanted and 60 read, the next
      // volume must supply the other 40 or at least one byte per turn.
      platform::TStream* next = nextVolume ? nextVolume() : nullptr;
      if (!next) throw EFatalUnzipError("Premature end of file reached");
      stream = next;
      const size_t more = stream->Read(buf + got, want - got);
      if (more == 0) throw EFatalUnzipError("Premature end of file reached");
      got += more;
    }
    remaining -= got;
    return static_cast<ptrdiff_t>(got);
  } catch (...) {
    error = std::current_exception();
    return -1;
  }
}

bool CheckingSink::write(const uint8_t* data, size_t size) {
  // Subtracting this way cannot overflow as count + size could. With limit 100, count 90 and size
  // 16, ten bytes are written and the result is false.
  if (size > limit - count) {
    // Data beyond the stated size: keep what fits and stop the decoder.
    size = static_cast<size_t>(limit - count);
    oversize = true;
  }
  if (size > 0) {
    if (output && !output->write(data, size)) {
      writeFailed = true;
      return false;
    }
    // Reached only after a successful write, so the CRC and count cover just the bytes the output
    // accepted.
    crcValue = crc32(crcValue, data, size);
    count += size;
    if (progress) {
      try {
        progress(count);
      } catch (...) {
        error = std::current_exception();
        return false;
      }
    }
  }
  return !oversize;
}

}  // namespace lmzip::engine
