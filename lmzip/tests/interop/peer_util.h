// Helpers of the interoperability tests: lmzip-cli's path, a sample tree for the peers to pack,
// and the check that an archive extracts to exactly a given tree.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/test_data.h"

namespace lmzip::testing {

// The lmzip-cli of this build.
const std::string& cliPath();

// Relative path -> contents ("<dir>/" with no contents for directories) of a whole tree.
std::map<std::string, Bytes> snapshot(const std::filesystem::path& root);

// Fills `root` with the sample tree of the peer tests: text, random, zeros and empty files, a
// nested file, a non-ASCII name and an empty directory.
void makeSampleTree(const std::filesystem::path& root);

// A test around the sample tree, made in `src` below its temporary folder `tmp`.
class SampleTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    src = tmp / "src";
    makeSampleTree(src);
  }
  TempDir tmp;
  std::filesystem::path src;
};

// Packs the tree `src` into `out` with Python's zipfile; returns the exit status, the output in
// `output`. `zip64` false: files stored, deflated at level 9 and written through a stream in turn;
// true: every file written through a stream with force_zip64, stored and deflated in turn.
int pythonZipTree(const std::filesystem::path& src, const std::filesystem::path& out, bool zip64, std::string* output);

// Writes `archive` behind a 5000-byte stub into `out`, its offsets not adjusted (a self-extractor
// made without "zip -A"); returns `out`.
std::filesystem::path writeBehindStub(const std::filesystem::path& archive, const std::filesystem::path& out);

// Extracts `archive` with lmzip-cli (its stored directories, and `extra` options) into `out`, expects exit status 0 and
// exactly the tree `expected`, then expects `lmzip-cli test` to pass too.
void expectExtractsTo(const std::filesystem::path& archive, const std::filesystem::path& expected,
                      const std::filesystem::path& out, const std::vector<std::string>& extra = {});

}  // namespace lmzip::testing
