// One worker per printer: takes the printer's queued jobs in order of arrival and runs each under
// the link, settles the jobs a stop or a link failure interrupted (reconciliation with the
// device's receipt counter), and reports the link's state.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>

#include "gateway/call_dispatch.h"
#include "gateway/events.h"
#include "gateway/job_store.h"

namespace kasolink::gateway {

struct PrinterConfig {
  std::string name;
  std::string port;  // as openFM takes it: host[:port], COMn or /dev/...
  int device = 1;
};

// The library keeps one link per process. Every worker holds this for the whole of a job; it
// opens the worker's printer when another printer's link (or none) is open.
class LinkOwner {
 public:
  std::unique_lock<std::mutex> hold() { return std::unique_lock<std::mutex>(lock_); }
  // With hold(): opens `port` unless it is the open link. False when it cannot be opened.
  bool open(const std::string& port);
  void drop();  // with hold(): closes the link (it is opened anew before the next call)
  // With hold(): counts the links opened, so that a worker knows whether the link it last saw is
  // still the one open.
  uint64_t opened() const { return opened_; }

 private:
  std::mutex lock_;
  std::string open_;
  uint64_t opened_ = 0;
};

class PrinterWorker {
 public:
  PrinterWorker(PrinterConfig config, JobStore& store, EventHub& events, LinkOwner& link);
  ~PrinterWorker();
  PrinterWorker(const PrinterWorker&) = delete;
  PrinterWorker& operator=(const PrinterWorker&) = delete;

  void start();
  void wake();  // a job was queued
  void requestStop();  // lets the running job finish and starts no other
  void stop();         // the same, and joins the thread
  nlohmann::json status();
  const std::string& name() const { return config_.name; }

 private:
  enum class Outcome { Finished, LinkDown };
  enum class Next { Job, Nothing, Unreachable };
  // A receipt job found running: its receipt was completed, or it is settled otherwise (queued
  // again or failed), or the device did not answer.
  enum class Settled { Completed, Done, Unreachable };

  void loop();
  Next takeNext(std::optional<Job>& job);
  bool learnReceiptNumber();
  size_t claimWindow() const;
  void commit(WorkerCommit change);
  void saveOutcomes();
  bool settleInterrupted();
  Settled settleReceipt(Job& job, const std::vector<std::string>& later);
  Outcome run(Job job);
  int readCounter(const char* variable, int64_t& value);
  void addDeviceTime(std::chrono::steady_clock::time_point since);
  int cancelOpenReceipt(const std::string& jobId, const std::vector<std::string>& released);
  void finish(Job& job);
  void publish(const Job& job);
  void setLink(const char* state, const std::string& error);
  bool waitIdle(std::chrono::milliseconds wait);  // false when stopping

  PrinterConfig config_;
  JobStore& store_;
  EventHub& events_;
  LinkOwner& link_;
  std::thread thread_;
  bool settled_ = false;  // jobs left running by the last stop or failure are settled
  // What a receipt job found or left on the device: no receipt open and the last receipt's
  // number, on the link (LinkOwner::opened()) still open since. The gateway being the printer's
  // only host, the next receipt job on the same link starts from it without asking the device.
  struct DeviceKnown {
    uint64_t link;
    int64_t lastReceipt;
  };
  std::optional<DeviceKnown> known_;
  // Jobs taken from the queue (stored running with their marks) and not started yet, in order.
  std::deque<Job> claimed_;
  // Jobs run whose outcome goes into the next commit: the commit taking the next jobs, or the one
  // before the worker waits or sends anything outside a taken job (docs/kasolink-gateway.md).
  std::vector<Job> unsaved_;
  // Running means of a commit's time and of a receipt job's time on the device: how many receipts
  // the worker takes at once (claimWindow()).
  double commitSeconds_ = 0;
  double receiptSeconds_ = 0;

  std::mutex lock_;  // guards what follows
  std::condition_variable wake_;
  bool woken_ = false;
  bool stopping_ = false;
  std::string linkState_ = "closed";
  std::string lastError_;
  std::string runningJob_;  // from its start until its outcome is stored
  // Since the start: jobs run, the time spent inside the library's calls (the device busy), and
  // the time from a job's end to the next job's start while that one was queued already.
  int64_t jobsRun_ = 0;
  double deviceSeconds_ = 0;
  double gapSeconds_ = 0;
};

}  // namespace kasolink::gateway
