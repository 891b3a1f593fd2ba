// TLMUnZip's extraction with worker threads: this thread goes through the entries in order and
// does everything that touches the component, the events or the target tree (checks, OnStartUnZip,
// overwrite decisions, directories); the entries that need no password are posted to the pool in
// batches (consecutive entries of one folder, up to 16 of them or 1 MiB of data: one wake-up of a
// worker for many small files), and a worker creates each one's file under a temporary name, reads
// the archive through a stream of its own (one per worker, kept for the run) and decodes the entry
// into the file. A worker whose entry checks out (CRC and size) also puts the file in place
// (permissions, date, rename onto its name); this thread then reports the entries in order
// (OnEndUnZip, errors), at most 64 per thread behind. An entry whose name is that of one still on its way waits for it
// before its target is looked at, so that duplicate names end as with one thread: the last one wins, and "never
// overwrite" keeps the first. Cancel (checked before each entry and while waiting) and every
// failure leave by an exception: the pool, destroyed first, stops its workers at their next
// piece, and the files not finished remove themselves.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <unordered_set>
#include <vector>

#include "lmzip/engine/archive/errors.h"
#include "lmzip/engine/archive/lmunzip.h"
#include "lmzip/engine/archive/read/aes_key_prefetch.h"
#include "lmzip/engine/archive/read/extraction_job.h"
#include "lmzip/engine/archive/util/worker_pool.h"

namespace lmzip::engine {

namespace {
// The entry loop waits for several entries at once only while they hold at most this much data;
// a batch for a worker holds at most this much data, and this many entries.
constexpr uint64_t kBatchBytes = 1u << 20;
constexpr size_t kBatchEntries = 16;
// The entries prepared but not yet reported, per thread: room for several batches each.
constexpr size_t kSlotsPerThread = 4 * kBatchEntries;

// The folder part of a target path ("" for none).
std::string folderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}
}  // namespace

