// lmzip-cli sfx: a self-extracting executable from an archive. Without settings the engine's
// MakeSFX (target ".EXE", no block); with a settings file or options MakeSFXWithConfig with the
// block they make.
#include <unistd.h>

#include <cstdio>

#include "lmzip/cli/cli.h"
#include "lmzip/cli/sfx_settings.h"
#include "lmzip/engine/platform/files.h"

namespace lmzip::cli {

using namespace lmzip::engine;

namespace {

// lmzip.bin in the folder of the running lmzip-cli.
std::string defaultStub() {
  std::string path(4096, '\0');
  const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
  if (n <= 0 || static_cast<size_t>(n) >= path.size()) return "lmzip.bin";
  path.resize(static_cast<size_t>(n));
  return platform::joinPath(platform::parentPath(path), "lmzip.bin");
}

}  // namespace

int Cli::sfx() {
  const std::string stub = o.stub.empty() ? defaultStub() : o.stub;
  const bool configured = !o.sfxConfig.empty() || !o.sfxSettings.empty();
  int count;
  std::string target;
  if (!configured) {
    target = TLMZip::SFXTargetName(o.archive, false);
    count = zip.MakeSFX(stub);
  } else {
    TSFXConfig config;
    std::string error;
    if (!o.sfxConfig.empty() && !readSfxConfigFile(o.sfxConfig, config, error)) {
      std::fprintf(stderr, "lmzip-cli: %s\n", error.c_str());
      return 2;
    }
    for (const auto& [name, value] : o.sfxSettings) {
      if (!applySfxSetting(config, name, value, error)) {
        std::fprintf(stderr, "lmzip-cli: %s\n", error.c_str());
        return 2;
      }
    }
    const std::vector<uint8_t> block = EncodeSFXConfig(config);
    target = TLMZip::SFXTargetName(o.archive, true);
    count = zip.MakeSFXWithConfig(stub, o.archive, block.size(), block.data());
  }
  std::printf("Self extracting archive created at: %s (%d entries)\n", target.c_str(), count);
  return 0;
}

}  // namespace lmzip::cli
