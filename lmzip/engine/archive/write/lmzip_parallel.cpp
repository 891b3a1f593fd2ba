// TLMZip's write run with worker threads: this thread walks the plan, prepares each new entry
// (file opened, record made, OnStartZip asked) a few steps ahead and posts its compression to the
// pool, which deflates it into a buffer of its own; the archive is then written in plan order by
// this thread alone, so that it is the same byte for byte as the one-thread run. Files of
// kOwnThreadFrom bytes and more, and those deflated in chunks, are compressed by this thread
// straight into the archive when their turn comes (the chunks of the latter go to the pool, behind
// the entries posted before them), so that no buffer holds more than that; the window ahead holds
// at most kWindowBytes of input.
//
// Cancel (OnProcessMessages, checked while waiting) and every failure leave writeEntries by an
// exception; the pool, destroyed first, stops its workers at their next piece and waits for them,
// and the run removes its temporary file as always.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "lmzip/engine/archive/util/worker_pool.h"
#include "lmzip/engine/archive/write/lmzip_run.h"

namespace lmzip::engine {

namespace {

constexpr uint64_t kOwnThreadFrom = 16u << 20;
constexpr uint64_t kWindowBytes = 64u << 20;
constexpr auto kCancelCheckEvery = std::chrono::milliseconds(50);
// The writer waits for several entries at once only while they hold at most this much input.
constexpr uint64_t kBatchBytes = 1u << 20;

struct Slot {
  const PlanStep* step;
  std::unique_ptr<NewEntry> entry;  // nullptr: skipped, or no new entry in this step
};

}  // namespace

void TLMZip::Run::writeEntriesInParallel(unsigned threads) {
  std::mutex mutex;
  std::condition_variable finished;
  std::deque<Slot> window;
  // The entry being written, taken out of the window: it too must outlive the pool, as a cancel
  // while waiting for it leaves here with its worker still at work.
  Slot slot{nullptr, nullptr};
  uint64_t buffered = 0;
  const NewEntry* awaited = nullptr;  // the entry this thread waits for (guarded by the mutex)
  WorkerPool pool(threads);           // after the window and the slot: destroyed (workers stopped) before them
  const ChunkPoolScope chunkScope(chunkPool, pool);

  auto compressJob = [&](NewEntry* n) {
    // Each worker keeps its own encoder for the run's entries.
    thread_local std::unique_ptr<EntryCompressor> compressor;
    if (!compressor) compressor = std::make_unique<EntryCompressor>();
    VectorSink sink(n->data);
    CompressedEntry r;
    try {
      r = compressor->compress(*n->input.source(), sink, n->settings, [&pool](uint64_t) {
        if (pool.stopping()) throw EUserCanceled("User Aborted Operation");
      });
    } catch (...) {
      r.error = std::current_exception();
    }
    bool awaitedHere;
    {
      std::lock_guard<std::mutex> lock(mutex);
      n->result = std::move(r);
      n->done = true;
      awaitedHere = awaited == n;
    }
    if (awaitedHere) finished.notify_one();  // no wake-up for entries not waited for
  };
  // Waits for `n`; when it is not ready yet, first for `batch`, an entry a few places behind it,
  // so that this thread sleeps once for several entries (the workers take them in order).
  auto waitFor = [&](const NewEntry* n, const NewEntry* batch) {
    std::unique_lock<std::mutex> lock(mutex);
    for (const NewEntry* target : {n->done ? n : batch, n}) {
      awaited = target;
      while (!target->done) {
        finished.wait_for(lock, kCancelCheckEvery);
        lock.unlock();
        z.CheckCancel();
        lock.lock();
      }
    }
    awaited = nullptr;
  };

  size_t next = 0;
  const size_t maxSlots = 8 * static_cast<size_t>(threads);
  auto fill = [&] {
    while (next < plan.steps.size() && window.size() < maxSlots && buffered < kWindowBytes) {
      const PlanStep& step = plan.steps[next++];
      Slot slot{&step, nullptr};
      if (step.kind == PlanStep::Kind::Add || step.kind == PlanStep::Kind::Replace) {
        slot.entry = prepare(step.source);
        NewEntry* n = slot.entry.get();
        const SourceFile* src = n ? &sources[static_cast<size_t>(n->source)] : nullptr;
        if (n && src->kind != SourceKind::Directory && n->e.UncompressedSize < kOwnThreadFrom) {
          n->settings = compressionSettings(*n);
          n->parallel = !n->settings.chunked;
        }
        if (n && n->parallel) {
          n->settings.beforePiece = nullptr;  // no traditional encryption here: no CRC pass
          buffered += n->e.UncompressedSize;
          pool.post([&compressJob, n] { compressJob(n); });
        }
      }
      window.push_back(std::move(slot));
    }
  };

  for (fill(); !window.empty(); fill()) {
    z.CheckCancel();  // each entry is a piece of the run, as a piece of data is for one thread
    slot = std::move(window.front());
    window.pop_front();
    const PlanStep& step = *slot.step;
    if (step.kind == PlanStep::Kind::Carry) {
      carry(*old->Items(step.entry));
    } else if (step.kind == PlanStep::Kind::Add || step.kind == PlanStep::Kind::Replace) {
      NewEntry* n = slot.entry.get();
      if (!n) {
        if (step.kind == PlanStep::Kind::Replace) carry(*old->Items(step.entry));  // unreadable: stays
        continue;
      }
      if (n->parallel) {
        // Small entries only: the progress of large ones is not held back.
        const NewEntry* batch = n;
        uint64_t batchBytes = n->e.UncompressedSize;
        for (size_t k = 0; k + 1 < maxSlots / 2 && k < window.size(); ++k) {
          const NewEntry* later = window[k].entry.get();
          if (!later || !later->parallel) continue;
          batchBytes += later->e.UncompressedSize;
          if (batchBytes > kBatchBytes) break;
          batch = later;
        }
        waitFor(n, batch);
        buffered -= n->e.UncompressedSize;
        writeCompressed(*n);
      } else {
        writeNew(*n);
      }
      ++count;
    }
  }
}

}  // namespace lmzip::engine
