// The few socket calls of the test devices, the same on POSIX and Windows: a socket is an intptr_t
// (-1 for none); sends never raise SIGPIPE.
#pragma once

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <cstddef>
#include <cstdint>

namespace kasolink::testkit::sockets {

#ifdef _WIN32
using PollEntry = WSAPOLLFD;
inline SOCKET native(intptr_t s) { return static_cast<SOCKET>(s); }
#else
using PollEntry = pollfd;
inline int native(intptr_t s) { return static_cast<int>(s); }
#endif

// Starts the socket library (Windows) once per process.
void startLibrary();

// A TCP socket listening on 127.0.0.1 at a port the system picks; -1 on failure.
intptr_t listenOnLoopback(int& port);
// Accepts a connection (with Nagle's delay off); -1 on failure.
intptr_t acceptOne(intptr_t listener);
// Connects to 127.0.0.1:port; -1 on failure.
intptr_t connectLoopback(int port);
void closeSocket(intptr_t s);
long sendBytes(intptr_t s, const void* bytes, size_t size);
long receiveBytes(intptr_t s, void* into, size_t size);
// poll() over the sockets; the number ready, 0 on time-out, below 0 on failure.
int pollSockets(PollEntry* entries, size_t count, int waitMs);
inline PollEntry pollEntry(intptr_t s) {
  PollEntry e{};
  e.fd = native(s);
  e.events = POLLIN;
  return e;
}
// Bytes sent on `s` and not yet acknowledged by the peer; -1 when the system cannot tell.
int unacknowledgedBytes(intptr_t s);

}  // namespace kasolink::testkit::sockets
