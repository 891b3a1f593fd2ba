// The test devices' loopback sockets, on top of the simulator's socket calls (sim/sockets.h), the
// same on POSIX and Windows.
#pragma once

#include <cstdint>

#include "sim/sockets.h"

namespace kasolink::testkit::sockets {

using namespace kasolink::sim::sockets;

// A TCP socket listening on 127.0.0.1 at a port the system picks; -1 on failure.
intptr_t listenOnLoopback(int& port);
// Accepts a connection with Nagle's delay off; -1 on failure.
intptr_t acceptOne(intptr_t listener);
// Connects to 127.0.0.1:port; -1 on failure.
intptr_t connectLoopback(int port);
// Bytes sent on `s` and not yet acknowledged by the peer; -1 when the system cannot tell.
int unacknowledgedBytes(intptr_t s);

}  // namespace kasolink::testkit::sockets
