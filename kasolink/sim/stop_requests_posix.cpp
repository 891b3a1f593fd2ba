// Stop requests by signal (stop_requests.h).
#include <signal.h>

#include "sim/stop_requests.h"

namespace kasolink::sim {
namespace {

// Lock-free, so the signal handler may set it.
std::atomic<bool> stopRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void onSignal(int) { stopRequested = true; }

}  // namespace

const std::atomic<bool>& watchStopRequests() {
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  signal(SIGPIPE, SIG_IGN);
  return stopRequested;
}

}  // namespace kasolink::sim
