// The durable job queue: one SQLite file (WAL, synchronous=FULL), one row per job. Every change of
// a job is committed before the gateway answers or sends anything that depends on it; changes
// handed in at the same time share one commit.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace kasolink::gateway {

struct Job {
  int64_t seq = 0;  // order of arrival
  std::string id;
  std::string printer;
  nlohmann::json calls;                              // as posted (and checked)
  std::string state;                                 // queued, running, done, failed, cancelled
  std::optional<int64_t> receiptMark;                // the device's last receipt number just before the run
  nlohmann::json results = nlohmann::json::array();  // per call run: {"code", "result"}
  std::string error;
  std::string note;  // how a restart or a link failure settled the job
  int code = 0;      // the failing call's code (0 when none failed)

  nlohmann::json toJson() const;
};

// What a printer's worker commits in one synced write: the outcomes of the jobs it ran since its
// last write, claimed jobs it gives back to the queue unstarted, and the jobs it takes next.
struct WorkerCommit {
  std::vector<Job> outcomes;           // state, results, error, code, note and mark of each
  std::vector<std::string> released;   // queued again, their marks cleared
  // Takes the printer's next queued jobs (state running, in order of arrival), at most `claim`:
  // the first whatever it is, then receipts that end their receipt, each marked with the receipt
  // number the one before it takes (receiptMark + 0, 1, 2, ...). A receipt job is taken only when
  // receiptMark is known.
  std::string printer;
  size_t claim = 0;
  std::optional<int64_t> receiptMark;
};

class JobStore {
 public:
  // Opens or creates the database; throws std::runtime_error naming the file.
  explicit JobStore(const std::string& path);
  ~JobStore();
  JobStore(const JobStore&) = delete;
  JobStore& operator=(const JobStore&) = delete;

  enum class Added { New, Known, Conflict };
  // Stores a new queued job unless its id is known; `existing` gets the stored job then (Known
  // when printer and calls are the same, Conflict otherwise). Returns once the job is on disk.
  // `stored` runs after the commit of a new job and before the store commits anything else, so
  // what it reports comes before the job's later changes.
  Added add(const Job& job, Job& existing, const std::function<void()>& stored = {});
  std::optional<Job> get(const std::string& id);
  std::optional<Job> nextQueued(const std::string& printer);
  std::vector<Job> withState(const std::string& printer, const std::string& state);
  int64_t queueLength(const std::string& printer);

  // The jobs claimed, as stored (state running, with their marks).
  std::vector<Job> commit(const WorkerCommit& change);
  void markRunning(const std::string& id, std::optional<int64_t> receiptMark);
  void finish(const Job& job);  // state, results, error and code from `job`
  void requeue(const std::string& id, const std::string& note);
  // Moves a job's mark and gives the claimed jobs `released` back to the queue, in one commit.
  void setReceiptMark(const std::string& id, int64_t receiptMark, const std::vector<std::string>& released = {});
  enum class Cancelled { Done, NotFound, NotQueued };
  Cancelled cancel(const std::string& id, Job& job);

 private:
  struct Write;
  // Runs `change` in a transaction shared with the changes other threads hand in meanwhile (group
  // commit: one sync of the write-ahead log for all of them) and returns once it is committed;
  // `committed` runs after the commit, before the next transaction begins. An error of the
  // transaction is thrown to every change in it.
  void write(const std::function<void()>& change, const std::function<void()>& committed = {});
  void commitBatch(std::vector<Write*>& batch);
  void exec(sqlite3* db, const char* sql);
  std::vector<Job> select(sqlite3* db, const char* sql, const std::vector<std::string>& params);

  // Two connections: one writes (the thread committing a batch, one at a time), one reads what is
  // committed (under readLock_), so that a read never waits for a sync.
  sqlite3* db_ = nullptr;
  sqlite3* reader_ = nullptr;
  std::mutex readLock_;
  std::mutex queueLock_;  // guards what follows
  std::condition_variable queueChanged_;
  std::vector<Write*> queue_;
  bool committing_ = false;
  std::string path_;
};

}  // namespace kasolink::gateway
