// The file forms of the reading exports: a file written as the answer arrives, and a spool that
// holds an answer until it is complete (docs/kasolink.md, "Large answers").
#include "api/answer_files.h"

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
  if (!platform::emptyFile(file)) failed = true;
}

// ---- AnswerSpool --------------------------------------------------------------------------------

void AnswerSpool::write(std::string_view data) {
  if (failed) return;
  memory.append(data);
  if (memory.size() >= kSpoolMemoryBytes && !spill()) failed = true;
}

// Moves what memory holds to the spill file (created on the first spill).
bool AnswerSpool::spill() {
  if (!spillFile.isOpen() && !spillFile.open(folderOf(target)) && !spillFile.open(platform::temporaryFolder())) {
    return false;
  }
  if (!spillFile.write(memory.data(), memory.size())) return false;
  memory.clear();
  return true;
}

void AnswerSpool::discard() {
  memory.clear();
  if (spillFile.isOpen() && !spillFile.truncate()) failed = true;
}

bool AnswerSpool::save() {
  if (failed) return false;
  AnswerFile out;
  if (!out.open(target)) return false;
  if (spillFile.isOpen()) {
    if (!spillFile.rewind()) return false;
    std::vector<char> piece(kFileBufferBytes);
    for (;;) {
      const long n = spillFile.read(piece.data(), piece.size());
      if (n < 0) return false;
      if (n == 0) break;
      out.take(std::string_view(piece.data(), static_cast<size_t>(n)));
    }
  }
  out.take(memory);
  return out.close();
}

}  // namespace kasolink::api
