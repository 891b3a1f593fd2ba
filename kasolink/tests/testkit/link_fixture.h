// LinkFixture: a test with a private temporary directory for the two logs, a ScriptedDevice and
// a TCP link to it opened through the library's public exports (as a host would).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "testkit/scripted_device.h"

namespace kasolink::testkit {

// A private directory made with mkdtemp, removed with its files at destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return dir; }
  std::string file(const std::string& name) const { return dir + "/" + name; }

 private:
  std::string dir;
};

// The whole content of a file ("" when it does not exist).
std::string readFile(const std::string& path);
// The whole content of a text file (the logs), read in text mode: on Windows, where the logs'
// lines end in CR LF on disk, each CR LF reads as LF ("" when it does not exist).
std::string readTextFile(const std::string& path);
// The lines of a text file, without their line breaks.
std::vector<std::string> readLines(const std::string& path);

// A test whose two logs go into its own temporary directory; whatever link it opens, it leaves
// the library closed and both logs off for the next test.
class LoggedTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::string callLog() const { return readTextFile(temp.file("fmlog.txt")); }
  std::vector<std::string> callLogLines() const { return readLines(temp.file("fmlog.txt")); }
  std::string rawLog() const { return readTextFile(temp.file("raw.txt")); }
  std::vector<std::string> rawLogLines() const { return readLines(temp.file("raw.txt")); }

  TempDir temp;
};

// The logs as above and the link opened to a scripted device.
class LinkFixture : public LoggedTest {
 protected:
  void SetUp() override;

  // The units the device received, as hex text, one per unit.
  std::vector<std::string> unitHex();

  ScriptedDevice device;
};

}  // namespace kasolink::testkit
