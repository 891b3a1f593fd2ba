// Stop requests by console event (stop_requests.h).
#include <windows.h>

#include "sim/stop_requests.h"

namespace kasolink::sim {
namespace {

// Lock-free, so the console handler thread may set it.
std::atomic<bool> stopRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free);

BOOL WINAPI onConsoleEvent(DWORD) {
  stopRequested = true;
  return TRUE;
}

}  // namespace

const std::atomic<bool>& watchStopRequests() {
  SetConsoleCtrlHandler(onConsoleEvent, TRUE);
  return stopRequested;
}

// Console events arrive on a thread of their own; other threads need nothing.
std::thread startWithoutStopRequests(std::function<void()> body) { return std::thread(std::move(body)); }

}  // namespace kasolink::sim
