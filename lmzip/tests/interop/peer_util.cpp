// Helpers of the interoperability tests (see peer_util.h).
#include "interop/peer_util.h"

#include <gtest/gtest.h>

namespace lmzip::testing {

namespace fs = std::filesystem;

const std::string& cliPath() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid; LMZIP_BIN_DIR must be a string at compile time.
  static const std::string path = std::string(LMZIP_BIN_DIR) + "/lmzip-cli";
  return path;
}

std::map<std::string, Bytes> snapshot(const fs::path& root) {
  std::map<std::string, Bytes> out;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const std::string rel = fs::relative(it->path(), root).string();
    // The trailing slash keeps a directory and an empty file of the same name apart, as both map
    // to no bytes.
    if (it->is_directory())
      out[rel + "/"] = {};
    else
      out[rel] = readFileBytes(it->path());
  }
  return out;
}

void makeSampleTree(const fs::path& root) {
  writeFileBytes(root / "text.txt", sampleData("text", 200000));
  writeFileBytes(root / "random.bin", sampleData("random", 70000));
  writeFileBytes(root / "zeros.bin", sampleData("zeros", 300000));
  writeFileBytes(root / "empty.txt", {});
  writeFileBytes(root / "sub/deeper/binary.dat", sampleData("binary", 12345));
  // The literal is split after \x9F because the "e" that follows is a hex digit and would be read
  // as part of the escape.
  writeFileText(root /
                    "gr\xC3\xBC\xC3\x9F"
                    "e-\xD1\x82\xD0\xB5\xD1\x81\xD1\x82.txt",
                "non-ASCII name\n");
  // No file lies in it, so it comes back only if the archive stores an entry for the directory
  // itself.
  fs::create_directories(root / "emptydir");
}

int pythonZipTree(const fs::path& src, const fs::path& out, bool zip64, std::string* output) {
  // The index i restarts in each directory. At the top of the sample tree, sorted, random.bin has
  // i = 2 and text.txt i = 3: in plain mode they are streamed and stored, with zip64 stored and
  // deflated.
  const char* script = R"(
import os, sys, zipfile
src, out, zip64 = sys.argv[1], sys.argv[2], sys.argv[3] == 'zip64'
with zipfile.ZipFile(out, 'w') as z:
    for root, dirs, files in os.walk(src):
        for d in dirs:
            p = os.path.join(root, d)
            z.write(p, os.path.relpath(p, src))
        for i, f in enumerate(sorted(files)):
            p = os.path.join(root, f)
            rel = os.path.relpath(p, src)
            if zip64:
                info = zipfile.ZipInfo.from_file(p, rel)
                info.compress_type = zipfile.ZIP_DEFLATED if i % 2 else zipfile.ZIP_STORED
                with open(p, 'rb') as fin, z.open(info, 'w', force_zip64=True) as fout:
                    fout.write(fin.read())
            elif i % 3 == 0:
                z.write(p, rel, compress_type=zipfile.ZIP_STORED)
            elif i % 3 == 1:
                z.write(p, rel, compress_type=zipfile.ZIP_DEFLATED, compresslevel=9)
            else:  # written through a stream
                with open(p, 'rb') as fin, z.open(zipfile.ZipInfo(rel), 'w') as fout:
                    fout.write(fin.read())
)";
  return runProgram({"python3", "-c", script, src.string(), out.string(), zip64 ? "zip64" : "plain"}, {}, output);
}

fs::path writeBehindStub(const fs::path& archive, const fs::path& out) {
  // An entry recorded at offset 0 now starts at 5000, so each recorded offset falls 5000 short.
  Bytes bytes(5000, 'S');
  const Bytes zip = readFileBytes(archive);
  bytes.insert(bytes.end(), zip.begin(), zip.end());
  writeFileBytes(out, bytes);
  return out;
}

// `out` must be new or empty, since leftovers count as extra entries. A failed ASSERT returns from
// this helper only, and the calling test runs on.
void expectExtractsTo(const fs::path& archive, const fs::path& expected, const fs::path& out,
                      const std::vector<std::string>& extra) {
  std::vector<std::string> argv = {cliPath(), "extract", archive.string(), "-d", out.string()};
  argv.insert(argv.end(), extra.begin(), extra.end());
  std::string output;
  ASSERT_EQ(runProgram(argv, {}, &output), 0) << archive << "\n" << output;
  const auto want = snapshot(expected);
  const auto got = snapshot(out);
  for (const auto& [name, data] : want) {
    auto it = got.find(name);
    ASSERT_NE(it, got.end()) << archive << ": missing " << name;
    EXPECT_TRUE(it->second == data) << archive << ": " << name << " differs";
  }
  // Each wanted name was found above, so equal counts rule out extra ones.
  EXPECT_EQ(got.size(), want.size()) << archive;
  std::string testOutput;
  std::vector<std::string> test = {cliPath(), "test", archive.string()};
  // `extra` goes to both commands, so it may hold only options that extract and test both take,
  // such as -P.
  test.insert(test.end(), extra.begin(), extra.end());
  EXPECT_EQ(runProgram(test, {}, &testOutput), 0) << testOutput;
}

}  // namespace lmzip::testing
