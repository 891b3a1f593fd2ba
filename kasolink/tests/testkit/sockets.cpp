// The test devices' loopback sockets (sockets.h).
#include "testkit/sockets.h"

#ifndef _WIN32
#include <linux/sockios.h>
#include <sys/ioctl.h>
#endif

namespace kasolink::testkit::sockets {

namespace {

// Opens the TCP sockets used by the test devices, bound or connected to the loopback address.
// Functions that open one call start() first, return the handle or -1, and close a half-prepared
// socket before reporting failure.
sockaddr_in loopback(int port) {
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port));
  return addr;
}

}  // namespace

intptr_t listenOnLoopback(int& port) {
  if (!start()) return -1;
  intptr_t s = open(AF_INET, SOCK_STREAM, 0);
  if (s < 0) return -1;
  // Port 0 lets the system choose; the number it chose is known only after bind, so localAddress()
  // reads it back for the caller.
  sockaddr_in addr = loopback(0);
  sockaddr_storage bound{};
  if (bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(s, 4) != 0 ||
      localAddress(s, bound) != 0) {
    close(s);
    return -1;
  }
  port = ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
  return s;
}

intptr_t acceptOne(intptr_t listener) {
  intptr_t s = accept(listener);
  // Small replies leave at once instead of waiting for earlier ones to be acknowledged.
  if (s >= 0) setOption(s, IPPROTO_TCP, TCP_NODELAY, 1);
  return s;
}

intptr_t connectLoopback(int port) {
  if (!start()) return -1;
  intptr_t s = open(AF_INET, SOCK_STREAM, 0);
  if (s < 0) return -1;
  sockaddr_in addr = loopback(port);
#ifdef _WIN32
  const int rc = ::connect(static_cast<SOCKET>(s), reinterpret_cast<sockaddr*>(&addr), sizeof addr);
#else
  const int rc = ::connect(static_cast<int>(s), reinterpret_cast<sockaddr*>(&addr), sizeof addr);
#endif
  if (rc != 0) {
    close(s);
    return -1;
  }
  setOption(s, IPPROTO_TCP, TCP_NODELAY, 1);
  return s;
}

int unacknowledgedBytes(intptr_t s) {
#ifdef _WIN32
  (void)s;
  return -1;
#else
  int unacknowledged = 0;
  // A failed query also gives -1, which waitUntilDelivered() answers with a fixed pause.
  return ::ioctl(static_cast<int>(s), SIOCOUTQ, &unacknowledged) == 0 ? unacknowledged : -1;
#endif
}

}  // namespace kasolink::testkit::sockets
