// TLMUnZip's extraction with worker threads: this thread goes through the entries in order and
// does everything that touches the component, the events or the target tree (checks, OnStartUnZip,
// overwrite decisions, directories, the file created under its temporary name); the decoding of an
// entry that needs no password is posted to the pool, which reads the archive through a stream of
// its own and writes the entry's own file. The entries are finished (CRC and size checked, date
// and attributes set, renamed onto their names, OnEndUnZip) in order by this thread, at most
// 4 per thread ahead. Cancel (checked before each entry and while waiting) and every failure leave
// by an exception: the pool, destroyed first, stops its workers at their next piece, and the files
// not finished remove themselves.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "lmzip/engine/archive/aes_key_prefetch.h"
#include "lmzip/engine/archive/errors.h"
#include "lmzip/engine/archive/extraction_job.h"
#include "lmzip/engine/archive/worker_pool.h"

namespace lmzip::engine {

int TLMUnZip::ExtractInParallel(platform::TargetTree& tree, unsigned threads) {
  std::mutex mutex;
  std::condition_variable finished;
  std::deque<std::unique_ptr<ExtractionJob>> window;
  int count = 0;
  AesKeyPrefetch keys(zipName);
  WorkerPool pool(threads);  // after the window and the keys: destroyed (workers stopped) before them
  keyPrefetch = &keys;
  struct Detach {
    AesKeyPrefetch*& prefetch;
    ~Detach() { prefetch = nullptr; }
  } detach{keyPrefetch};

  const DecodeHooks hooks{[&pool] {
                            if (pool.stopping()) throw EUserCanceled("User Aborted Operation");
                          },
                          [](uint64_t) {}};
  auto decode = [&](ExtractionJob* job) {
    try {
      platform::TFileStream stream(zipName, platform::TFileStream::ReadOnly);
      job->result =
          DecodeData(job->e, *job->method, stream, job->dataStart, job->cipher.get(), job->out.get(), &hooks);
    } catch (...) {
      job->error = std::current_exception();
    }
    {
      std::lock_guard<std::mutex> lock(mutex);
      job->done = true;
    }
    finished.notify_all();
  };
  auto finishFront = [&] {
    std::unique_ptr<ExtractionJob> job = std::move(window.front());
    window.pop_front();
    {
      std::unique_lock<std::mutex> lock(mutex);
      while (!job->done) {
        finished.wait_for(lock, std::chrono::milliseconds(50));
        lock.unlock();
        CheckCancel();
        lock.lock();
      }
    }
    // The entry's progress once decoded, and a cancel asked for there stops the run before the
    // file appears under its name, as it would in the middle of a one-thread decode.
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

  const size_t maxSlots = 4 * static_cast<size_t>(threads);
  // The keys of the AES entries up to this many entries ahead are being derived by the workers.
  const int keysAhead = 2 * static_cast<int>(threads);
  int asked = 0;
  for (int i = 0; i < Count(); ++i) {
    if (!Visible(i)->ToProcess) continue;
    CheckCancel();
    for (asked = std::max(asked, i); asked < Count() && asked <= i + keysAhead; ++asked) {
      if (Visible(asked)->ToProcess) keys.ask(pool, asked, *Visible(asked), Password);
    }
    auto job = std::make_unique<ExtractionJob>();
    bool retry;
    do {
      retry = false;
      const int n = ExtractEntry(i, tree, retry, job.get());
      if (n < 0) {
        ExtractionJob* posted = job.get();
        window.push_back(std::move(job));
        pool.post([&decode, posted] { decode(posted); });
      } else {
        count += n;
        totalDone += Visible(i)->Filename().empty() ? 0 : Visible(i)->UncompressedSize;
      }
    } while (retry);
    while (window.size() >= maxSlots) finishFront();
  }
  while (!window.empty()) finishFront();
  return count;
}

}  // namespace lmzip::engine
