// The durable job queue: one SQLite file (WAL, synchronous=FULL), one row per job. Every change of
// a job is committed before the gateway answers or sends anything that depends on it.
#pragma once

#include <sqlite3.h>

#include <cstdint>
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

class JobStore {
 public:
  // Opens or creates the database; throws std::runtime_error naming the file.
  explicit JobStore(const std::string& path);
  ~JobStore();
  JobStore(const JobStore&) = delete;
  JobStore& operator=(const JobStore&) = delete;

  enum class Added { New, Known, Conflict };
  // Stores a new queued job unless its id is known; `existing` gets the stored job then (Known
  // when printer and calls are the same, Conflict otherwise). `stored` runs after the commit of a
  // new job and before any other use of the store, so what it reports comes before the job's
  // later changes.
  Added add(const Job& job, Job& existing, const std::function<void()>& stored = {});
  std::optional<Job> get(const std::string& id);
  std::optional<Job> nextQueued(const std::string& printer);
  std::vector<Job> withState(const std::string& printer, const std::string& state);
  int64_t queueLength(const std::string& printer);

  void markRunning(const std::string& id, std::optional<int64_t> receiptMark);
  void finish(const Job& job);  // state, results, error and code from `job`
  void requeue(const std::string& id, const std::string& note);
  void setReceiptMark(const std::string& id, int64_t receiptMark);
  enum class Cancelled { Done, NotFound, NotQueued };
  Cancelled cancel(const std::string& id, Job& job);

 private:
  void exec(const char* sql);
  std::vector<Job> select(const char* sql, const std::vector<std::string>& params);

  std::mutex lock_;
  sqlite3* db_ = nullptr;
  std::string path_;
};

}  // namespace kasolink::gateway
