// Archive window and check sink of the entry read pipeline (see entry_stages.h).
#include "lmzip/engine/archive/read/entry_stages.h"

#include <algorithm>

#include "lmzip/engine/archive/errors.h"
#include "lmzip/engine/codec/crc32.h"

namespace lmzip::engine {

ptrdiff_t ArchiveWindow::read(uint8_t* buf, size_t max) {
  if (error) return -1;
  if (remaining == 0) return 0;
  try {
    if (beforeChunk) beforeChunk();
    size_t want = static_cast<size_t>(std::min<uint64_t>({remaining, max, kChunkSize}));
    size_t got = stream->Read(buf, want);
    if (!nextVolume) {  // a stream read to its end: short at the end, the decoder judges that
      remaining -= got;
      return static_cast<ptrdiff_t>(got);
    }
    while (got < want) {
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

ptrdiff_t DecryptingSource::read(uint8_t* buf, size_t max) {
  if (remaining == 0) return 0;
  if (max > remaining) max = static_cast<size_t>(remaining);
  const ptrdiff_t n = inner.read(buf, max);
  if (n > 0) {
    remaining -= static_cast<uint64_t>(n);
    if (cipher) cipher->decrypt(buf, static_cast<size_t>(n));
  }
  return n;
}

bool DecryptingSource::finish(uint8_t* trailer, size_t size) {
  uint8_t rest[4096];
  for (;;) {
    const ptrdiff_t n = read(rest, sizeof rest);
    if (n < 0) return false;
    if (n == 0) break;
  }
  if (remaining > 0) return false;
  while (size > 0) {
    const ptrdiff_t n = inner.read(trailer, size);
    if (n <= 0) return false;
    trailer += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool CheckingSink::write(const uint8_t* data, size_t size) {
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
