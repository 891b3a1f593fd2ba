// The Winsock 2.2 headers of the simulator's socket calls (sim/sockets.h), and its poll entry.
#pragma once

#include <winsock2.h>
#include <ws2tcpip.h>

namespace kasolink::sim::sockets {
using PollEntry = WSAPOLLFD;
}
