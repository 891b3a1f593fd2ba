// Chunked deflate of a large entry (see chunked_deflate.h). Every chunk of input ends its stream
// on a byte boundary without the final bit; an empty chunk behind the last carries it, so that no
// chunk needs to know whether input follows. With workers, this thread reads the chunks in turn,
// each with a copy of the 32 KiB before it in front, posts them and writes their streams in order;
// at most a few chunks are between reading and writing, so memory stays bounded whatever the
// entry's size. Without, the encoder reads each chunk straight from the source, as it reads a
// whole entry. Either way the encoder is handed the same pieces and so writes the same stream.
#include "lmzip/engine/archive/write/chunked_deflate.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "lmzip/engine/archive/util/worker_pool.h"
#include "lmzip/engine/codec/crc32.h"

namespace lmzip::engine {

namespace {

constexpr size_t kDictionarySize = 32768;
constexpr auto kWaitCheckEvery = std::chrono::milliseconds(50);
// Chunks between reading and writing, at most: two per worker keep every worker busy while this
// thread writes; the cap bounds memory for large thread counts.
constexpr size_t kMostChunksInFlight = 32;

// The last 32 KiB of the input so far, given the dictionary before `size` more bytes at `data`.
void extendDictionary(std::vector<uint8_t>& dictionary, const uint8_t* data, size_t size) {
  if (size >= kDictionarySize) {
    dictionary.assign(data + size - kDictionarySize, data + size);
    return;
  }
  const size_t keep = std::min(dictionary.size(), kDictionarySize - size);
  dictionary.erase(dictionary.begin(), dictionary.end() - static_cast<ptrdiff_t>(keep));
  dictionary.insert(dictionary.end(), data, data + size);
}

// Reads up to `size` bytes (fewer only at the end of the input); -1 on a failure.
ptrdiff_t readFully(ByteSource& in, uint8_t* to, size_t size) {
  size_t got = 0;
  while (got < size) {
    const ptrdiff_t n = in.read(to + got, size - got);
    if (n < 0) return -1;
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  return static_cast<ptrdiff_t>(got);
}

// One chunk's input, compressed on a worker, and its stream. The buffers are reused for chunk
// after chunk: fresh memory would cost a page fault per 4 KiB in each.
struct Chunk {
  explicit Chunk(size_t chunkSize) : bytes(new uint8_t[kDictionarySize + chunkSize]) {}
  std::unique_ptr<uint8_t[]> bytes;  // the dictionary, then the chunk's own input
  size_t dictionarySize = 0;
  size_t inputSize = 0;
  // Filled by the worker; `done` is guarded by the run's mutex. The worker touches nothing of the
  // chunk after setting it.
  std::vector<uint8_t> stream;
  uint32_t crc = 0;
  DeflateResult result;
  bool done = false;

  const uint8_t* input() const { return bytes.get() + dictionarySize; }
};

// A chunk's input for the encoder: in the pieces the encoder asks for (all of each unless the input
// ends), with their CRC taken while they are in the first-level cache, and the dictionary of the
// next chunk kept up to date. Over `in` directly, or over a chunk read before.
class ChunkSource : public ByteSource {
 public:
  ChunkSource(ByteSource& in, size_t chunkSize, std::vector<uint8_t>* dictionary)
      : in(in), left(chunkSize), dictionary(dictionary) {}
  // Reads the chunk's first byte ahead: false at the end of the input, where no chunk begins
  // (or on a failure of `in`: failed()).
  bool begin() {
    const ptrdiff_t n = in.read(&firstByte, 1);
    failure = n < 0;
    haveFirst = n > 0;
    return haveFirst;
  }
  bool failed() const { return failure; }
  ptrdiff_t read(uint8_t* buf, size_t max) override {
    const size_t want = std::min(max, left);
    if (want == 0) return 0;
    size_t got = 0;
    if (haveFirst) {
      buf[0] = firstByte;
      haveFirst = false;
      got = 1;
    }
    const ptrdiff_t n = readFully(in, buf + got, want - got);
    if (n < 0) {
      failure = true;
      return -1;
    }
    got += static_cast<size_t>(n);
    crc = crc32(crc, buf, got);
    if (dictionary) extendDictionary(*dictionary, buf, got);
    left -= got;
    size += got;
    return static_cast<ptrdiff_t>(got);
  }
  uint32_t crc = 0;
  uint64_t size = 0;

 private:
  ByteSource& in;
  size_t left;
  std::vector<uint8_t>* dictionary;
  uint8_t firstByte = 0;
  bool haveFirst = false;
  bool failure = false;
};

// What the workers' jobs share with this thread; theirs too, so that it outlives an early return.
struct Handoff {
  std::mutex mutex;
  std::condition_variable finished;
  bool abandoned = false;  // this thread left: jobs not started yet do nothing
};

DeflateEncoder& workerEncoder() {
  thread_local std::unique_ptr<DeflateEncoder> encoder;
  if (!encoder) encoder = std::make_unique<DeflateEncoder>();
  return *encoder;
}

// The joined stream so far.
class Joined {
 public:
  Joined(int level, ByteSink& out) : out(out) { total.deflate.flagBits = deflateFlagBits(level); }
  // Adds a chunk that was written to `out` already.
  void add(const DeflateResult& r, uint32_t crc, uint64_t size) {
    if (total.uncompressedSize == 0 && size != 0) total.deflate.internalAttributes = r.internalAttributes;
    total.crc32 = crc32Combine(total.crc32, crc, size);
    total.uncompressedSize += size;
    total.deflate.compressedSize += r.compressedSize;
    if (r.status != DecodeStatus::Ok) total.deflate.status = r.status;
  }
  // Writes a worker's chunk to `out` and adds it; false when the run must stop.
  bool write(const Chunk& chunk) {
    if (chunk.result.status == DecodeStatus::Ok && !chunk.stream.empty() &&
        !out.write(chunk.stream.data(), chunk.stream.size())) {
      total.deflate.status = DecodeStatus::SinkStopped;
      return false;
    }
    add(chunk.result, chunk.crc, chunk.inputSize);
    return ok();
  }
  bool ok() const { return total.deflate.status == DecodeStatus::Ok; }
  // The empty chunk with the final block, from this thread's encoder.
  ChunkedDeflateResult finish(int level, DeflateEncoder& encoder) {
    if (ok()) {
      MemorySource nothing(nullptr, 0);
      add(encoder.deflate(level, nothing, out, DeflateChunk{}), 0, 0);
    }
    return total;
  }
  ChunkedDeflateResult total;

 private:
  ByteSink& out;
};

// Without workers: each chunk straight from `in` through `encoder` to `out`.
ChunkedDeflateResult deflateHere(int level, ByteSource& in, ByteSink& out, const ChunkedDeflateRun& run) {
  Joined joined(level, out);
  std::vector<uint8_t> dictionary;
  std::vector<uint8_t> next;
  for (;;) {
    next = dictionary;
    ChunkSource source(in, run.chunkSize, &next);
    if (!source.begin()) {
      if (source.failed()) joined.total.deflate.status = DecodeStatus::SourceFailed;
      break;
    }
    const DeflateResult r =
        run.encoder->deflate(level, source, out, DeflateChunk{dictionary.data(), dictionary.size(), false});
    joined.add(r, source.crc, source.size);
    if (!joined.ok() || source.size < run.chunkSize) break;
    dictionary.swap(next);
  }
  return joined.finish(level, *run.encoder);
}

// With workers: this thread reads the chunks and writes their streams in order.
ChunkedDeflateResult deflateOnWorkers(int level, ByteSource& in, ByteSink& out, const ChunkedDeflateRun& run) {
  Joined joined(level, out);
  auto handoff = std::make_shared<Handoff>();
  // On every way out: chunks not started yet are skipped by their workers.
  struct Abandon {
    Handoff& h;
    ~Abandon() {
      std::lock_guard<std::mutex> lock(h.mutex);
      h.abandoned = true;
    }
  } abandon{*handoff};
  std::deque<std::shared_ptr<Chunk>> inFlight;
  std::vector<std::shared_ptr<Chunk>> spare;  // written chunks, for their buffers
  const size_t mostInFlight = std::min<size_t>(2 * run.pool->threads() + 1, kMostChunksInFlight);

  auto post = [&](std::shared_ptr<Chunk> chunk) {
    run.pool->post([handoff, chunk, level] {
      {
        std::lock_guard<std::mutex> lock(handoff->mutex);
        if (handoff->abandoned) return;
      }
      // Room for the stream's worst case, stored blocks: no growth while it is written.
      chunk->stream.clear();
      chunk->stream.reserve(chunk->inputSize + chunk->inputSize / 64 + 64);
      MemorySource input(chunk->input(), chunk->inputSize);
      ChunkSource source(input, chunk->inputSize, nullptr);
      VectorSink sink(chunk->stream);
      const DeflateChunk place{chunk->bytes.get(), chunk->dictionarySize, false};
      chunk->result = workerEncoder().deflate(level, source, sink, place);
      chunk->crc = source.crc;
      std::lock_guard<std::mutex> lock(handoff->mutex);
      chunk->done = true;
      handoff->finished.notify_one();
    });
    inFlight.push_back(std::move(chunk));
  };
  // Waits for the oldest chunk and writes it; false when the run must stop.
  auto writeOldest = [&] {
    std::shared_ptr<Chunk> chunk = std::move(inFlight.front());
    inFlight.pop_front();
    std::unique_lock<std::mutex> lock(handoff->mutex);
    while (!chunk->done) {
      if (handoff->finished.wait_for(lock, kWaitCheckEvery) == std::cv_status::timeout && run.whileWaiting) {
        lock.unlock();
        try {
          run.whileWaiting();
        } catch (...) {
          joined.total.error = std::current_exception();
          joined.total.deflate.status = DecodeStatus::SourceFailed;
          return false;
        }
        lock.lock();
      }
    }
    lock.unlock();
    if (!joined.write(*chunk)) return false;
    spare.push_back(std::move(chunk));
    return true;
  };

  std::vector<uint8_t> dictionary;
  for (bool endReached = false; !endReached;) {
    std::shared_ptr<Chunk> chunk;
    if (spare.empty()) {
      chunk = std::make_shared<Chunk>(run.chunkSize);
    } else {
      chunk = std::move(spare.back());
      spare.pop_back();
      chunk->done = false;
    }
    chunk->dictionarySize = dictionary.size();
    if (!dictionary.empty()) std::memcpy(chunk->bytes.get(), dictionary.data(), dictionary.size());
    const ptrdiff_t n = readFully(in, chunk->bytes.get() + chunk->dictionarySize, run.chunkSize);
    if (n < 0) {
      joined.total.deflate.status = DecodeStatus::SourceFailed;
      return joined.total;
    }
    chunk->inputSize = static_cast<size_t>(n);
    endReached = chunk->inputSize < run.chunkSize;
    if (chunk->inputSize != 0) {
      extendDictionary(dictionary, chunk->input(), chunk->inputSize);
      post(std::move(chunk));
    }
    while (inFlight.size() >= mostInFlight || (endReached && !inFlight.empty())) {
      if (!writeOldest()) return joined.total;
    }
  }
  return joined.finish(level, *run.encoder);
}

}  // namespace

ChunkedDeflateResult deflateInChunks(int level, ByteSource& in, ByteSink& out, const ChunkedDeflateRun& run) {
  return run.pool ? deflateOnWorkers(level, in, out, run) : deflateHere(level, in, out, run);
}

}  // namespace lmzip::engine
