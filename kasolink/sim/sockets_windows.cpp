// The simulator's socket calls on Windows, Winsock 2.2 (sockets.h).
#include "sim/sockets.h"

#include <cerrno>

namespace kasolink::sim::sockets {

namespace {
// Offers the simulator's socket functions over Winsock, with handles carried as intptr_t: native()
// turns one back into a SOCKET for the system calls, and wrap() converts new ones. start() has to
// succeed before the others are used, because Winsock refuses them until WSAStartup has run.
// Errors are left in WSAGetLastError rather than errno, and interrupted() and wouldBlock() read
// them there right after a failure.
SOCKET native(intptr_t s) { return static_cast<SOCKET>(s); }
// INVALID_SOCKET becomes -1, so a failed open or accept looks the same to the caller as on POSIX.
intptr_t wrap(SOCKET s) { return s == INVALID_SOCKET ? -1 : static_cast<intptr_t>(s); }
}  // namespace

bool start() {
  WSADATA data;
  return WSAStartup(MAKEWORD(2, 2), &data) == 0;
}
intptr_t open(int family, int type, int protocol) {
  // The flag keeps child processes from inheriting the socket, as SOCK_CLOEXEC does on POSIX.
  return wrap(WSASocketW(family, type, protocol, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT));
}
intptr_t accept(intptr_t listener) { return wrap(::accept(native(listener), nullptr, nullptr)); }
void close(intptr_t s) { closesocket(native(s)); }
void shutdownBoth(intptr_t s) { shutdown(native(s), SD_BOTH); }
int setOption(intptr_t s, int level, int name, int value) {
  return setsockopt(native(s), level, name, reinterpret_cast<const char*>(&value), sizeof value);
}
int bind(intptr_t s, const sockaddr* address, size_t length) {
  return ::bind(native(s), address, static_cast<int>(length));
}
int listen(intptr_t s, int backlog) { return ::listen(native(s), backlog); }
int localAddress(intptr_t s, sockaddr_storage& address) {
  int length = sizeof address;
  return getsockname(native(s), reinterpret_cast<sockaddr*>(&address), &length);
}
// No flag is passed, since Windows has no SIGPIPE to suppress.
long send(intptr_t s, const void* bytes, size_t size) {
  return ::send(native(s), static_cast<const char*>(bytes), static_cast<int>(size), 0);
}
long receive(intptr_t s, void* into, size_t size) {
  return ::recv(native(s), static_cast<char*>(into), static_cast<int>(size), 0);
}
int poll(PollEntry* entries, size_t count, int waitMs) { return WSAPoll(entries, static_cast<ULONG>(count), waitMs); }
PollEntry entry(intptr_t s, short events) {
  // The empty braces also zero revents, so it holds no stale result before the first poll.
  PollEntry e{};
  e.fd = native(s);
  e.events = events;
  return e;
}
bool interrupted() { return WSAGetLastError() == WSAEINTR; }
bool wouldBlock() { return WSAGetLastError() == WSAEWOULDBLOCK; }
// Windows serves sockets only.
long receiveFrom(intptr_t fd, bool, void* into, size_t size) { return receive(fd, into, size); }
long sendTo(intptr_t fd, bool, const void* bytes, size_t size) { return send(fd, bytes, size); }
// SO_REUSEADDR would let another program take the port over here.
void allowQuickRebind(intptr_t) {}

}  // namespace kasolink::sim::sockets
