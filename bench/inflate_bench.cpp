// Inflate throughput of the lmzip engine against zlib and libdeflate on the benchmark corpus, each
// file compressed by zlib at levels 6 and 9. Prints MB/s per decoder and the engine's ratios.
// Usage: bench_inflate CORPUS_DIR [repetitions]
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "lmzip/engine/codec/inflate.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes readAll(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

Bytes deflateRaw(const Bytes& data, int level) {
  z_stream zs{};
  // The negative window size makes zlib write raw deflate with a 32 KB window and no header or
  // checksum. The decoders are all fed this form, so zlibInflate passes the same -15.
  deflateInit2(&zs, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  Bytes out(deflateBound(&zs, data.size()));
  zs.next_in = const_cast<uint8_t*>(data.data());
  zs.avail_in = static_cast<uInt>(data.size());
  zs.next_out = out.data();
  zs.avail_out = static_cast<uInt>(out.size());
  // One call is enough: the buffer has the size deflateBound gave for these settings, so Z_FINISH
  // can complete the stream. total_out then trims the unused tail.
  deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

// Needs `out` already sized to the decompressed length, since it never grows. Setting up and
// freeing the stream state happens inside the call and so counts in zlib's time, while main reuses
// one libdeflate decompressor and one Inflater for all runs.
bool zlibInflate(const Bytes& in, Bytes& out) {
  z_stream zs{};
  inflateInit2(&zs, -15);
  zs.next_in = const_cast<uint8_t*>(in.data());
  zs.avail_in = static_cast<uInt>(in.size());
  zs.next_out = out.data();
  zs.avail_out = static_cast<uInt>(out.size());
  int rc = inflate(&zs, Z_FINISH);
  inflateEnd(&zs);
  // Z_STREAM_END means the final block was decoded to its end; truncated input or too small a
  // buffer gives another code.
  return rc == Z_STREAM_END;
}

// Output into a preallocated buffer, so that no decoder pays for growing a vector.
class FixedSink : public lmzip::engine::ByteSink {
 public:
  explicit FixedSink(Bytes& buf) : buf(buf) {}
  bool write(const uint8_t* data, size_t size) override {
    // pos never exceeds the buffer size, so the subtraction cannot wrap. With 100 bytes and pos at
    // 90, a write of 11 is refused whole and pos stays 90.
    if (size > buf.size() - pos) return false;
    std::copy(data, data + size, buf.begin() + static_cast<ptrdiff_t>(pos));
    pos += size;
    return true;
  }
  size_t pos = 0;

 private:
  Bytes& buf;
};

// CPU time of this thread: the machine is shared, and time spent waiting for a core would blur
// the comparison.
double threadSeconds() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Keeps the fastest run, as interference can only add time. A failed decode ends the program, so
// no figure comes from a broken run.
double bestSeconds(int reps, const std::function<bool()>& run) {
  double best = 1e9;
  for (int i = 0; i < reps; ++i) {
    const double t0 = threadSeconds();
    if (!run()) {
      std::fprintf(stderr, "decode failed\n");
      std::exit(1);
    }
    best = std::min(best, threadSeconds() - t0);
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s CORPUS_DIR [repetitions]\n", argv[0]);
    return 2;
  }
  const int reps = argc > 2 ? std::atoi(argv[2]) : 5;
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(argv[1])) {
    if (e.is_regular_file() && (e.path().extension() == ".txt" || e.path().extension() == ".bin"))
      files.push_back(e.path());
  }
  // Directory iteration has no fixed order; sorting keeps the rows comparable between runs.
  std::sort(files.begin(), files.end());
  libdeflate_decompressor* ld = libdeflate_alloc_decompressor();
  lmzip::engine::Inflater lm;
  std::printf("%-24s %5s %9s %9s %9s %9s %9s\n", "file", "level", "lmzip", "zlib", "libdefl", "lm/zlib", "lm/libd");
  double totLm = 0, totZ = 0, totLd = 0, totBytes = 0;
  for (int level : {6, 9}) {
    for (const auto& f : files) {
      const Bytes data = readAll(f);
      const Bytes packed = deflateRaw(data, level);
      Bytes out(data.size());
      const double tz = bestSeconds(reps, [&] { return zlibInflate(packed, out); });
      const double tl = bestSeconds(reps, [&] {
        size_t actual = 0;
        return libdeflate_deflate_decompress(ld, packed.data(), packed.size(), out.data(), out.size(), &actual) ==
               LIBDEFLATE_SUCCESS;
      });
      // Source and sink are rebuilt for each repetition so that reading and pos start from zero
      // again.
      const double tm = bestSeconds(reps, [&] {
        lmzip::engine::MemorySource src(packed.data(), packed.size());
        FixedSink sink(out);
        return lm.run(src, sink) == lmzip::engine::DecodeStatus::Ok && sink.pos == data.size();
      });
      // All three decoders share `out`, so this checks lmzip only because it ran last. Its size
      // check has already shown that it overwrote the whole buffer.
      if (out != data) {
        std::fprintf(stderr, "lmzip output differs for %s\n", f.filename().c_str());
        return 1;
      }
      // Speed-up is the other decoder's time over lmzip's: 0.010 s against 0.004 s prints 2.50x,
      // and above 1 means lmzip is faster.
      const double mb = double(data.size()) / 1e6;
      std::printf("%-24s %5d %9.0f %9.0f %9.0f %8.2fx %8.2fx\n", f.filename().c_str(), level, mb / tm, mb / tz, mb / tl,
                  tz / tm, tl / tm);
      totLm += tm;
      totZ += tz;
      totLd += tl;
      totBytes += mb;
    }
  }
  // Total megabytes over total time, not a mean of the rows: 10 MB in 0.01 s and 10 MB in 0.04 s
  // give 400 MB/s, not 625.
  std::printf("%-24s %5s %9.0f %9.0f %9.0f %8.2fx %8.2fx\n", "ALL (MB/s)", "6+9", totBytes / totLm, totBytes / totZ,
              totBytes / totLd, totZ / totLm, totLd / totLm);
  std::printf("lmzip inflate is %.2fx zlib's speed and %.2fx libdeflate's\n", totZ / totLm, totLd / totLm);
  libdeflate_free_decompressor(ld);
  return 0;
}
