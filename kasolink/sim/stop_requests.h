// The operator's request to stop the simulator: SIGINT and SIGTERM on POSIX (stop_requests_posix.cpp),
// Ctrl+C, Ctrl+Break or closing the console on Windows (stop_requests_windows.cpp).
#pragma once

#include <atomic>
#include <functional>
#include <thread>

namespace kasolink::sim {

// Starts watching for stop requests; the flag turns true when one arrives. On POSIX a broken pipe
// no longer ends the process either (a host that hangs up is noticed by the send instead).
const std::atomic<bool>& watchStopRequests();

// Starts a thread that never takes a stop request itself, so that every request reaches the main
// thread, which looks at the flag at least every 100 ms. A signal taken by a connection thread that
// is about to end can otherwise be lost (ThreadSanitizer's runtime, for one, runs a handler only at
// the thread's next system call).
std::thread startWithoutStopRequests(std::function<void()> body);

}  // namespace kasolink::sim
