// The writer's update path on arbitrary archive bytes: the bytes are taken as an existing archive
// and one new file is added to it. The run must either fail cleanly (an engine exception, the
// archive byte for byte as it was, no temporary file left) or give an archive that the engine's
// own reader reads, in which the new entry tests clean with its contents and every carried entry
// tests as it did before. The first byte chooses a password for the new entry, AES-256 or
// traditional encryption for it, and whether a damaged directory may be rebuilt from the local
// headers.
//
// With LMZIP_FUZZ_OUTPUT_DIR set, each successful result is kept there (update-<n>.zip), so that
// the test run can have Info-ZIP check the results of the seeds.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "lmzip/engine/archive/lmzip.h"

namespace {

using namespace lmzip::engine;

constexpr const char* kPassword = "test";  // also the password of the encrypted seeds
constexpr const char* kNewName = "fuzz-new-entry.txt";
const std::string kNewContents =
    "the file the update adds, repeated so that it deflates. " + std::string(300, 'x') + " and an end\n";

struct Workspace {
  std::string dir;
  std::string archive;
  std::string temp;
  std::string newFile;
};

const Workspace& workspace() {
  static const Workspace w = [] {
    const char* base = std::getenv("TMPDIR");
    std::string dir = std::string(base && *base ? base : "/tmp") + "/lmzip-fuzz-update-XXXXXX";
    if (!mkdtemp(dir.data())) std::abort();
    Workspace ws{dir, dir + "/input.zip", dir + "/temp", dir + "/" + kNewName};
    if (mkdir(ws.temp.c_str(), 0700) != 0) std::abort();
    std::ofstream(ws.newFile, std::ios::binary) << kNewContents;
    return ws;
  }();
  return w;
}

std::vector<uint8_t> readAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

bool folderEmpty(const std::string& path) {
  DIR* d = opendir(path.c_str());
  if (!d) return false;
  int names = 0;
  while (const dirent* e = readdir(d)) names += std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, "..");
  closedir(d);
  return names == 0;
}

// TestEntry of every entry the reader finds: 1 clean, 0 failed, 2 raised an engine error, -1 not
// tested (beyond the first 64, or larger than 4 MB).
std::vector<int> testResults(TLMUnZip& zip) {
  std::vector<int> results;
  for (int i = 0; i < zip.Count(); ++i) {
    std::string problem;
    int result = -1;
    if (i < 64 && zip.Entry(i).UncompressedSize < (1u << 22)) {
      try {
        result = zip.TestEntry(i, problem) ? 1 : 0;
      } catch (const EZipError&) {
        result = 2;
      }
    }
    results.push_back(result);
  }
  return results;
}

void keepResult(const std::string& archive) {
  static int kept = 0;
  const char* dir = std::getenv("LMZIP_FUZZ_OUTPUT_DIR");
  if (!dir || !*dir) return;
  const std::vector<uint8_t> bytes = readAll(archive);
  std::ofstream(std::string(dir) + "/update-" + std::to_string(++kept) + ".zip", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Workspace& ws = workspace();
  const std::vector<uint8_t> input(data, data + size);
  {
    std::ofstream f(ws.archive, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const uint8_t choice = size ? data[0] : 0;
  const TIncompleteZipMode mode = (choice & 2) ? TIncompleteZipMode::izAssumeBad : TIncompleteZipMode::izAssumeMulti;

  // What the reader makes of the entries before.
  std::vector<int> before;
  try {
    TLMUnZip reader;
    reader.IncompleteZipMode = mode;
    reader.Password = kPassword;
    reader.SetZipName(ws.archive);
    reader.ReadZip();
    before = testResults(reader);
  } catch (const EZipError&) {
  }

  TLMZip zip;
  zip.SetZipName(ws.archive);
  zip.TempPath = ws.temp;
  zip.IncompleteZipMode = mode;
  if (choice & 1) zip.Password = kPassword;
  if (choice & 4) zip.EncryptionMethod = TEncryptionMethod::Aes256;
  zip.RandomBytes = [](uint8_t* b, size_t n) { std::memset(b, 0x5A, n); };
  zip.FilesList = {ws.newFile};
  zip.ZipAction = TZipAction::zaReplace;
  bool written = false;
  try {
    written = zip.Zip() == 1;
  } catch (const EZipError&) {
  } catch (const std::overflow_error&) {  // what would need Zip64
  }
  if (!folderEmpty(ws.temp)) std::abort();  // a temporary file stayed behind
  if (!written) {
    if (readAll(ws.archive) != input) std::abort();  // a failed run changed the archive
    return 0;
  }

  TLMUnZip after;
  after.Password = kPassword;
  after.SetZipName(ws.archive);
  after.ReadZip();  // must not throw: the writer wrote its own directory
  const std::vector<int> results = testResults(after);
  const size_t count = static_cast<size_t>(after.Count());
  // The new entry went to the end, or took the place of the first entry of its name.
  const bool replaced = count == before.size();
  if (!replaced && count != before.size() + 1) std::abort();
  size_t added = count - 1;
  if (replaced) {
    for (added = 0; added < count && after.Entry(static_cast<int>(added)).FullName() != kNewName; ++added) {
    }
  }
  if (added >= count || after.Entry(static_cast<int>(added)).FullName() != kNewName || results[added] != 1 ||
      after.Entry(static_cast<int>(added)).UncompressedSize != kNewContents.size()) {
    std::abort();
  }
  // Carried entries keep their physical order and test as they did before.
  for (size_t i = 0, j = 0; i < count; ++i) {
    if (i == added) {
      j += replaced;
      continue;
    }
    if (before[j] != -1 && results[i] != -1 && before[j] != results[i]) std::abort();
    ++j;
  }
  keepResult(ws.archive);
  return 0;
}
