// Chunked deflate of a large entry (see chunked_deflate.h). Every chunk of input ends its stream
// on a byte boundary without the final bit; an empty chunk behind the last carries it, so that no
// chunk needs to know whether input follows. Three ways to the same stream:
// - without workers, the encoder reads each chunk straight from the source, as it reads a whole
//   entry;
// - with workers and a source read at offsets (a regular file), each worker reads its own chunk
//   and the 32 KiB before it straight into its encoder's window, and this thread only writes the
//   streams in order;
// - with workers and a source read in turn (a pipe), this thread reads the chunks, each with a
//   copy of the 32 KiB before it in front, and the workers compress those copies.
// At most a few chunks are between posting and writing, so memory stays bounded whatever the
// entry's size. Every way hands the encoder the same pieces, so it writes the same stream.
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
// Chunks between posting and writing, at most: two per worker keep every worker busy while this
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

// The same at `offset` of a source read at offsets.
ptrdiff_t readFullyAt(PositionalSource& in, uint8_t* to, size_t size, uint64_t offset) {
  size_t got = 0;
  while (got < size) {
    const ptrdiff_t n = in.readAt(to + got, size - got, offset + got);
    if (n < 0) return -1;
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  return static_cast<ptrdiff_t>(got);
}

// One chunk, compressed on a worker, and its stream. The buffers are reused for chunk after
// chunk: fresh memory would cost a page fault per 4 KiB in each.
struct Chunk {
  // Read by this thread (a source read in turn): the dictionary, then the chunk's own input.
  std::unique_ptr<uint8_t[]> bytes;
  size_t dictionarySize = 0;
  // Read by the worker (a source read at offsets): where the chunk begins, and the CRC-32 of the
  // dictionary it read and of its input up to the cut (see DictionaryCheck).
  uint64_t offset = 0;
  uint32_t dictionaryCrc = 0;
  uint32_t crcToCut = 0;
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
// next chunk kept up to date from the last 32 KiB of a whole chunk (a short one is the last: no
// chunk follows it). Over `in` directly, or over a chunk read before.
class ChunkSource : public ByteSource {
 public:
  ChunkSource(ByteSource& in, size_t chunkSize, std::vector<uint8_t>* dictionary)
      : in(in),
        left(chunkSize),
        dictionaryFrom(chunkSize > kDictionarySize ? chunkSize - kDictionarySize : 0),
        dictionary(dictionary) {}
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
    if (dictionary && size + got > dictionaryFrom) {
      const size_t before = size < dictionaryFrom ? dictionaryFrom - size : 0;
      extendDictionary(*dictionary, buf + before, got - before);
    }
    left -= got;
    size += got;
    return static_cast<ptrdiff_t>(got);
  }
  uint32_t crc = 0;
  uint64_t size = 0;

 private:
  ByteSource& in;
  size_t left;
  size_t dictionaryFrom;  // the offset in the chunk of the next chunk's dictionary if it is whole
  std::vector<uint8_t>* dictionary;
  uint8_t firstByte = 0;
  bool haveFirst = false;
  bool failure = false;
};

// Each chunk's dictionary, read by its own worker, must be the input before it as the chunks
// before it read it: a file changed in between would give a stream that refers back to bytes the
// stream does not hold, and an entry that fails its CRC check. Checked by CRC-32, without a copy:
// every chunk takes the CRC of its input up to the "cut", where the dictionary of a later chunk
// begins (one later chunk's exactly: cuts are a chunk apart), and the rest apart; the CRC of the
// input up to a cut and of the input up to a chunk give that of the dictionary between them.
class DictionaryCheck {
 public:
  explicit DictionaryCheck(size_t chunkSize)
      : chunksToCut((kDictionarySize + chunkSize - 1) / chunkSize) {}
  // Where in each chunk the dictionary of the chunk chunksToCut() behind it begins.
  static size_t cutIn(size_t chunkSize) {
    const size_t chunksToCut = (kDictionarySize + chunkSize - 1) / chunkSize;
    return chunksToCut * chunkSize - kDictionarySize;
  }
  // Whether `chunk`'s dictionary is the input before it, whose CRC-32 is `crcBefore`.
  bool matches(const Chunk& chunk, uint32_t crcBefore) {
    const size_t expected = static_cast<size_t>(std::min<uint64_t>(chunk.offset, kDictionarySize));
    if (chunk.dictionarySize != expected) return false;
    uint32_t crcToDictionary = 0;  // the dictionary of the first chunks begins with the input
    if (crcsToCuts.size() == chunksToCut) {
      crcToDictionary = crcsToCuts.front();
      crcsToCuts.pop_front();
    }
    return (crcBefore ^ crc32Combine(crcToDictionary, 0, expected)) == chunk.dictionaryCrc;
  }
  // Notes the CRC of the input up to `chunk`'s cut, where `crcBefore` was that up to the chunk.
  void passed(const Chunk& chunk, uint32_t crcBefore, size_t cut) {
    crcsToCuts.push_back(crc32Combine(crcBefore, chunk.crcToCut, std::min(cut, chunk.inputSize)));
  }

 private:
  size_t chunksToCut;
  std::deque<uint32_t> crcsToCuts;  // of the chunks whose cuts are still ahead of the dictionaries checked
};

// A chunk's input for the encoder, read at its offset: in the pieces the encoder asks for (all of
// each unless the input ends), straight into the encoder's window, with their CRC to the cut and
// from it.
class OffsetSource : public ByteSource {
 public:
  OffsetSource(PositionalSource& in, uint64_t offset, size_t chunkSize, size_t cut)
      : in(in), offset(offset), left(chunkSize), cut(cut) {}
  ptrdiff_t read(uint8_t* buf, size_t max) override {
    const ptrdiff_t n = readFullyAt(in, buf, std::min(max, left), offset + size);
    if (n <= 0) return n;
    const size_t got = static_cast<size_t>(n);
    const size_t toCut = size < cut ? std::min(got, cut - size) : 0;
    if (toCut != 0) crcToCut = crc32(crcToCut, buf, toCut);
    if (toCut != got) crcFromCut = crc32(crcFromCut, buf + toCut, got - toCut);
    left -= got;
    size += got;
    return n;
  }
  uint32_t crc() const { return crc32Combine(crcToCut, crcFromCut, size - std::min(size, cut)); }
  uint32_t crcToCut = 0;
  size_t size = 0;

 private:
  PositionalSource& in;
  uint64_t offset;
  size_t left;
  size_t cut;
  uint32_t crcFromCut = 0;
};

DeflateEncoder& workerEncoder() {
  thread_local std::unique_ptr<DeflateEncoder> encoder;
  if (!encoder) encoder = std::make_unique<DeflateEncoder>();
  return *encoder;
}

// Compresses a chunk that this thread read, on a worker.
void compressCopy(int level, Chunk& chunk) {
  // Room for the stream's worst case, stored blocks: no growth while it is written.
  chunk.stream.clear();
  chunk.stream.reserve(chunk.inputSize + chunk.inputSize / 64 + 64);
  MemorySource input(chunk.input(), chunk.inputSize);
  ChunkSource source(input, chunk.inputSize, nullptr);
  VectorSink sink(chunk.stream);
  const DeflateChunk place{chunk.bytes.get(), chunk.dictionarySize, false};
  chunk.result = workerEncoder().deflate(level, source, sink, place);
  chunk.crc = source.crc;
}

// Reads the chunk at chunk.offset and the dictionary before it from `in` and compresses it, on a
// worker. A dictionary cut short means that the input ends before the chunk: it stays empty.
void compressAt(int level, PositionalSource& in, size_t chunkSize, Chunk& chunk) {
  thread_local std::unique_ptr<uint8_t[]> dictionary;
  if (!dictionary) dictionary.reset(new uint8_t[kDictionarySize]);
  const size_t wanted = static_cast<size_t>(std::min<uint64_t>(chunk.offset, kDictionarySize));
  const ptrdiff_t got = readFullyAt(in, dictionary.get(), wanted, chunk.offset - wanted);
  chunk.result = DeflateResult();
  chunk.inputSize = 0;
  chunk.stream.clear();
  if (got < 0) {
    chunk.result.status = DecodeStatus::SourceFailed;
    return;
  }
  chunk.dictionarySize = static_cast<size_t>(got);
  chunk.dictionaryCrc = crc32(0, dictionary.get(), chunk.dictionarySize);
  if (chunk.dictionarySize < wanted) return;
  chunk.stream.reserve(chunkSize + chunkSize / 64 + 64);
  OffsetSource source(in, chunk.offset, chunkSize, DictionaryCheck::cutIn(chunkSize));
  VectorSink sink(chunk.stream);
  const DeflateChunk place{dictionary.get(), chunk.dictionarySize, false};
  chunk.result = workerEncoder().deflate(level, source, sink, place);
  chunk.inputSize = source.size;
  chunk.crc = source.crc();
  chunk.crcToCut = source.crcToCut;
}

// The chunks between this thread and the workers, oldest first: posted, waited for in order,
// and their buffers kept for the next ones. On every way out, chunks not started yet are
// skipped by their workers and those being compressed are waited for, so that no worker reads
// the source after the run.
class ChunksInFlight {
 public:
  ChunksInFlight(WorkerPool& pool, const std::function<void()>& whileWaiting)
      : pool(pool),
        whileWaiting(whileWaiting),
        most(std::min<size_t>(2 * pool.threads() + 1, kMostChunksInFlight)),
        shared(std::make_shared<Shared>()) {}
  ~ChunksInFlight() {
    std::unique_lock<std::mutex> lock(shared->mutex);
    shared->abandoned = true;
    shared->finished.wait(lock, [this] { return shared->running == 0; });
  }
  ChunksInFlight(const ChunksInFlight&) = delete;
  ChunksInFlight& operator=(const ChunksInFlight&) = delete;

  bool full() const { return chunks.size() >= most; }
  bool empty() const { return chunks.empty(); }
  // A chunk to fill: a written one's buffers, or new ones.
  std::shared_ptr<Chunk> fresh() {
    if (spare.empty()) return std::make_shared<Chunk>();
    std::shared_ptr<Chunk> chunk = std::move(spare.back());
    spare.pop_back();
    chunk->done = false;
    return chunk;
  }
  // Has `compress` run on `chunk` on a worker. It may refer to anything that outlives this
  // object: it runs, if at all, before the destructor returns.
  void post(std::shared_ptr<Chunk> chunk, std::function<void(Chunk&)> compress) {
    pool.post([shared = shared, chunk, compress = std::move(compress)] {
      {
        std::lock_guard<std::mutex> lock(shared->mutex);
        if (shared->abandoned) return;
        ++shared->running;
      }
      compress(*chunk);
      std::lock_guard<std::mutex> lock(shared->mutex);
      --shared->running;
      chunk->done = true;
      shared->finished.notify_all();
    });
    chunks.push_back(std::move(chunk));
  }
  // Waits for the oldest chunk; nullptr when whileWaiting threw (its exception in `error`).
  Chunk* oldest(std::exception_ptr& error) {
    Chunk& chunk = *chunks.front();
    std::unique_lock<std::mutex> lock(shared->mutex);
    while (!chunk.done) {
      if (shared->finished.wait_for(lock, kWaitCheckEvery) == std::cv_status::timeout && whileWaiting) {
        lock.unlock();
        try {
          whileWaiting();
        } catch (...) {
          error = std::current_exception();
          return nullptr;
        }
        lock.lock();
      }
    }
    return &chunk;
  }
  // The oldest chunk is written: its buffers go to a later one.
  void retireOldest() {
    spare.push_back(std::move(chunks.front()));
    chunks.pop_front();
  }

 private:
  // What the workers' jobs share with this thread; theirs too, so that it outlives the run.
  struct Shared {
    std::mutex mutex;
    std::condition_variable finished;
    bool abandoned = false;  // this thread left: jobs not started yet do nothing
    unsigned running = 0;    // jobs started and not finished
  };
  WorkerPool& pool;
  const std::function<void()>& whileWaiting;
  const size_t most;
  std::shared_ptr<Shared> shared;
  std::deque<std::shared_ptr<Chunk>> chunks;
  std::vector<std::shared_ptr<Chunk>> spare;
};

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
  // Stops the run on a failure outside the chunks (what a callback threw).
  void fail(std::exception_ptr error) {
    total.error = std::move(error);
    total.deflate.status = DecodeStatus::SourceFailed;
  }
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

// With workers that read their chunks at offsets: this thread posts the chunks in turn, a few
// ahead, and writes their streams in order up to the first short one (the end of the input; the
// chunks posted behind it find nothing, or what was appended since, and are dropped).
ChunkedDeflateResult deflateAtOffsets(int level, ByteSink& out, const ChunkedDeflateRun& run) {
  Joined joined(level, out);
  {
    ChunksInFlight inFlight(*run.pool, run.whileWaiting);
    DictionaryCheck check(run.chunkSize);
    const size_t cut = DictionaryCheck::cutIn(run.chunkSize);
    PositionalSource& in = *run.at;
    const size_t chunkSize = run.chunkSize;
    uint64_t next = 0;
    for (;;) {
      while (!inFlight.full()) {
        std::shared_ptr<Chunk> chunk = inFlight.fresh();
        chunk->offset = next;
        next += chunkSize;
        inFlight.post(std::move(chunk), [level, &in, chunkSize](Chunk& c) { compressAt(level, in, chunkSize, c); });
      }
      std::exception_ptr error;
      const Chunk* chunk = inFlight.oldest(error);
      if (!chunk) {
        joined.fail(error);
        return joined.total;
      }
      if (chunk->result.status == DecodeStatus::Ok && chunk->inputSize == 0) break;
      if (chunk->result.status == DecodeStatus::Ok && !check.matches(*chunk, joined.total.crc32)) {
        joined.total.deflate.status = DecodeStatus::SourceFailed;
        joined.total.changedWhileRead = true;
        return joined.total;
      }
      const uint32_t crcBefore = joined.total.crc32;
      if (!joined.write(*chunk)) return joined.total;
      check.passed(*chunk, crcBefore, cut);
      if (run.progress) {
        try {
          run.progress(joined.total.uncompressedSize);
        } catch (...) {
          joined.fail(std::current_exception());
          return joined.total;
        }
      }
      if (chunk->inputSize < chunkSize) break;
      inFlight.retireOldest();
    }
  }
  return joined.finish(level, *run.encoder);
}

// With workers and a source read in turn: this thread reads the chunks and writes their streams
// in order.
ChunkedDeflateResult deflateCopies(int level, ByteSource& in, ByteSink& out, const ChunkedDeflateRun& run) {
  Joined joined(level, out);
  {
    ChunksInFlight inFlight(*run.pool, run.whileWaiting);
    std::vector<uint8_t> dictionary;
    for (bool endReached = false; !endReached;) {
      std::shared_ptr<Chunk> chunk = inFlight.fresh();
      if (!chunk->bytes) chunk->bytes.reset(new uint8_t[kDictionarySize + run.chunkSize]);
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
        inFlight.post(std::move(chunk), [level](Chunk& c) { compressCopy(level, c); });
      }
      while (inFlight.full() || (endReached && !inFlight.empty())) {
        std::exception_ptr error;
        const Chunk* oldest = inFlight.oldest(error);
        if (!oldest) {
          joined.fail(error);
          return joined.total;
        }
        if (!joined.write(*oldest)) return joined.total;
        inFlight.retireOldest();
      }
    }
  }
  return joined.finish(level, *run.encoder);
}

}  // namespace

ChunkedDeflateResult deflateInChunks(int level, ByteSource& in, ByteSink& out, const ChunkedDeflateRun& run) {
  if (!run.pool) return deflateHere(level, in, out, run);
  return run.at ? deflateAtOffsets(level, out, run) : deflateCopies(level, in, out, run);
}

}  // namespace lmzip::engine
