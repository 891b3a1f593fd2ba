// Runs a libFuzzer target without libFuzzer: every seed of a folder, then a fixed number of
// deterministic mutations of them (byte flips, cuts, insertions, splices). Built into the normal
// and sanitizer test builds so that CI runs each fuzz target a short while on every change.
// Usage: fuzz_replay_<target> SEED_DIR [MUTATIONS]
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s SEED_DIR [MUTATIONS]\n", argv[0]);
    return 2;
  }
  const long mutations = argc > 2 ? std::atol(argv[2]) : 1000;
  std::vector<std::filesystem::path> paths;
  for (const auto& e : std::filesystem::directory_iterator(argv[1])) {
    if (e.is_regular_file() && e.path().extension() != ".md") paths.push_back(e.path());
  }
  std::sort(paths.begin(), paths.end());
  std::vector<std::vector<uint8_t>> seeds;
  for (const auto& p : paths) {
    std::ifstream f(p, std::ios::binary);
    seeds.emplace_back((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(seeds.back().data(), seeds.back().size());
  }
  if (seeds.empty()) {
    std::fprintf(stderr, "no seeds in %s\n", argv[1]);
    return 2;
  }
  std::mt19937 rng(12345);
  for (long i = 0; i < mutations; ++i) {
    std::vector<uint8_t> input = seeds[rng() % seeds.size()];
    const int edits = 1 + static_cast<int>(rng() % 8);
    for (int k = 0; k < edits && !input.empty(); ++k) {
      const size_t at = rng() % input.size();
      switch (rng() % 4) {
        case 0:
          input[at] ^= static_cast<uint8_t>(1 + rng() % 255);
          break;
        case 1:
          input.resize(at);
          break;
        case 2:
          input.insert(input.begin() + static_cast<ptrdiff_t>(at), static_cast<uint8_t>(rng()));
          break;
        default: {  // copy a run of bytes from elsewhere in the input
          const size_t from = rng() % input.size();
          const size_t n = std::min<size_t>({rng() % 64, input.size() - from, input.size() - at});
          std::copy_n(input.begin() + static_cast<ptrdiff_t>(from), n, input.begin() + static_cast<ptrdiff_t>(at));
        }
      }
    }
    LLVMFuzzerTestOneInput(input.data(), input.size());
  }
  std::printf("%zu seeds and %ld mutations ran clean\n", seeds.size(), mutations);
  return 0;
}
