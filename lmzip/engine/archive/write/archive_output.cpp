// ArchiveOutput: positions over a chain of volume files (see archive_output.h).
#include "lmzip/engine/archive/write/archive_output.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "lmzip/engine/archive/errors.h"

namespace lmzip::engine {

namespace {
constexpr size_t kPipePiece = size_t(1) << 18;  // written to a pipe in pieces of this size
}

ArchiveOutput::ArchiveOutput(const std::string& folder) : ArchiveOutput(folder, kUnlimited, kUnlimited, nullptr) {}

ArchiveOutput::ArchiveOutput(const std::string& folder, uint64_t firstSize, uint64_t size,
                             std::function<void(int)> onNewVolume)
    : folder(folder), firstLimit(firstSize), limit(size), onNewVolume(std::move(onNewVolume)) {
  startVolume();
}

ArchiveOutput::ArchiveOutput(int descriptor) : firstLimit(kUnlimited), limit(kUnlimited), pipe(descriptor) {
  pending.reserve(kPipePiece);
}

bool ArchiveOutput::drainPipe() {
  size_t done = 0;
  while (done < pending.size() && error == 0) {
    const ssize_t n = ::write(pipe, pending.data() + done, pending.size() - done);
    if (n > 0)
      done += static_cast<size_t>(n);
    else if (n < 0 && errno != EINTR)
      error = errno;
  }
  pending.clear();
  return error == 0;
}

void ArchiveOutput::startVolume() {
  const uint64_t start = volumes.empty() ? 0 : volumes.back().start + volumes.back().file->Size();
  if (!volumes.empty()) {
    volumes.back().closed = true;
    if (onNewVolume) onNewVolume(static_cast<int>(volumes.size()) + 1);
  }
  volumes.push_back(
      Part{std::make_unique<platform::TTempFile>(folder), start, volumes.empty() ? firstLimit : limit, false});
}

uint64_t ArchiveOutput::partEnd(size_t index) const {
  const Part& p = volumes[index];
  return p.closed ? p.start + p.file->Size() : p.start + p.limit;
}

size_t ArchiveOutput::partAt(uint64_t position) const {
  size_t i = volumes.size() - 1;
  while (i > 0 && volumes[i].start > position) --i;
  return i;
}

size_t ArchiveOutput::Write(const void* buf, size_t size) {
  if (error != 0) return 0;
  const auto* in = static_cast<const uint8_t*>(buf);
  if (pipe >= 0) {
    if (pending.size() + size > kPipePiece && !drainPipe()) return 0;
    pending.insert(pending.end(), in, in + size);
    pos = end = pos + size;
    return size;
  }
  size_t done = 0;
  while (done < size) {
    size_t i = partAt(pos);
    if (pos >= partEnd(i)) {
      if (i + 1 == volumes.size()) {
        try {
          startVolume();
        } catch (const std::system_error& e) {
          error = e.code().value() ? e.code().value() : EIO;
          return done;
        }
      }
      ++i;
    }
    Part& p = volumes[i];
    const size_t n = static_cast<size_t>(std::min<uint64_t>(size - done, partEnd(i) - pos));
    p.file->Seek(pos - p.start);
    if (p.file->Write(in + done, n) != n) {
      error = p.file->Error();
      return done;
    }
    done += n;
    pos += n;
    end = std::max(end, pos);
  }
  return done;
}

void ArchiveOutput::Seek(uint64_t position) {
  if (pipe >= 0 && position != pos) error = ESPIPE;
  pos = std::min(position, end);
}

bool ArchiveOutput::Flush() {
  if (pipe >= 0) return error == 0 && drainPipe();
  for (Part& p : volumes) {
    if (!p.file->Flush()) {
      error = p.file->Error();
      return false;
    }
  }
  return true;
}

uint32_t ArchiveOutput::Disk() const {
  if (pipe >= 0) return 0;
  const size_t i = partAt(pos);
  return static_cast<uint32_t>(pos >= partEnd(i) ? i + 1 : i);
}

uint64_t ArchiveOutput::VolumeOffset() const {
  if (pipe >= 0) return pos;
  const size_t i = partAt(pos);
  return pos >= partEnd(i) ? 0 : pos - volumes[i].start;
}

void ArchiveOutput::KeepTogether(uint64_t size) {
  if (size > limit) {
    throw EZipError("A record of " + std::to_string(size) + " bytes does not fit a volume of " + std::to_string(limit) +
                    " bytes");
  }
  if (pipe >= 0) return;
  const size_t i = partAt(pos);
  if (pos != end || i + 1 != volumes.size()) return;  // not at the end: the record is rewritten in place
  if (pos >= partEnd(i) || partEnd(i) - pos >= size) return;
  try {
    startVolume();
  } catch (const std::system_error& e) {
    throw EZipError(e.what());
  }
}

}  // namespace lmzip::engine
