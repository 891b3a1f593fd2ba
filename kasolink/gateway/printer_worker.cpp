// The printer's worker and the reconciliation of interrupted jobs with the device.
//
// Exactly once: a receipt job is stored running, together with the number of the receipt before
// its own (its mark), in a synced commit before its first command is sent. Every receipt the
// device closes, completed or cancelled, takes the next number. So when a running job is found
// after a stop or a link failure, RCPNUM above the mark means its receipt was completed: the job is
// done and nothing is sent again. Otherwise a receipt still open on the device (RCPOPEN) is
// cancelled, with the mark first moved past the number the cancellation takes, and the job runs
// again (or fails, when one of its calls had already failed).
//
// One commit takes several receipt jobs at once when the device prints faster than a commit is
// synced: each is marked with the number the receipt before it takes, the jobs run in that order
// and any cancellation on the device comes only after a commit giving the jobs not started back
// to the queue. A job's outcome is stored with the next commit (docs/kasolink-gateway.md has the
// argument for every point of a crash).
#include "gateway/printer_worker.h"

#include <kasolink.h>

#include <algorithm>
#include <charconv>
#include <cstring>

#include "gateway/log.h"

namespace kasolink::gateway {

namespace {

constexpr auto kRetry = std::chrono::seconds(1);
const char* const kCancelText = "zrusene";
// At most this many jobs taken by one commit.
constexpr size_t kMaxClaim = 32;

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

double seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void average(double& mean, double sample) { mean = mean == 0 ? sample : 0.8 * mean + 0.2 * sample; }

std::vector<std::string> idsOf(const std::deque<Job>& jobs) {
  std::vector<std::string> ids;
  for (const Job& job : jobs) ids.push_back(job.id);
  return ids;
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

void PrinterWorker::requestStop() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    stopping_ = true;
  }
  wake_.notify_all();
}

void PrinterWorker::stop() {
  requestStop();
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
      if (stopping_) break;
    }
    bool wait = true;
    try {
      auto linkHold = link_.hold();
      if (!link_.open(config_.port)) {
        setLink("failed", "cannot open " + config_.port);
      } else {
        setLink("open", "");
        if (!settled_) {
          saveOutcomes();  // what was run is stored before the settling sends anything
          settled_ = settleInterrupted();
        }
        std::optional<Job> job;
        const Next next = settled_ ? takeNext(job) : Next::Unreachable;
        if (job && justRan) {
          std::lock_guard<std::mutex> hold(lock_);
          gapSeconds_ += seconds(lastEnd);
        }
        justRan = false;
        if (job && run(*job) == Outcome::LinkDown) {
          link_.drop();
          settled_ = false;
        } else if (job) {
          lastEnd = std::chrono::steady_clock::now();
          justRan = true;
        }
        // Straight on to the next job: the printer is never idle while one waits (also when the
        // job seen was cancelled before it could be taken).
        wait = !justRan && !(next == Next::Job && !job);
        if (wait) saveOutcomes();
      }
    } catch (const std::exception& e) {
      // The job database failed (disk full, I/O error). What the database holds is settled with
      // the device again before the next job, as after a restart.
      logLine(Level::Error, "printer " + config_.name + ": " + e.what());
      auto linkHold = link_.hold();
      link_.drop();
      settled_ = false;
      claimed_.clear();
      unsaved_.clear();
      known_.reset();
      std::lock_guard<std::mutex> hold(lock_);
      runningJob_.clear();
    }
    // Nothing queued (a post wakes the worker), or the device out of reach (tried again).
    if (wait && !waitIdle(kRetry)) break;
  }
  // Stopping: the jobs taken and not started go back to the queue with the last outcomes.
  try {
    WorkerCommit last;
    last.released = idsOf(claimed_);
    claimed_.clear();
    commit(std::move(last));
  } catch (const std::exception& e) {
    logLine(Level::Error, "printer " + config_.name + ": " + e.what());
  }
}

size_t PrinterWorker::claimWindow() const {
  // As many receipts as the device prints while a commit is synced, and one: on a printer that
  // takes its time, one job a commit (its start stored with the last one's outcome).
  if (receiptSeconds_ <= 0) return 1;
  return std::min(kMaxClaim, 1 + static_cast<size_t>(commitSeconds_ / receiptSeconds_));
}

void PrinterWorker::publish(const Job& job) {
  events_.publish({{"type", "job"}, {"id", job.id}, {"printer", job.printer}, {"state", job.state}});
  if (job.state == "failed") logLine(Level::Warning, "job " + job.id + " failed: " + job.error);
}

