// LinkFixture and the file helpers of the tests.
#include "testkit/link_fixture.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <cstdlib>
#include <filesystem>

#include "kasolink.h"

namespace kasolink::testkit {

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/kasolink-test-XXXXXX";
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  dir = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> readLines(const std::string& path) {
  std::vector<std::string> lines;
  std::istringstream in(readFile(path));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

void LinkFixture::SetUp() {
  setLogginOn(temp.file("fmlog.txt").c_str());
  setRawLogginOn(temp.file("raw.txt").c_str());
  ASSERT_EQ(openFM(device.address().c_str()), 0);
}

void LinkFixture::TearDown() {
  closeFM();
  seRawLogginOff();
  setLogginOff();
}

std::vector<std::string> LinkFixture::unitHex() {
  std::vector<std::string> out;
  for (const Unit& u : device.units()) out.push_back(toHex(u.bytes));
  return out;
}

}  // namespace kasolink::testkit
