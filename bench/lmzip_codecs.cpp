// Codec benchmark of the zip engine: deflate speed and size per corpus file and level, CRC-32
// speed, each against zlib and libdeflate in the same run, printed as ratios (engine / rival;
// above 1 means the engine is faster, or its output larger for the size columns).
//
//   bench_lmzip_codecs [--corpus DIR] [--repeat N] [--levels 1,4,6,9] [--only crc|deflate|inflate]
//                      [--inflate-memlevel N] [--engine-only] [FILE...]
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "lmzip/engine/codec/crc32.h"
#include "lmzip/engine/codec/deflate_encoder.h"
#include "lmzip/engine/codec/inflate.h"
#include "lmzip/engine/io/byte_io.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct Options {
  std::string corpus = LMZIP_CORPUS_DIR;
  int repeat = 3;
  std::vector<int> levels = {1, 4, 6, 9};
  std::vector<std::string> files;
  bool engineOnly = false;  // for profiling: skip the rivals and the other codecs
  std::string only;         // one of crc, deflate, inflate; empty for all three
  // zlib's memory level for the streams that inflate decodes: 8 (zlib's default) ends a block every
  // 16K symbols, 1 every 128, where block headers and table building weigh most.
  int inflateMemLevel = 8;
  bool runs(const char* part) const { return only.empty() || only == part; }
};

Bytes readFile(const std::filesystem::path& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) throw std::runtime_error("cannot read " + path.string());
  return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Processor time of this thread, in seconds: on a machine shared with other work it moves far
// less than the wall clock.
double threadSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Runs the contenders in turn, `repeat` rounds, and returns each one's best time in seconds.
// Taking turns spreads any disturbance evenly over the contenders.
std::vector<double> bestTimes(int repeat, const std::vector<std::function<void()>>& contenders) {
  std::vector<double> best(contenders.size(), 1e30);
  for (int round = 0; round < repeat; ++round) {
    for (size_t i = 0; i < contenders.size(); ++i) {
      double t0 = threadSeconds();
      contenders[i]();
      best[i] = std::min(best[i], threadSeconds() - t0);
    }
  }
  return best;
}

// A writer that only counts, like the archive writer's output minus the disk.
class CountingWriter final : public lmzip::engine::ByteSink {
 public:
  bool write(const uint8_t*, size_t size) override {
    count += size;
    return true;
  }
  size_t count = 0;
};

size_t engineDeflate(lmzip::engine::DeflateEncoder& encoder, int level, const Bytes& in) {
  lmzip::engine::MemorySource reader(in.data(), in.size());
  CountingWriter writer;
  encoder.deflate(level, reader, writer);
  return writer.count;
}

