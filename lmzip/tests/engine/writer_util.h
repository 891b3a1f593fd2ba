// Shared fixture of the writer tests: a private folder with source files, a TLMZip aimed at
// "a.zip" in it, and ways to look at what was written (entries as read back by the engine's own
// reader, extracted contents, raw bytes).
#pragma once

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "lmzip/engine/archive/lmzip.h"
#include "support/test_data.h"

namespace lmzip::testing {

class WriterTest : public ::testing::Test {
 protected:
  WriterTest();

  // Writes a source file below the folder (parents made); with `mtime` its modification time.
  std::string file(const std::string& rel, const std::string& text, std::time_t mtime = 0);
  std::string file(const std::string& rel, const Bytes& data, std::time_t mtime = 0);
  std::string path(const std::string& rel) const { return (tmp / rel).string(); }
  static void setTime(const std::string& path, std::time_t mtime);

  // The archive's bytes.
  Bytes archive() const { return readFileBytes(archivePath); }
  // Stored names of the archive as a fresh reader sees them, in physical order.
  std::vector<std::string> names() const;
  // Every entry extracted by a fresh reader (with `password`): stored name -> contents; directory
  // entries appear with a trailing "/" and no contents. Fails the test when an entry is not
  // extracted or does not test clean.
  std::map<std::string, std::string> contents(const std::string& password = "");
  // Adds `items` with the fixture's component and returns Zip()'s result.
  int add(const std::vector<std::string>& items);

  TempDir tmp;
  std::filesystem::path archivePath;
  engine::TLMZip zip;
  std::vector<std::pair<engine::TSkipReason, std::string>> skips;  // OnSkippingFile, in order
  int extractions = 0;
};

// Files named "LMZ..." (temporary files of a write run) in `dir`.
std::vector<std::string> tempFiles(const std::filesystem::path& dir);

// Runs `body` in a child process whose files may not grow past `limit` bytes: its writes beyond
// fail (EFBIG; the signal that would end it is ignored), as on a full disk. Returns the child's
// exit status (body's result), or -1 when it did not exit normally.
int exitStatusWithFileSizeLimit(uint64_t limit, const std::function<int()>& body);

// Runs `body` in a child process that is held to file permissions also when the tests run as root
// (it drops the capabilities that pass over them), so that a folder without write permission
// refuses new files. Returns the child's exit status, or -1 when it did not exit normally.
int exitStatusHonouringPermissions(const std::function<int()>& body);

// A fixed "random" source for the encryption header: 1, 2, 3, ...
void countingRandom(uint8_t* buffer, size_t size);

}  // namespace lmzip::testing
