// Shared helpers of the lmzip tests: sample data, zlib raw deflate, temporary directories, files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace lmzip::testing {

using Bytes = std::vector<uint8_t>;

// Deterministic sample contents of the given kind: "text", "random", "zeros", "binary".
Bytes sampleData(const std::string& kind, size_t size, uint32_t seed = 1);

// Raw deflate (no zlib header) by zlib at `level`.
Bytes zlibDeflateRaw(const Bytes& data, int level);

Bytes readFileBytes(const std::filesystem::path& path);
void writeFileBytes(const std::filesystem::path& path, const Bytes& data);
void writeFileText(const std::filesystem::path& path, const std::string& text);
// Every name below `root` as a path relative to it ("a/b.txt"); folders end in "/" (a link to one
// does not). Empty when `root` does not exist.
std::set<std::string> namesBelow(const std::filesystem::path& root);

// A private directory under $TMPDIR (mkdtemp), removed with its contents on destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return dir; }
  std::filesystem::path operator/(const std::string& name) const { return dir / name; }

 private:
  std::filesystem::path dir;
};

// Runs a command given as an argument vector (no shell), with the working directory `cwd`, stdin
// from /dev/null and no controlling terminal; returns its exit status and collects stdout+stderr
// into `output` when given.
int runProgram(const std::vector<std::string>& argv, const std::filesystem::path& cwd = {},
               std::string* output = nullptr);

// As runProgram, with stdin from `input` and stdout and stderr kept apart.
struct ProgramRun {
  int status;
  std::string out;
  std::string err;
};
ProgramRun runWithStreams(const std::vector<std::string>& argv, const std::filesystem::path& cwd = {},
                          const std::filesystem::path& input = "/dev/null");

}  // namespace lmzip::testing
