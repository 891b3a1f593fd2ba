// The test devices' socket calls on POSIX and Windows.
#include "testkit/sockets.h"

#ifndef _WIN32
#include <linux/sockios.h>
#include <sys/ioctl.h>
#endif

#include <mutex>

namespace kasolink::testkit::sockets {

void startLibrary() {
#ifdef _WIN32
  static std::once_flag started;
  std::call_once(started, [] {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
  });
#endif
}

namespace {

intptr_t newStreamSocket() {
  startLibrary();
#ifdef _WIN32
  SOCKET s = ::socket(AF_INET, SOCK_STREAM, 0);
  return s == INVALID_SOCKET ? -1 : static_cast<intptr_t>(s);
#else
  return ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
#endif
}

sockaddr_in loopback(int port) {
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port));
  return addr;
}

void noDelay(intptr_t s) {
  int one = 1;
  setsockopt(native(s), IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&one), sizeof one);
}

}  // namespace

intptr_t listenOnLoopback(int& port) {
  intptr_t s = newStreamSocket();
  if (s < 0) return -1;
  sockaddr_in addr = loopback(0);
  if (bind(native(s), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(native(s), 4) != 0) {
    closeSocket(s);
    return -1;
  }
  socklen_t len = sizeof addr;
  getsockname(native(s), reinterpret_cast<sockaddr*>(&addr), &len);
  port = ntohs(addr.sin_port);
  return s;
}

intptr_t acceptOne(intptr_t listener) {
#ifdef _WIN32
  SOCKET got = ::accept(native(listener), nullptr, nullptr);
  intptr_t s = got == INVALID_SOCKET ? -1 : static_cast<intptr_t>(got);
#else
  intptr_t s = ::accept4(native(listener), nullptr, nullptr, SOCK_CLOEXEC);
#endif
  if (s >= 0) noDelay(s);
  return s;
}

intptr_t connectLoopback(int port) {
  intptr_t s = newStreamSocket();
  if (s < 0) return -1;
  sockaddr_in addr = loopback(port);
  if (::connect(native(s), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    closeSocket(s);
    return -1;
  }
  noDelay(s);
  return s;
}

void closeSocket(intptr_t s) {
  if (s < 0) return;
#ifdef _WIN32
  ::closesocket(native(s));
#else
  ::close(native(s));
#endif
}

long sendBytes(intptr_t s, const void* bytes, size_t size) {
#ifdef _WIN32
  return ::send(native(s), static_cast<const char*>(bytes), static_cast<int>(size), 0);
#else
  return ::send(native(s), bytes, size, MSG_NOSIGNAL);
#endif
}

long receiveBytes(intptr_t s, void* into, size_t size) {
#ifdef _WIN32
  return ::recv(native(s), static_cast<char*>(into), static_cast<int>(size), 0);
#else
  return ::recv(native(s), into, size, 0);
#endif
}

int pollSockets(PollEntry* entries, size_t count, int waitMs) {
#ifdef _WIN32
  return ::WSAPoll(entries, static_cast<ULONG>(count), waitMs);
#else
  return ::poll(entries, count, waitMs);
#endif
}

int unacknowledgedBytes(intptr_t s) {
#ifdef _WIN32
  (void)s;
  return -1;
#else
  int unacknowledged = 0;
  return ::ioctl(native(s), SIOCOUTQ, &unacknowledged) == 0 ? unacknowledged : -1;
#endif
}

}  // namespace kasolink::testkit::sockets
