#include "lmzip/engine/archive/util/worker_pool.h"

namespace lmzip::engine {

WorkerPool::WorkerPool(unsigned threads) {
  workers.reserve(threads);
  for (unsigned i = 0; i < threads; ++i) workers.emplace_back([this] { work(); });
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard<std::mutex> lock(mutex);
    stop = true;
    tasks.clear();
  }
  wake.notify_all();
  for (auto& t : workers) t.join();
}

void WorkerPool::post(std::function<void()> task) {
  {
    std::lock_guard<std::mutex> lock(mutex);
    tasks.push_back(std::move(task));
  }
  wake.notify_one();
}

unsigned WorkerPool::coreCount() {
  const unsigned n = std::thread::hardware_concurrency();
  return n ? n : 1;
}

void WorkerPool::work() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock<std::mutex> lock(mutex);
      wake.wait(lock, [this] { return stop || !tasks.empty(); });
      if (stop) return;
      task = std::move(tasks.front());
      tasks.pop_front();
    }
    task();
  }
}

}  // namespace lmzip::engine