void PrinterWorker::commit(WorkerCommit change) {
  std::vector<Job> outcomes;
  outcomes.swap(unsaved_);
  change.outcomes.insert(change.outcomes.begin(), outcomes.begin(), outcomes.end());
  const bool empty = change.outcomes.empty() && change.released.empty() && change.claim == 0;
  if (empty) return;
  const auto start = std::chrono::steady_clock::now();
  std::vector<Job> claimed = store_.commit(change);
  average(commitSeconds_, seconds(start));
  claimed_.insert(claimed_.end(), claimed.begin(), claimed.end());
  for (const Job& job : outcomes) publish(job);
  std::lock_guard<std::mutex> hold(lock_);
  if (!outcomes.empty() && runningJob_ == outcomes.back().id) runningJob_.clear();
}

void PrinterWorker::saveOutcomes() { commit(WorkerCommit{}); }

bool PrinterWorker::learnReceiptNumber() {
  // A receipt left open by an earlier failure or by a job that did not end it: the new one starts
  // clean.
  int64_t open = 0, last = 0;
  int rc = readCounter("RCPOPEN", open);
  if (rc == KASOLINK_OK && open != 0) rc = cancelOpenReceipt("", {});
  if (rc == KASOLINK_OK) rc = readCounter("RCPNUM", last);
  if (rc != KASOLINK_OK) {
    setLink("failed", "reading the receipt counter gave " + std::to_string(rc));
    if (isLinkFailure(rc)) {
      link_.drop();
      settled_ = false;
    }
    return false;
  }
  known_ = DeviceKnown{link_.opened(), last};
  return true;
}

