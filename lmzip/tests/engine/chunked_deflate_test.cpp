// Chunked deflate of large entries: at every alignment of the input to the chunk borders (exactly
// k chunks, one byte more or less, a short last chunk, no input), with a chunk of noise that does
// not shrink between compressible ones, the joined stream inflates with every trusted decoder,
// its CRC and size are those of the input, and it is the same byte for byte whether the calling
// thread or 1, 2 or 4 workers compress the chunks, whether the workers read their chunks at
// offsets themselves or get copies read in turn, and whatever pieces the source reads in.
#include "lmzip/engine/archive/write/chunked_deflate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include "lmzip/engine/archive/util/worker_pool.h"
#include "lmzip/engine/codec/crc32.h"
#include "lmzip/tests/support/deflate_check.h"

namespace lmzip::test {
namespace {

using engine::ChunkedDeflateResult;
using engine::ChunkedDeflateRun;
using engine::DecodeStatus;

struct ChunkedOutput {
  ChunkedDeflateResult result;
  Bytes stream;
};

// A chunked run's encoder and, unless `workers` is 0 (the calling thread compresses the chunks),
// its pool.
struct Runner {
  Runner(unsigned workers, size_t chunkSize) {
    if (workers != 0) pool.emplace(workers);
    run.pool = pool ? &*pool : nullptr;
    run.encoder = &encoder;
    run.chunkSize = chunkSize;
  }
  engine::DeflateEncoder encoder;
  std::optional<engine::WorkerPool> pool;
  ChunkedDeflateRun run;
};

// How the workers get their chunks: read at offsets by each worker, or read in turn by the calling
// thread and copied (a pipe).
enum class Reading { AtOffsets, InTurn };

ChunkedOutput compressInChunks(int level, const Bytes& input, size_t chunkSize, unsigned workers,
                               size_t readPiece = SIZE_MAX, Reading reading = Reading::AtOffsets) {
  Runner runner(workers, chunkSize);
  engine::MemorySource source(input.data(), input.size(), readPiece);
  if (reading == Reading::AtOffsets) runner.run.at = source.positional();
  ChunkedOutput out;
  engine::VectorSink sink(out.stream);
  out.result = engine::deflateInChunks(level, source, sink, runner.run);
  return out;
}

// Text, then a stretch of noise longer than a chunk (stored blocks inside the stream), then text
// that repeats the first across the chunk borders.
Bytes textNoiseText(size_t size) {
  Bytes b = corpusFile("text-man.txt", size / 3);
  const Bytes noise = randomBytes(size / 3, 5);
  b.insert(b.end(), noise.begin(), noise.end());
  const Bytes text = corpusFile("text-man.txt", size - b.size());
  b.insert(b.end(), text.begin(), text.end());
  return b;
}

TEST(ChunkedDeflateTest, EveryAlignmentJoinsIntoOneStreamWhateverCompressesTheChunks) {
  // 40000: chunks above the 32 KiB dictionary; 1000: dictionaries gathered from many chunks.
  for (const size_t chunk : {size_t{40000}, size_t{1000}}) {
    const Bytes source = textNoiseText(5 * chunk + 1);
    for (const size_t size : {size_t{0}, size_t{1}, chunk - 1, chunk, chunk + 1, 3 * chunk - 1, 3 * chunk,
                              3 * chunk + 1, 4 * chunk + chunk / 2, 5 * chunk + 1}) {
      const Bytes input(source.begin(), source.begin() + static_cast<ptrdiff_t>(size));
      for (const int level : {1, 2, 6, 9}) {
        const std::string what =
            "chunk " + std::to_string(chunk) + ", size " + std::to_string(size) + ", level " + std::to_string(level);
        const ChunkedOutput here = compressInChunks(level, input, chunk, 0);
        ASSERT_EQ(here.result.deflate.status, DecodeStatus::Ok) << what;
        EXPECT_EQ(here.result.deflate.compressedSize, here.stream.size()) << what;
        EXPECT_EQ(here.result.uncompressedSize, size) << what;
        EXPECT_EQ(here.result.crc32, engine::crc32(0, input.data(), input.size())) << what;
        for (const auto& decoder : rawDecoders()) {
          const auto back = decoder.inflate(here.stream, size);
          EXPECT_TRUE(back && *back == input) << what << ", " << decoder.name;
        }
        for (const unsigned workers : {1u, 2u, 4u}) {
          for (const Reading reading : {Reading::AtOffsets, Reading::InTurn}) {
            const std::string how = what + ", " + std::to_string(workers) + " workers" +
                                    (reading == Reading::AtOffsets ? " reading at offsets" : " given copies");
            const ChunkedOutput there = compressInChunks(level, input, chunk, workers, SIZE_MAX, reading);
            ASSERT_EQ(there.result.deflate.status, DecodeStatus::Ok) << how;
            EXPECT_TRUE(there.stream == here.stream) << how;
            EXPECT_EQ(there.result.crc32, here.result.crc32) << how;
            EXPECT_EQ(there.result.uncompressedSize, size) << how;
            EXPECT_EQ(there.result.deflate.compressedSize, there.stream.size()) << how;
          }
        }
      }
    }
  }
}

// Matches reach back into the 32 KiB before each chunk: text in chunks costs next to nothing
// more than in one stream, and noise stays within the stored blocks' overhead.
TEST(ChunkedDeflateTest, ChunksCostAlmostNothingInSize) {
  engine::DeflateEncoder encoder;
  for (const char* name : {"text-man.txt", "source-cxx.txt", "random-1m.bin"}) {
    const Bytes input = corpusFile(name, 6u << 20);
    const size_t whole = compressBytes(encoder, 6, input).bytes.size();
    const size_t chunked = compressInChunks(6, input, engine::kDeflateChunkSize, 2).stream.size();
    EXPECT_LT(static_cast<double>(chunked), whole * 1.001 + 64) << name << ": " << chunked << " vs " << whole;
  }
}

TEST(ChunkedDeflateTest, SameStreamWhateverPiecesTheSourceGives) {
  const Bytes input = textNoiseText(150000);
  const Bytes whole = compressInChunks(6, input, 40000, 0).stream;
  for (const size_t piece : {size_t{1}, size_t{777}, size_t{32768}, size_t{50000}}) {
    for (const unsigned workers : {0u, 2u}) {
      for (const Reading reading : {Reading::AtOffsets, Reading::InTurn}) {
        EXPECT_TRUE(compressInChunks(6, input, 40000, workers, piece, reading).stream == whole)
            << "pieces of " << piece << ", " << workers << " workers, reading " << static_cast<int>(reading);
      }
    }
  }
}

// A source failing in the middle and a sink refusing output end the run with the status that
// names the failing side, on the calling thread and with workers alike, however they read.
TEST(ChunkedDeflateTest, FailingSourceOrSinkEndsTheRun) {
  class FailingSource : public engine::ByteSource {
   public:
    explicit FailingSource(const Bytes& data) : data(data) {}
    ptrdiff_t read(uint8_t* buf, size_t max) override {
      if (pos >= 100000) return -1;
      const size_t n = std::min(max, data.size() - pos);
      std::memcpy(buf, data.data() + pos, n);
      pos += n;
      return static_cast<ptrdiff_t>(n);
    }

   private:
    const Bytes& data;
    size_t pos = 0;
  };
  class FailingAtOffsets : public engine::PositionalSource {
   public:
    explicit FailingAtOffsets(const Bytes& data) : data(data) {}
    ptrdiff_t readAt(uint8_t* buf, size_t max, uint64_t offset) override {
      if (offset >= 100000) return -1;
      const size_t n = std::min(max, data.size() - static_cast<size_t>(offset));
      std::memcpy(buf, data.data() + offset, n);
      return static_cast<ptrdiff_t>(n);
    }

   private:
    const Bytes& data;
  };
  const Bytes input = textNoiseText(300000);
  for (const unsigned workers : {0u, 2u}) {
    Runner runner(workers, 40000);
    FailingSource failing(input);
    Bytes out;
    engine::VectorSink sink(out);
    EXPECT_EQ(engine::deflateInChunks(6, failing, sink, runner.run).deflate.status, DecodeStatus::SourceFailed)
        << workers;
    engine::MemorySource source(input.data(), input.size());
    Bytes limited;
    engine::VectorSink small(limited, 5000);
    EXPECT_EQ(engine::deflateInChunks(6, source, small, runner.run).deflate.status, DecodeStatus::SinkStopped)
        << workers;
    if (workers == 0) continue;
    FailingAtOffsets failingAt(input);
    runner.run.at = &failingAt;
    out.clear();
    const ChunkedDeflateResult r = engine::deflateInChunks(6, failing, sink, runner.run);
    EXPECT_EQ(r.deflate.status, DecodeStatus::SourceFailed);
    EXPECT_FALSE(r.changedWhileRead);
    runner.run.at = source.positional();
    limited.clear();
    EXPECT_EQ(engine::deflateInChunks(6, source, small, runner.run).deflate.status, DecodeStatus::SinkStopped);
  }
}

// Workers reading at offsets read the 32 KiB before their chunk apart from the chunk before: if
// those bytes differ (the file changed in between), the stream would refer back to bytes it does
// not hold. Such a run stops after the chunks before and says so, wherever the changed byte lies
// in the dictionary (spread over many small chunks too).
TEST(ChunkedDeflateTest, DictionaryChangedSinceTheChunkBeforeStopsTheRun) {
  // Hands out the data, but with byte `changed` flipped when read as part of the 32 KiB before the
  // chunk at `chunkAt` (the read that starts 32 KiB before it, or at 0 for the first chunks).
  class ChangingSource : public engine::PositionalSource {
   public:
    ChangingSource(const Bytes& data, uint64_t chunkAt, uint64_t changed)
        : data(data), dictionarySize(std::min<uint64_t>(chunkAt, 32768)), changed(changed) {
      dictionaryAt = chunkAt - dictionarySize;
    }
    ptrdiff_t readAt(uint8_t* buf, size_t max, uint64_t offset) override {
      if (offset >= data.size()) return 0;
      const size_t n = std::min(max, data.size() - static_cast<size_t>(offset));
      std::memcpy(buf, data.data() + offset, n);
      // (The chunks' own reads are at most a chunk long, or start elsewhere.)
      if (offset == dictionaryAt && max == dictionarySize && changed >= offset && changed < offset + n) {
        buf[changed - offset] ^= 0x55;
      }
      return static_cast<ptrdiff_t>(n);
    }

   private:
    const Bytes& data;
    uint64_t dictionarySize;
    uint64_t dictionaryAt = 0;
    uint64_t changed;
  };
  const Bytes input = textNoiseText(200000);
  struct Case {
    size_t chunkSize;
    uint64_t chunkAt;  // the chunk whose dictionary reads differently
    uint64_t changed;
  };
  const Case cases[] = {
      {40000, 80000, 80000 - 32768},  // first byte of the dictionary
      {40000, 80000, 79999},          // last byte
      {40000, 120000, 100000},        // in the middle
      {1000, 40000, 40000 - 32768},   // a dictionary of 33 chunks: in the first, partly covered
      {1000, 40000, 20500},           // in one wholly covered
      {1000, 20000, 0},               // of a chunk whose dictionary starts with the input
  };
  for (const Case& c : cases) {
    ChangingSource changing(input, c.chunkAt, c.changed);
    Runner runner(2, c.chunkSize);
    runner.run.at = &changing;
    engine::MemorySource unused(nullptr, 0);
    Bytes out;
    engine::VectorSink sink(out);
    const ChunkedDeflateResult r = engine::deflateInChunks(6, unused, sink, runner.run);
    EXPECT_EQ(r.deflate.status, DecodeStatus::SourceFailed) << c.chunkSize << ", " << c.changed;
    EXPECT_TRUE(r.changedWhileRead) << c.chunkSize << ", " << c.changed;
    EXPECT_EQ(r.uncompressedSize, c.chunkAt) << c.chunkSize << ", " << c.changed;
  }
}

}  // namespace
}  // namespace lmzip::test
