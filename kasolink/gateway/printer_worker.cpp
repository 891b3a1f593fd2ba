// The printer's worker and the reconciliation of interrupted jobs with the device.
//
// Exactly once: a receipt job is marked running, together with the device's last receipt number
// (RCPNUM) read just before, in a committed write before its first command is sent. Every receipt
// the device closes, completed or cancelled, takes the next number. So when a running job is found
// after a stop or a link failure, RCPNUM above the mark means its receipt was completed: the job is
// done and nothing is sent again. Otherwise a receipt still open on the device (RCPOPEN) is
// cancelled, with the mark first moved past the number the cancellation takes, and the job runs
// again (or fails, when one of its calls had already failed).
#include "gateway/printer_worker.h"

#include <kasolink.h>

#include <charconv>
#include <cstring>

#include "gateway/log.h"

namespace kasolink::gateway {

namespace {

constexpr auto kRetry = std::chrono::seconds(1);
const char* const kCancelText = "zrusene";

// A failure of the link (not a refusal by the device): the link is closed and opened anew, and
// what reached the device is read back from it.
bool isLinkFailure(int code) {
  switch (code) {
    case KASOLINK_ERR_OPEN:
    case KASOLINK_ERR_SERIAL_SILENT:
    case KASOLINK_ERR_SERIAL:
    case KASOLINK_ERR_TCP:
    case KASOLINK_ERR_PROTOCOL:
    case KASOLINK_ERR_NOT_READY:
    case KASOLINK_ERR_NO_PORT:
    case KASOLINK_ERR_LINK:
    case KASOLINK_ERR_TIMEOUT:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool LinkOwner::open(const std::string& port) {
  if (open_ == port) return true;
  if (!open_.empty()) closeFM();
  open_.clear();
  if (openFM(port.c_str()) != KASOLINK_OK) return false;
  open_ = port;
  ++opened_;
  return true;
}

void LinkOwner::drop() {
  closeFM();
  open_.clear();
}

PrinterWorker::PrinterWorker(PrinterConfig config, JobStore& store, EventHub& events, LinkOwner& link)
    : config_(std::move(config)), store_(store), events_(events), link_(link) {}

PrinterWorker::~PrinterWorker() { stop(); }

void PrinterWorker::start() {
  thread_ = std::thread([this] { loop(); });
}

void PrinterWorker::wake() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    woken_ = true;
  }
  wake_.notify_all();
}

void PrinterWorker::stop() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

nlohmann::json PrinterWorker::status() {
  nlohmann::json out = {{"name", config_.name}, {"port", config_.port}, {"queue", store_.queueLength(config_.name)}};
  std::lock_guard<std::mutex> hold(lock_);
  out["link"] = linkState_;
  out["lastError"] = lastError_.empty() ? nlohmann::json(nullptr) : nlohmann::json(lastError_);
  out["running"] = runningJob_.empty() ? nlohmann::json(nullptr) : nlohmann::json(runningJob_);
  out["stats"] = {{"jobs", jobsRun_}, {"deviceSeconds", deviceSeconds_}, {"gapSeconds", gapSeconds_}};
  return out;
}

bool PrinterWorker::waitIdle(std::chrono::milliseconds wait) {
  std::unique_lock<std::mutex> hold(lock_);
  wake_.wait_for(hold, wait, [&] { return stopping_ || woken_; });
  woken_ = false;
  return !stopping_;
}

void PrinterWorker::setLink(const char* state, const std::string& error) {
  std::lock_guard<std::mutex> hold(lock_);
  if (linkState_ != state) {
    if (error.empty()) {
      logLine(Level::Notice, "printer " + config_.name + ": link " + state);
    } else {
      logLine(Level::Warning, "printer " + config_.name + ": link " + state + ": " + error);
    }
  }
  linkState_ = state;
  if (!error.empty()) lastError_ = error;
}

void PrinterWorker::addDeviceTime(std::chrono::steady_clock::time_point since) {
  const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - since;
  std::lock_guard<std::mutex> hold(lock_);
  deviceSeconds_ += spent.count();
}

void PrinterWorker::loop() {
  bool justRan = false;  // a job ended at lastEnd, just before this turn
  std::chrono::steady_clock::time_point lastEnd{};
  for (;;) {
    {
      std::lock_guard<std::mutex> hold(lock_);
      if (stopping_) return;
    }
    std::optional<Job> job;
    try {
      auto linkHold = link_.hold();
      if (!link_.open(config_.port)) {
        setLink("failed", "cannot open " + config_.port);
      } else {
        setLink("open", "");
        if (!settled_) settled_ = settleInterrupted();
        if (settled_) job = store_.nextQueued(config_.name);
        if (job && justRan) {
          const std::chrono::duration<double> gap = std::chrono::steady_clock::now() - lastEnd;
          std::lock_guard<std::mutex> hold(lock_);
          gapSeconds_ += gap.count();
        }
        justRan = false;
        if (job && run(*job) == Outcome::LinkDown) {
          link_.drop();
          settled_ = false;
          job.reset();
        }
        if (job) {
          lastEnd = std::chrono::steady_clock::now();
          justRan = true;
          continue;  // straight on to the next job: the printer is never idle while one waits
        }
      }
    } catch (const std::exception& e) {
      // The job database failed (disk full, I/O error). What the database holds is settled with
      // the device again before the next job, as after a restart.
      logLine(Level::Error, "printer " + config_.name + ": " + e.what());
      auto linkHold = link_.hold();
      link_.drop();
      settled_ = false;
    }
    // Nothing queued (a post wakes the worker), or the device out of reach (tried again).
    if (!waitIdle(kRetry)) return;
  }
}

int PrinterWorker::readCounter(const char* variable, int64_t& value) {
  char text[64] = {};
  const auto start = std::chrono::steady_clock::now();
  const int rc = getVariable(config_.device, variable, text, sizeof text);
  addDeviceTime(start);
  if (rc != KASOLINK_OK) return rc;
  const char* end = text + strnlen(text, sizeof text);
  if (std::from_chars(text, end, value).ec != std::errc()) return KASOLINK_ERR_PROTOCOL;
  return KASOLINK_OK;
}

int PrinterWorker::cancelOpenReceipt(const std::string& jobId) {
  int64_t last = 0;
  if (const int rc = readCounter("RCPNUM", last)) return rc;
  // The cancellation takes the next receipt number: a job's mark moves past it first, so that a
  // restart in between does not read the cancelled receipt as the job's completed one.
  if (!jobId.empty()) store_.setReceiptMark(jobId, last + 1);
  logLine(Level::Warning, "printer " + config_.name + ": cancelling the receipt left open on the device");
  return destroyParagon(config_.device, 0, kCancelText);
}

void PrinterWorker::finish(Job& job) {
  store_.finish(job);
  events_.publish({{"type", "job"}, {"id", job.id}, {"printer", job.printer}, {"state", job.state}});
  if (job.state == "failed") {
    logLine(Level::Warning, "job " + job.id + " failed: " + job.error);
  }
}

bool PrinterWorker::settleInterrupted() {
  for (Job& job : store_.withState(config_.name, "running")) {
    JobShape shape;
    try {
      shape = shapeOf(parseCalls(job.calls));
    } catch (const BadJob& e) {
      job.state = "failed";
      job.error = e.what();
      finish(job);
      continue;
    }
    if (shape.receipt) {
      if (!settleReceipt(job)) return false;
    } else if (shape.readOnly && job.code == 0) {
      store_.requeue(job.id, "interrupted while it ran; it only reads, so it runs again");
    } else if (job.code == 0) {
      job.state = "failed";
      job.error =
          "interrupted while it ran; not run again, because which of its commands reached the device is unknown";
      finish(job);
    } else {
      job.state = "failed";
      finish(job);
    }
  }
  return true;
}

bool PrinterWorker::settleReceipt(Job& job) {
  int64_t last = 0, open = 0;
  if (readCounter("RCPNUM", last) != KASOLINK_OK) return false;
  if (job.receiptMark && last > *job.receiptMark) {
    job.state = "done";
    job.note = "the device completed this job's receipt (receipt " + std::to_string(*job.receiptMark + 1) +
               ") before the interruption; nothing was sent again";
    finish(job);
    return true;
  }
  if (readCounter("RCPOPEN", open) != KASOLINK_OK) return false;
  if (open != 0) {
    const int rc = cancelOpenReceipt(job.id);
    if (isLinkFailure(rc)) return false;
    if (rc != KASOLINK_OK) {
      job.state = "failed";
      job.error = "the receipt left open could not be cancelled: destroyParagon gave " + std::to_string(rc);
      finish(job);
      return true;
    }
  }
  if (job.code != 0) {
    job.state = "failed";
    job.note = open != 0 ? "its receipt was cancelled on the device" : "no receipt of it was completed";
    finish(job);
  } else {
    store_.requeue(job.id, open != 0 ? "interrupted; its open receipt was cancelled on the device and it runs again"
                                     : "interrupted before its receipt was completed; it runs again");
  }
  return true;
}

PrinterWorker::Outcome PrinterWorker::run(Job job) {
  // The status names the job from before it is marked running until its outcome is stored, so
  // that "queue 0, nothing running" means every job has its final state.
  {
    std::lock_guard<std::mutex> hold(lock_);
    runningJob_ = job.id;
  }
  struct Ran {
    PrinterWorker& worker;
    ~Ran() {
      std::lock_guard<std::mutex> hold(worker.lock_);
      worker.runningJob_.clear();
      ++worker.jobsRun_;
    }
  } ran{*this};
  std::vector<ParsedCall> calls;
  try {
    calls = parseCalls(job.calls);
  } catch (const BadJob& e) {  // stored by an older gateway with other exports
    job.state = "failed";
    job.error = e.what();
    finish(job);
    return Outcome::Finished;
  }
  const JobShape shape = shapeOf(calls);
  std::optional<int64_t> mark;
  if (shape.receipt) {
    int64_t open = 0, last = 0;
    int rc = KASOLINK_OK;
    if (known_ && known_->link == link_.opened()) {
      last = known_->lastReceipt;
    } else {
      // A receipt left open by an earlier failure or by a job that did not end it: the new one
      // starts clean.
      rc = readCounter("RCPOPEN", open);
      if (rc == KASOLINK_OK && open != 0) rc = cancelOpenReceipt("");
      if (rc == KASOLINK_OK) rc = readCounter("RCPNUM", last);
    }
    if (rc != KASOLINK_OK) {
      setLink("failed", "reading the receipt counter gave " + std::to_string(rc));
      return isLinkFailure(rc) ? Outcome::LinkDown : Outcome::Finished;
    }
    mark = last;
  }
  store_.markRunning(job.id, mark);
  job.state = "running";
  job.receiptMark = mark;
  events_.publish({{"type", "job"}, {"id", job.id}, {"printer", job.printer}, {"state", job.state}});

  job.results = nlohmann::json::array();
  int failedCode = 0;
  for (size_t i = 0; i < calls.size() && failedCode == 0; ++i) {
    const auto start = std::chrono::steady_clock::now();
    CallOutcome outcome = runCall(config_.device, calls[i]);
    addDeviceTime(start);
    nlohmann::json result = {{"code", outcome.code}};
    if (!outcome.result.is_null()) result["result"] = std::move(outcome.result);
    job.results.push_back(std::move(result));
    if (outcome.code != KASOLINK_OK) {
      failedCode = outcome.code;
      job.code = outcome.code;
      job.error = std::string(calls[i].spec->name) + " (call " + std::to_string(i + 1) + ") failed with code " +
                  std::to_string(outcome.code);
    }
  }
  if (failedCode == 0) {
    job.state = "done";
    finish(job);
    // A completed receipt took the number after the mark. Any other job but a reading one may
    // have changed what the device holds.
    if (shape.receipt && !shape.leavesOpen) {
      known_ = DeviceKnown{link_.opened(), *mark + 1};
    } else if (!shape.readOnly) {
      known_.reset();
    }
    return Outcome::Finished;
  }
  known_.reset();
  if (isLinkFailure(failedCode)) setLink("failed", job.error);
  if (!shape.receipt) {
    job.state = "failed";
    finish(job);
    return isLinkFailure(failedCode) ? Outcome::LinkDown : Outcome::Finished;
  }
  // A receipt: the failure is stored first (the job stays running), then the device tells whether
  // the receipt was completed after all, or is open and is cancelled.
  store_.finish(job);
  if (isLinkFailure(failedCode)) {
    link_.drop();
    if (!link_.open(config_.port)) return Outcome::LinkDown;
  }
  return settleReceipt(job) ? Outcome::Finished : Outcome::LinkDown;
}

}  // namespace kasolink::gateway
