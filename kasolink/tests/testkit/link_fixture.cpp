// LinkFixture and the file helpers of the tests.
#include "testkit/link_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <stdexcept>

#include "kasolink.h"

namespace kasolink::testkit {

TempDir::TempDir() {
#ifdef _WIN32
  // No mkdtemp: a new folder under a name not taken yet (create_directory fails on an existing one).
  const auto base = std::filesystem::temp_directory_path();
  std::random_device seed;
  for (int attempt = 0; dir.empty(); ++attempt) {
    if (attempt == 100) throw std::runtime_error("cannot create a temporary folder");
    auto candidate = base / ("kasolink-test-" + std::to_string(seed()));
    std::error_code failed;
    if (std::filesystem::create_directory(candidate, failed)) dir = candidate.generic_string();
  }
#else
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/kasolink-test-XXXXXX";
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  dir = pattern;
#endif
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string readTextFile(const std::string& path) {
  std::string text = readFile(path);
#ifdef _WIN32
  // As a text-mode read would, without its end of file at a Ctrl-Z byte (logged answers hold any
  // byte).
  std::string lf;
  lf.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    lf.push_back(text[i]);
  }
  text = std::move(lf);
#endif
  return text;
}

std::vector<std::string> readLines(const std::string& path) {
  std::vector<std::string> lines;
  std::istringstream in(readTextFile(path));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

void LoggedTest::SetUp() {
  setLogginOn(temp.file("fmlog.txt").c_str());
  setRawLogginOn(temp.file("raw.txt").c_str());
}

void LoggedTest::TearDown() {
  closeFM();
  seRawLogginOff();
  setLogginOff();
}

void LinkFixture::SetUp() {
  LoggedTest::SetUp();
  ASSERT_EQ(openFM(device.address().c_str()), 0);
}

std::vector<std::string> LinkFixture::unitHex() {
  std::vector<std::string> out;
  for (const Unit& u : device.units()) out.push_back(toHex(u.bytes));
  return out;
}

}  // namespace kasolink::testkit
