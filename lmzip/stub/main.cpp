// lmzip.bin: the self-extractor stub. Copied in front of a zip archive (lmzip-cli sfx, the GUI),
// it lists, tests or extracts the archive appended to itself. Exit status as lmzip-cli's.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "lmzip/console/interrupt.h"
#include "lmzip/engine/archive/errors.h"
#include "lmzip/stub/self_extractor.h"
#include "lmzip/stub/stub_options.h"

namespace {

// The running executable's own file: the kernel's link, else the name it was started by.
std::string ownPath(const char* argv0) {
  std::string path(4096, '\0');
  const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
  if (n > 0 && static_cast<size_t>(n) < path.size()) return path.substr(0, static_cast<size_t>(n));
  return argv0;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace lmzip;
  const std::string program = argc > 0 ? argv[0] : "lmzip.bin";
  stub::StubOptions options;
  bool help;
  std::string error;
  if (!stub::parseStubOptions(argc, argv, options, help, error)) {
    std::fprintf(stderr, "%s: %s\n%s", program.c_str(), error.c_str(), stub::stubUsage(program).c_str());
    return 2;
  }
  if (help) {
    std::fputs(stub::stubUsage(program).c_str(), stdout);
    return 0;
  }
  console::installInterruptHandler();
  const std::string self = ownPath(program.c_str());
  try {
    stub::SelfExtractor session(self, options);
    return session.run();
  } catch (const engine::EUserCanceled& e) {
    std::fprintf(stderr, "%s: %s\n", self.c_str(), e.what());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", self.c_str(), e.what());
    return 2;
  }
}
