// The simulator's socket calls on POSIX (sockets.h).
#include "sim/sockets.h"

#include <cerrno>

namespace kasolink::sim::sockets {

// Wraps the POSIX socket calls behind functions whose handles are intptr_t, cast down to an int
// descriptor at the system call. Failures come back as the system's own -1, and the caller then
// asks interrupted() or wouldBlock(), which read errno and so must run before another call changes
// it. open and accept set close-on-exec, so a program started later does not inherit the
// descriptor.
bool start() { return true; }
intptr_t open(int family, int type, int protocol) { return ::socket(family, type | SOCK_CLOEXEC, protocol); }
intptr_t accept(intptr_t listener) { return ::accept4(static_cast<int>(listener), nullptr, nullptr, SOCK_CLOEXEC); }
void close(intptr_t s) { ::close(static_cast<int>(s)); }
void shutdownBoth(intptr_t s) { shutdown(static_cast<int>(s), SHUT_RDWR); }
int setOption(intptr_t s, int level, int name, int value) {
  return setsockopt(static_cast<int>(s), level, name, &value, sizeof value);
}
int bind(intptr_t s, const sockaddr* address, size_t length) {
  return ::bind(static_cast<int>(s), address, static_cast<socklen_t>(length));
}
int listen(intptr_t s, int backlog) { return ::listen(static_cast<int>(s), backlog); }
int localAddress(intptr_t s, sockaddr_storage& address) {
  socklen_t length = sizeof address;
  return getsockname(static_cast<int>(s), reinterpret_cast<sockaddr*>(&address), &length);
}
// MSG_NOSIGNAL turns a send to a peer that has gone into -1 with EPIPE instead of a SIGPIPE.
long send(intptr_t s, const void* bytes, size_t size) { return ::send(static_cast<int>(s), bytes, size, MSG_NOSIGNAL); }
long receive(intptr_t s, void* into, size_t size) { return ::recv(static_cast<int>(s), into, size, 0); }
int poll(PollEntry* entries, size_t count, int waitMs) { return ::poll(entries, count, waitMs); }
PollEntry entry(intptr_t s, short events) { return PollEntry{static_cast<int>(s), events, 0}; }
bool interrupted() { return errno == EINTR; }
bool wouldBlock() { return errno == EAGAIN || errno == EWOULDBLOCK; }
// recv fails with ENOTSOCK on a descriptor that is no socket, so those go through read.
long receiveFrom(intptr_t fd, bool isSocket, void* into, size_t size) {
  return isSocket ? receive(fd, into, size) : ::read(static_cast<int>(fd), into, size);
}
// write takes no such flag: a pipe without a reader raises SIGPIPE unless the process ignores it,
// as watchStopRequests arranges.
long sendTo(intptr_t fd, bool isSocket, const void* bytes, size_t size) {
  return isSocket ? send(fd, bytes, size) : ::write(static_cast<int>(fd), bytes, size);
}
void allowQuickRebind(intptr_t s) { setOption(s, SOL_SOCKET, SO_REUSEADDR, 1); }

}  // namespace kasolink::sim::sockets