int TLMUnZip::ExtractInParallel(platform::TargetTree& tree, unsigned threads) {
  std::mutex mutex;
  std::condition_variable finished;
  std::deque<std::unique_ptr<ExtractionJob>> window;
  const ExtractionJob* awaited = nullptr;  // the entry this thread waits for (guarded by the mutex)
  int count = 0;
  AesKeyPrefetch keys(ZipName());
  // The archive streams of the workers: taken by a decode, given back after it (at most one per
  // worker is ever opened).
  std::vector<std::unique_ptr<platform::TFileStream>> streams;
  WorkerPool pool(threads);  // after the window, the keys and the streams: destroyed (workers stopped) before them
  keyPrefetch = &keys;
  struct Detach {
    TLMUnZip& zip;
    ~Detach() {
      zip.keyPrefetch = nullptr;
      zip.awaitTarget = nullptr;
      zip.awaitEntriesBefore = nullptr;
    }
  } detach{*this};

  // The workers' decoding: cancelled through the pool, its progress told by this thread once each
  // entry is finished.
  const EntryExtractor::Hooks hooks{[&pool] {
                                      if (pool.stopping()) throw EUserCanceled("User Aborted Operation");
                                    },
                                    [](uint64_t) {}};
  EntryExtractor extractor = Extractor();
  auto takeStream = [&] {
    {
      std::lock_guard<std::mutex> lock(mutex);
      if (!streams.empty()) {
        std::unique_ptr<platform::TFileStream> stream = std::move(streams.back());
        streams.pop_back();
        return stream;
      }
    }
    return std::make_unique<platform::TFileStream>(ZipName(), platform::TFileStream::ReadOnly);
  };
  // Decodes `job` through `stream` (taken when empty; dropped after a failure).
  auto decode = [&](ExtractionJob* job, std::unique_ptr<platform::TFileStream>& stream) {
    try {
      if (job->createFile()) {  // otherwise reported by FinishEntry
        if (!stream) stream = takeStream();
        job->result =
            extractor.decode(job->e, *job->method, *stream, job->dataStart, job->cipher.get(), job->out.get(), hooks);
        if (job->dataChecksOut()) job->settled = job->settle();
      }
    } catch (...) {
      stream.reset();
      job->error = std::current_exception();
    }
    bool awaitedHere;
    {
      std::lock_guard<std::mutex> lock(mutex);
      job->done = true;
      awaitedHere = awaited == job;
    }
    if (awaitedHere) finished.notify_one();  // no wake-up for entries not yet waited for
  };
  std::unordered_multiset<std::string> onTheirWay;  // the paths of the entries in the window
  // The entries prepared for the next batch, of the folder `batchFolder`.
  std::vector<ExtractionJob*> batch;
  uint64_t batchBytes = 0;
  std::string batchFolder;
  auto postBatch = [&] {
    if (batch.empty()) return;
    pool.post([&, jobs = std::move(batch)] {
      std::unique_ptr<platform::TFileStream> stream;  // one for the batch
      for (ExtractionJob* job : jobs) {
        if (pool.stopping()) return;  // the run is over: its entries are dropped unread
        decode(job, stream);
      }
      if (stream) {
        std::lock_guard<std::mutex> lock(mutex);
        streams.push_back(std::move(stream));
      }
    });
    batch.clear();
    batchBytes = 0;
  };
  auto addToBatch = [&](ExtractionJob* job) {
    std::string folder = folderOf(job->fname);
    if (folder != batchFolder) {
      postBatch();
      batchFolder = std::move(folder);
    }
    batch.push_back(job);
    batchBytes += job->e.UncompressedSize;
    if (batch.size() >= kBatchEntries || batchBytes >= kBatchBytes) postBatch();
  };
  auto waitFor = [&](const ExtractionJob* job) {
    postBatch();  // the entry waited for may be in it
    std::unique_lock<std::mutex> lock(mutex);
    awaited = job;
    while (!job->done) {
      finished.wait_for(lock, std::chrono::milliseconds(50));
      lock.unlock();
      CheckCancel();
      lock.lock();
    }
    awaited = nullptr;
  };
  auto finishFront = [&] {
    std::unique_ptr<ExtractionJob> job = std::move(window.front());
    window.pop_front();
    onTheirWay.erase(onTheirWay.find(job->fname));
    waitFor(job.get());
    // The entry's progress once decoded; a cancel asked for there stops the run before the entry
    // is reported. Its file, and those ahead of it, may be in place already: each of them is
    // complete and checked, and the others are removed.
    const uint64_t done = totalDone + job->e.UncompressedSize;
    if (OnFilePercentDone) OnFilePercentDone(100);
    if (OnTotalPercentDone && totalBytes) {
      OnTotalPercentDone(static_cast<int>(std::min(done, totalBytes) * 100 / totalBytes));
    }
    CheckCancel();
    bool retry = false;  // only encrypted entries are asked for again, and they are not here
    count += FinishEntry(*job, retry);
    totalDone = done;
  };

  awaitTarget = [&](const std::string& path) {
    while (onTheirWay.count(path) != 0) finishFront();
  };
  awaitEntriesBefore = [&] {
    while (!window.empty()) finishFront();  // waitFor posts the batch they may still be in
  };

  const size_t maxSlots = kSlotsPerThread * static_cast<size_t>(threads);
  // The keys of the AES entries up to this many entries ahead are being derived by the workers.
  const int keysAhead = 2 * static_cast<int>(threads);
  int asked = 0;
  for (int i = 0; i < Count(); ++i) {
    if (!directory.visible(i).ToProcess) continue;
    CheckCancel();
    for (asked = std::max(asked, i); asked < Count() && asked <= i + keysAhead; ++asked) {
      if (directory.visible(asked).ToProcess) keys.ask(pool, asked, directory.visible(asked), Password);
    }
    auto job = std::make_unique<ExtractionJob>();
    bool retry;
    do {
      retry = false;
      const int n = ExtractEntry(i, tree, retry, job.get());
      if (n < 0) {
        ExtractionJob* posted = job.get();
        onTheirWay.insert(posted->fname);
        window.push_back(std::move(job));
        addToBatch(posted);
      } else {
        count += n;
        totalDone += directory.visible(i).Filename().empty() ? 0 : directory.visible(i).UncompressedSize;
      }
    } while (retry);
    // A full window is emptied to half before the next entries are prepared, and this thread
    // sleeps until the last entry of that half (or of its first megabyte) is decoded (the workers
    // take the entries in order): it wakes once for several entries, not once for each.
    if (window.size() >= maxSlots) {
      // Small entries only: the progress of large ones is not held back.
      size_t last = 0;
      uint64_t heldBytes = window[0]->e.UncompressedSize;
      while (last + 1 < maxSlots / 2 && heldBytes + window[last + 1]->e.UncompressedSize <= kBatchBytes) {
        heldBytes += window[++last]->e.UncompressedSize;
      }
      waitFor(window[last].get());
      while (window.size() > maxSlots / 2) finishFront();
    }
  }
  while (!window.empty()) finishFront();
  return count;
}

}  // namespace lmzip::engine