PrinterWorker::Next PrinterWorker::takeNext(std::optional<Job>& job) {
  if (claimed_.empty()) {
    const std::optional<Job> next = store_.nextQueued(config_.name);
    if (!next) return Next::Nothing;
    if (!known_ || known_->link != link_.opened()) {
      bool receipt = false;
      try {
        receipt = shapeOf(parseCalls(next->calls)).receipt;
      } catch (const BadJob&) {
      }
      if (receipt) {
        saveOutcomes();  // stored before the device is asked (and a receipt left open cancelled)
        if (!learnReceiptNumber()) return Next::Unreachable;
      }
    }
    WorkerCommit take;
    take.printer = config_.name;
    take.claim = claimWindow();
    if (known_ && known_->link == link_.opened()) take.receiptMark = known_->lastReceipt;
    commit(std::move(take));
    // Empty when the job seen was cancelled meanwhile: the loop looks again.
    if (claimed_.empty()) return Next::Job;
  }
  job = std::move(claimed_.front());
  claimed_.pop_front();
  return Next::Job;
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

int PrinterWorker::cancelOpenReceipt(const std::string& jobId, const std::vector<std::string>& released) {
  int64_t last = 0;
  if (const int rc = readCounter("RCPNUM", last)) return rc;
  // The cancellation takes the next receipt number: a job's mark moves past it first, so that a
  // restart in between does not read the cancelled receipt as the job's completed one.
  if (!jobId.empty()) store_.setReceiptMark(jobId, last + 1, released);
  logLine(Level::Warning, "printer " + config_.name + ": cancelling the receipt left open on the device");
  return destroyParagon(config_.device, 0, kCancelText);
}

void PrinterWorker::finish(Job& job) {
  store_.finish(job);
  publish(job);
}

bool PrinterWorker::settleInterrupted() {
  // The jobs found running were taken together, in this order; each started only after the one
  // before it completed its receipt. So the first one not completed is the last that can have
  // sent anything, and the ones after it go back to the queue before the device is touched.
  std::vector<Job> running = store_.withState(config_.name, "running");
  for (size_t i = 0; i < running.size(); ++i) {
    Job& job = running[i];
    std::vector<std::string> later;
    for (size_t k = i + 1; k < running.size(); ++k) later.push_back(running[k].id);
    JobShape shape;
    bool parsed = true;
    try {
      shape = shapeOf(parseCalls(job.calls));
    } catch (const BadJob& e) {
      parsed = false;
      job.state = "failed";
      job.error = e.what();
    }
    if (parsed && shape.receipt) {
      const Settled settled = settleReceipt(job, later);
      if (settled == Settled::Completed) continue;
      return settled == Settled::Done;
    }
    if (!later.empty()) {
      WorkerCommit release;
      release.released = later;
      commit(std::move(release));
    }
    if (!parsed) {
      finish(job);
    } else if (shape.readOnly && job.code == 0) {
      store_.requeue(job.id, "interrupted while it ran; it only reads, so it runs again");
    } else {
      job.state = "failed";
      if (job.code == 0)
        job.error =
            "interrupted while it ran; not run again, because which of its commands reached the device is unknown";
      finish(job);
    }
    return true;
  }
  return true;
}

PrinterWorker::Settled PrinterWorker::settleReceipt(Job& job, const std::vector<std::string>& later) {
  int64_t last = 0, open = 0;
  if (readCounter("RCPNUM", last) != KASOLINK_OK) return Settled::Unreachable;
  if (job.receiptMark && last > *job.receiptMark) {
    job.state = "done";
    job.note = "the device completed this job's receipt (receipt " + std::to_string(*job.receiptMark + 1) +
               ") before the interruption; nothing was sent again";
    finish(job);
    return Settled::Completed;
  }
  if (readCounter("RCPOPEN", open) != KASOLINK_OK) return Settled::Unreachable;
  if (open != 0) {
    const int rc = cancelOpenReceipt(job.id, later);
    if (isLinkFailure(rc)) return Settled::Unreachable;
    if (rc != KASOLINK_OK) {
      job.state = "failed";
      job.error = "the receipt left open could not be cancelled: destroyParagon gave " + std::to_string(rc);
      finish(job);
      return Settled::Done;
    }
  } else if (!later.empty()) {
    WorkerCommit release;
    release.released = later;
    commit(std::move(release));
  }
  if (job.code != 0) {
    job.state = "failed";
    job.note = open != 0 ? "its receipt was cancelled on the device" : "no receipt of it was completed";
    finish(job);
  } else {
    store_.requeue(job.id, open != 0 ? "interrupted; its open receipt was cancelled on the device and it runs again"
                                     : "interrupted before its receipt was completed; it runs again");
  }
  return Settled::Done;
}

PrinterWorker::Outcome PrinterWorker::run(Job job) {
  // The status names the job from its start until its outcome is stored, so that "queue 0,
  // nothing running" means every job has its final state.
  {
    std::lock_guard<std::mutex> hold(lock_);
    runningJob_ = job.id;
    ++jobsRun_;
  }
  std::vector<ParsedCall> calls;
  try {
    calls = parseCalls(job.calls);
  } catch (const BadJob& e) {  // stored by an older gateway with other exports
    job.state = "failed";
    job.error = e.what();
    unsaved_.push_back(job);
    return Outcome::Finished;
  }
  const JobShape shape = shapeOf(calls);
  job.state = "running";
  events_.publish({{"type", "job"}, {"id", job.id}, {"printer", job.printer}, {"state", job.state}});

  job.results = nlohmann::json::array();
  int failedCode = 0;
  double deviceTime = 0;
  for (size_t i = 0; i < calls.size() && failedCode == 0; ++i) {
    const auto start = std::chrono::steady_clock::now();
    CallOutcome outcome = runCall(config_.device, calls[i]);
    deviceTime += seconds(start);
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
    unsaved_.push_back(job);
    // A completed receipt took the number after the mark. Any other job but a reading one may
    // have changed what the device holds.
    if (shape.receipt && !shape.leavesOpen && job.receiptMark) {
      known_ = DeviceKnown{link_.opened(), *job.receiptMark + 1};
      average(receiptSeconds_, deviceTime);
    } else if (!shape.readOnly) {
      known_.reset();
    }
    return Outcome::Finished;
  }
  known_.reset();
  if (isLinkFailure(failedCode)) setLink("failed", job.error);
  // The jobs taken after this one go back to the queue, stored with the failure (the job stays
  // running while the device is asked what became of its receipt) before anything else is sent.
  WorkerCommit failure;
  failure.released = idsOf(claimed_);
  claimed_.clear();
  if (!shape.receipt) {
    job.state = "failed";
    unsaved_.push_back(job);
    commit(std::move(failure));
    return isLinkFailure(failedCode) ? Outcome::LinkDown : Outcome::Finished;
  }
  failure.outcomes.push_back(job);
  commit(std::move(failure));
  bool settled = false;
  if (isLinkFailure(failedCode)) link_.drop();
  if (link_.open(config_.port)) settled = settleReceipt(job, {}) != Settled::Unreachable;
  std::lock_guard<std::mutex> hold(lock_);
  runningJob_.clear();
  return settled ? Outcome::Finished : Outcome::LinkDown;
}

}  // namespace kasolink::gateway
