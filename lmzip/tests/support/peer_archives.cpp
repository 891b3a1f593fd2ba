// Peer archives of the engine tests (see peer_archives.h). Each made archive mirrors the feature
// of the stored archive it stands for: the same entry count, methods, flags and comments.
#include "support/peer_archives.h"

#include <map>
#include <stdexcept>
#include <vector>

#include "support/test_data.h"

namespace lmzip::testing {
namespace {

namespace fs = std::filesystem;

// zipfile writing to a stream without tell/seek cannot go back to the local headers, so every entry
// carries its sizes and CRC in a data descriptor (flag bit 3); a non-ASCII name gets flag bit 11.
const char* const kPythonStreamed = R"(
import sys, zipfile
class Stream:
    def __init__(self, f): self.f = f
    def write(self, b): return self.f.write(b)
    def flush(self): self.f.flush()
with open(sys.argv[1], 'wb') as f, zipfile.ZipFile(Stream(f), 'w', zipfile.ZIP_DEFLATED) as z:
    for name in sys.argv[2:]:
        z.write(name)
)";

const char* const kPythonEntryComment = R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], 'w') as z:
    info = zipfile.ZipInfo('test.txt', (2024, 1, 1, 0, 0, 0))
    info.comment = b'the comment of the entry test.txt'
    z.writestr(info, 'Hello, comment!')
)";

const char* const kPythonLongComment = R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], 'w') as z:
    z.writestr('A Text File.txt', '')
    z.comment = bytes(b'0123456789abcdef'[i % 16] for i in range(4097))
)";

struct Recipe {
  const char* name;
  // Run in the source folder; "{out}" stands for the archive's path.
  std::vector<std::string> command;
};

const Recipe kRecipes[] = {
    {"zipcrypto.zip",
     {"zip", "-q", "-0", "-P", "test", "{out}", "brown.txt", "dog.txt", "fox.txt", "jumps.txt", "lazy.txt", "over.txt",
      "quick.txt", "the.txt"}},
    {"Zip.none.datadescriptors.zip", {"sh", "-c", "zip -q -0 - first.txt second.txt | cat > \"$0\"", "{out}"}},
    {"Zip.deflate.dd.zip",
     {"python3", "-c", kPythonStreamed, "{out}", "\xD1\x82\xD0\xB5\xD1\x81\xD1\x82.txt", "exe/test.exe",
      "jpg/test.jpg"}},
    {"Zip.deflate64.zip",
     {"7zz", "a", "-tzip", "-mm=Deflate64", "-bso0", "-bsp0", "{out}", "Empty", "exe", "jpg",
      "\xD1\x82\xD0\xB5\xD1\x81\xD1\x82.txt"}},
    {"Zip.EntryComment.zip", {"python3", "-c", kPythonEntryComment, "{out}"}},
    {"Zip.LongComment.zip", {"python3", "-c", kPythonLongComment, "{out}"}},
};

// The files the recipes pack: small texts, and three compressible files in subfolders.
void writeSources(const fs::path& src) {
  for (const char* word : {"brown", "dog", "fox", "jumps", "lazy", "over", "quick", "the"}) {
    writeFileText(src / (std::string(word) + ".txt"), std::string(word) + "\n");
  }
  writeFileBytes(src / "first.txt", sampleData("text", 200, 1));
  writeFileBytes(src / "second.txt", sampleData("text", 300, 2));
  writeFileBytes(src / "\xD1\x82\xD0\xB5\xD1\x81\xD1\x82.txt", sampleData("text", 15498, 3));
  writeFileBytes(src / "exe/test.exe", sampleData("binary", 45056, 4));
  writeFileBytes(src / "jpg/test.jpg", sampleData("text", 40372, 5));
  fs::create_directories(src / "Empty");
}

struct Workshop {
  TempDir dir;
  std::map<std::string, fs::path> made;
  Workshop() { writeSources(dir / "src"); }
};

}  // namespace

fs::path peerArchive(const std::string& name) {
  const fs::path stored = fs::path(LMZIP_TESTDATA_DIR) / name;
  if (fs::exists(stored)) return stored;

  static Workshop workshop;
  if (auto it = workshop.made.find(name); it != workshop.made.end()) return it->second;
  for (const Recipe& r : kRecipes) {
    if (name != r.name) continue;
    const fs::path out = workshop.dir / name;
    std::vector<std::string> argv = r.command;
    for (auto& arg : argv) {
      if (arg == "{out}") arg = out.string();
    }
    std::string output;
    if (runProgram(argv, workshop.dir / "src", &output) != 0 || !fs::exists(out)) {
      throw std::runtime_error("cannot make the peer archive " + name + " with " + argv[0] + ":\n" + output);
    }
    workshop.made[name] = out;
    return out;
  }
  throw std::runtime_error("no stored or made peer archive named " + name);
}

}  // namespace lmzip::testing
