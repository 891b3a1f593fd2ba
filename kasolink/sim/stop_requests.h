// The operator's request to stop the simulator: SIGINT and SIGTERM on POSIX (stop_requests_posix.cpp),
// Ctrl+C, Ctrl+Break or closing the console on Windows (stop_requests_windows.cpp).
#pragma once

#include <atomic>

namespace kasolink::sim {

// Starts watching for stop requests; the flag turns true when one arrives. On POSIX a broken pipe
// no longer ends the process either (a host that hangs up is noticed by the send instead).
const std::atomic<bool>& watchStopRequests();

}  // namespace kasolink::sim
