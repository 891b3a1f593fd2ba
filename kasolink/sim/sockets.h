// The simulator's socket calls, the same on POSIX and Windows (Winsock 2.2): sockets_posix.cpp and
// sockets_windows.cpp, with this system's socket headers and PollEntry from socket_headers.h in
// sim/posix or sim/windows (the build puts its system's folder on the include path). A socket is
// an intptr_t, -1 for none. Sends never raise SIGPIPE.
#pragma once

#include <cstddef>
#include <cstdint>

#include "socket_headers.h"

namespace kasolink::sim::sockets {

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

// Receive and send on a port's descriptor: a socket, or on POSIX also a terminal (isSocket false).
long receiveFrom(intptr_t fd, bool isSocket, void* into, size_t size);
long sendTo(intptr_t fd, bool isSocket, const void* bytes, size_t size);
// Lets a listener bind its port again at once after a restart (POSIX; Windows does not: there the
// same option would let another program take the port over).
void allowQuickRebind(intptr_t s);

}  // namespace kasolink::sim::sockets
