// The POSIX socket headers of the simulator's socket calls (sim/sockets.h), and its poll entry.
#pragma once

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kasolink::sim::sockets {
using PollEntry = pollfd;
}
