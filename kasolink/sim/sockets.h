// The simulator's socket calls, the same on POSIX and Windows (Winsock 2.2). A socket is an intptr_t,
// -1 for none. Sends never raise SIGPIPE.
#pragma once

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <cstddef>
#include <cstdint>

namespace kasolink::sim::sockets {

#ifdef _WIN32
using PollEntry = WSAPOLLFD;
#else
using PollEntry = pollfd;
#endif

// Starts the socket library (Windows); false when it cannot be started.
bool start();
// A stream socket of the family, not inherited by child processes; -1 on failure.
intptr_t open(int family, int type, int protocol);
intptr_t accept(intptr_t listener);
void close(intptr_t s);
// Ends both directions (the peer sees the connection closed).
void shutdownBoth(intptr_t s);
int setOption(intptr_t s, int level, int name, int value);
int bind(intptr_t s, const sockaddr* address, size_t length);
int listen(intptr_t s, int backlog);
int localAddress(intptr_t s, sockaddr_storage& address);
long send(intptr_t s, const void* bytes, size_t size);
long receive(intptr_t s, void* into, size_t size);
// poll() over sockets: the number ready, 0 on time-out, below 0 on failure (EINTR included).
int poll(PollEntry* entries, size_t count, int waitMs);
PollEntry entry(intptr_t s, short events);
// The last socket error says "interrupted" or "try again".
bool interrupted();
bool wouldBlock();

}  // namespace kasolink::sim::sockets