size_t zlibDeflate(int level, const Bytes& in, Bytes& out, int memLevel = 8) {
  z_stream z{};
  if (deflateInit2(&z, level, Z_DEFLATED, -15, memLevel, Z_DEFAULT_STRATEGY) != Z_OK) throw std::runtime_error("zlib");
  out.resize(deflateBound(&z, in.size()));
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = static_cast<uInt>(in.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  if (deflate(&z, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("zlib deflate");
  size_t n = z.total_out;
  deflateEnd(&z);
  return n;
}

size_t libdeflateDeflate(int level, const Bytes& in, Bytes& out) {
  libdeflate_compressor* c = libdeflate_alloc_compressor(level);
  out.resize(libdeflate_deflate_compress_bound(c, in.size()));
  size_t n = libdeflate_deflate_compress(c, in.data(), in.size(), out.data(), out.size());
  libdeflate_free_compressor(c);
  return n;
}

double mbps(size_t bytes, double seconds) { return static_cast<double>(bytes) / seconds / 1e6; }

void benchDeflate(const Options& opt, const std::vector<std::pair<std::string, Bytes>>& files) {
  std::printf("\nDeflate: speed in MB/s of input (thread CPU time), size in bytes; ratios are engine / rival\n");
  std::printf("%-22s %2s %8s %8s %8s %7s %7s %10s %8s %8s\n", "file", "lv", "engine", "zlib", "libdefl", "spd/zl",
              "spd/ld", "engine B", "size/zl", "size/ld");
  lmzip::engine::DeflateEncoder encoder;
  Bytes scratch;
  for (int level : opt.levels) {
    double sumEngine = 0, sumZlib = 0, sumLd = 0;
    size_t totalIn = 0, sizeEngine = 0, sizeZlib = 0, sizeLd = 0;
    for (const auto& [name, data] : files) {
      size_t e = 0, z = 0, l = 0;
      auto engineRun = [&] { e = engineDeflate(encoder, level, data); };
      if (opt.engineOnly) {
        double te = bestTimes(opt.repeat, {engineRun})[0];
        std::printf("%-22s %2d %8.1f %10zu\n", name.c_str(), level, mbps(data.size(), te), e);
        continue;
      }
      auto times = bestTimes(opt.repeat, {engineRun, [&] { z = zlibDeflate(level, data, scratch); },
                                          [&] { l = libdeflateDeflate(level, data, scratch); }});
      double te = times[0], tz = times[1], tl = times[2];
      std::printf("%-22s %2d %8.1f %8.1f %8.1f %7.2f %7.2f %10zu %8.4f %8.4f\n", name.c_str(), level,
                  mbps(data.size(), te), mbps(data.size(), tz), mbps(data.size(), tl), tz / te, tl / te, e,
                  static_cast<double>(e) / static_cast<double>(z), static_cast<double>(e) / static_cast<double>(l));
      sumEngine += te;
      sumZlib += tz;
      sumLd += tl;
      totalIn += data.size();
      sizeEngine += e;
      sizeZlib += z;
      sizeLd += l;
    }
    if (opt.engineOnly) continue;
    std::printf("%-22s %2d %8.1f %8.1f %8.1f %7.2f %7.2f %10zu %8.4f %8.4f\n", "ALL", level, mbps(totalIn, sumEngine),
                mbps(totalIn, sumZlib), mbps(totalIn, sumLd), sumZlib / sumEngine, sumLd / sumEngine, sizeEngine,
                static_cast<double>(sizeEngine) / static_cast<double>(sizeZlib),
                static_cast<double>(sizeEngine) / static_cast<double>(sizeLd));
  }
}

void benchInflate(const Options& opt, const std::vector<std::pair<std::string, Bytes>>& files) {
  std::printf("\nInflate: speed in MB/s of output (zlib level 6 streams, memory level %d)\n", opt.inflateMemLevel);
  std::printf("%-22s %8s %8s %8s %7s %7s\n", "file", "engine", "zlib", "libdefl", "spd/zl", "spd/ld");
  libdeflate_decompressor* d = libdeflate_alloc_decompressor();
  for (const auto& [name, data] : files) {
    Bytes stream;
    stream.resize(zlibDeflate(6, data, stream, opt.inflateMemLevel));
    Bytes out(data.size());
    auto zlibRun = [&] {
      z_stream z{};
      inflateInit2(&z, -15);
      z.next_in = stream.data();
      z.avail_in = static_cast<uInt>(stream.size());
      z.next_out = out.data();
      z.avail_out = static_cast<uInt>(out.size());
      if (inflate(&z, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("zlib inflate");
      inflateEnd(&z);
    };
    auto libdeflateRun = [&] {
      if (libdeflate_deflate_decompress(d, stream.data(), stream.size(), out.data(), out.size(), nullptr) !=
          LIBDEFLATE_SUCCESS) {
        throw std::runtime_error("libdeflate inflate");
      }
    };
    // Every decoder writes into the same preallocated buffer: the engine's whole-buffer end (the
    // reader streams through the same loops; bench_inflate times that end).
    auto engineRun = [&] {
      size_t written = 0;
      if (lmzip::engine::inflateInto(stream.data(), stream.size(), out.data(), out.size(), written) !=
              lmzip::engine::DecodeStatus::Ok ||
          written != data.size()) {
        throw std::runtime_error("engine inflate");
      }
    };
    if (opt.engineOnly) {
      double te = bestTimes(opt.repeat, {engineRun})[0];
      std::printf("%-22s %8.1f\n", name.c_str(), mbps(data.size(), te));
      continue;
    }
    auto times = bestTimes(opt.repeat, {engineRun, zlibRun, libdeflateRun});
    double te = times[0], tz = times[1], tl = times[2];
    std::printf("%-22s %8.1f %8.1f %8.1f %7.2f %7.2f\n", name.c_str(), mbps(data.size(), te), mbps(data.size(), tz),
                mbps(data.size(), tl), tz / te, tl / te);
  }
  libdeflate_free_decompressor(d);
}

void benchCrc(const Options& opt, const std::vector<std::pair<std::string, Bytes>>& files) {
  std::printf("\nCRC-32: GB/s over the corpus files, and over 1 KB pieces of them\n");
  std::printf("%-12s %8s %8s %8s %7s %7s\n", "input", "engine", "zlib", "libdefl", "spd/zl", "spd/ld");
  size_t total = 0;
  for (const auto& f : files) total += f.second.size();
  for (size_t piece : {size_t{0}, size_t{1024}}) {
    // Each contender folds its CRCs into its own sink, so that the three can be compared after.
    uint32_t sinks[3] = {0, 0, 0};
    auto over = [&](int who, auto crcFn) {
      return [&, who, crcFn] {
        for (const auto& f : files) {
          const Bytes& b = f.second;
          size_t step = piece == 0 ? b.size() : piece;
          uint32_t c = 0;
          for (size_t off = 0; off < b.size(); off += step)
            c = crcFn(c, b.data() + off, std::min(step, b.size() - off));
          sinks[who] ^= c;
        }
      };
    };
    auto times = bestTimes(
        opt.repeat * 3, {over(0, [](uint32_t c, const uint8_t* p, size_t n) { return lmzip::engine::crc32(c, p, n); }),
                         over(1, [](uint32_t c, const uint8_t* p,
                                    size_t n) { return static_cast<uint32_t>(::crc32(c, p, static_cast<uInt>(n))); }),
                         over(2, [](uint32_t c, const uint8_t* p, size_t n) { return libdeflate_crc32(c, p, n); })});
    double te = times[0], tz = times[1], tl = times[2];
    uint32_t ce = sinks[0], cz = sinks[1], cl = sinks[2];
    if (ce != cz || ce != cl) std::printf("CRC MISMATCH: engine %08x zlib %08x libdeflate %08x\n", ce, cz, cl);
    std::printf("%-12s %8.2f %8.2f %8.2f %7.2f %7.2f\n", piece == 0 ? "whole files" : "1 KB pieces",
                static_cast<double>(total) / te / 1e9, static_cast<double>(total) / tz / 1e9,
                static_cast<double>(total) / tl / 1e9, tz / te, tl / te);
  }
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--corpus" && i + 1 < argc) {
      opt.corpus = argv[++i];
    } else if (a == "--repeat" && i + 1 < argc) {
      opt.repeat = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--levels" && i + 1 < argc) {
      opt.levels.clear();
      for (char* p = argv[++i]; *p != 0; ++p) {
        if (*p >= '1' && *p <= '9') opt.levels.push_back(*p - '0');
      }
    } else if (a == "--only" && i + 1 < argc) {
      opt.only = argv[++i];
    } else if (a == "--inflate-memlevel" && i + 1 < argc) {
      opt.inflateMemLevel = std::clamp(std::atoi(argv[++i]), 1, 9);
    } else if (a == "--engine-only") {
      opt.engineOnly = true;
    } else if (a == "--help" || a == "-h") {
      std::printf(
          "usage: %s [--corpus DIR] [--repeat N] [--levels 1,4,6,9] [--only crc|deflate|inflate] "
          "[--inflate-memlevel 1-9] [--engine-only] [FILE...]\n",
          argv[0]);
      return 0;
    } else {
      opt.files.push_back(a);
    }
  }
  std::vector<std::pair<std::string, Bytes>> files;
  try {
    if (opt.files.empty()) {
      for (const auto& e : std::filesystem::directory_iterator(opt.corpus)) {
        auto ext = e.path().extension();
        if (e.is_regular_file() && (ext == ".txt" || ext == ".bin")) opt.files.push_back(e.path().string());
      }
      std::sort(opt.files.begin(), opt.files.end());
    }
    for (const auto& f : opt.files) files.emplace_back(std::filesystem::path(f).filename().string(), readFile(f));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_lmzip_codecs: %s\n", e.what());
    return 2;
  }
  std::printf("bench_lmzip_codecs: %zu files, best of %d runs; zlib %s, libdeflate %s\n", files.size(), opt.repeat,
              zlibVersion(), LIBDEFLATE_VERSION_STRING);
  if (!opt.engineOnly && opt.runs("crc")) benchCrc(opt, files);
  if (opt.runs("deflate")) benchDeflate(opt, files);
  if (opt.runs("inflate")) benchInflate(opt, files);
  return 0;
}
