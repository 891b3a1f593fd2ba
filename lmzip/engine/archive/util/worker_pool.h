// A fixed set of worker threads running tasks in the order they were posted. The write run hands
// it the compression of new entries while its own thread writes the archive in plan order; the
// pool knows nothing of archives.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace lmzip::engine {

class WorkerPool {
 public:
  explicit WorkerPool(unsigned threads);
  // Sets `stopping` (tasks still waiting are dropped; running ones are expected to look at it and
  // end early) and waits for every worker.
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  void post(std::function<void()> task);
  unsigned threads() const { return static_cast<unsigned>(workers.size()); }
  // True once the pool is being torn down: a running task's cue to stop.
  bool stopping() const { return stop.load(std::memory_order_relaxed); }

  // The number of threads that "one per core" means here (at least 1).
  static unsigned coreCount();

 private:
  void work();
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<std::function<void()>> tasks;
  std::atomic<bool> stop{false};
  std::vector<std::thread> workers;
};

}  // namespace lmzip::engine
