// The file forms of the reading exports: a file written as the answer arrives, and a spool that
// holds an answer until it is complete (docs/kasolink.md, "Large answers").
#include "api/answer_files.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/spool_file.h"

namespace kasolink::api {
namespace {

// The stdio buffer of an answer file: blocks of 256 bytes reach the disk in few system calls.
constexpr size_t kFileBufferBytes = size_t{64} << 10;

// The folder part of a path ("." for a bare name).
std::string folderOf(const std::string& path) {
  const size_t separator = path.find_last_of(platform::kPathSeparators);
  if (separator == std::string::npos) return ".";
  return separator == 0 ? path.substr(0, 1) : path.substr(0, separator);
}

bool writeAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

// ---- AnswerFile ---------------------------------------------------------------------------------

AnswerFile::~AnswerFile() {
  if (file) std::fclose(file);
}

bool AnswerFile::open(const std::string& path) {
  file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  std::setvbuf(file, nullptr, _IOFBF, kFileBufferBytes);
  return true;
}

bool AnswerFile::close() {
  if (!file) return !failed;
  const bool closed = std::fclose(file) == 0;
  file = nullptr;
  return closed && !failed;
}

void AnswerFile::write(std::string_view data) {
  // After a failed write the rest of the answer is still read (the link stays in step with the
  // device) but no longer written.
  if (failed || !file) return;
  if (std::fwrite(data.data(), 1, data.size(), file) != data.size()) failed = true;
}

void AnswerFile::discard() {
  if (!file) return;
  if (std::fflush(file) != 0 || ::ftruncate(::fileno(file), 0) != 0) failed = true;
  std::rewind(file);
}

// ---- AnswerSpool --------------------------------------------------------------------------------

AnswerSpool::~AnswerSpool() {
  if (spillFd >= 0) ::close(spillFd);
}

void AnswerSpool::write(std::string_view data) {
  if (failed) return;
  memory.append(data);
  if (memory.size() >= kSpoolMemoryBytes && !spill()) failed = true;
}

// Moves what memory holds to the spill file (created on the first spill).
bool AnswerSpool::spill() {
  if (spillFd < 0) {
    spillFd = platform::openSpoolFile(folderOf(target));
    if (spillFd < 0) spillFd = platform::openSpoolFile(platform::temporaryFolder());
    if (spillFd < 0) return false;
  }
  if (!writeAll(spillFd, memory.data(), memory.size())) return false;
  memory.clear();
  return true;
}

void AnswerSpool::discard() {
  memory.clear();
  if (spillFd >= 0 && (::ftruncate(spillFd, 0) != 0 || ::lseek(spillFd, 0, SEEK_SET) != 0)) failed = true;
}

bool AnswerSpool::save() {
  if (failed) return false;
  AnswerFile out;
  if (!out.open(target)) return false;
  if (spillFd >= 0) {
    if (::lseek(spillFd, 0, SEEK_SET) != 0) return false;
    std::vector<char> piece(kFileBufferBytes);
    for (;;) {
      const ssize_t n = ::read(spillFd, piece.data(), piece.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return false;
      if (n == 0) break;
      out.take(std::string_view(piece.data(), static_cast<size_t>(n)));
    }
  }
  out.take(memory);
  return out.close();
}

}  // namespace kasolink::api
