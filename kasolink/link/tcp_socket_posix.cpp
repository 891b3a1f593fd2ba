// TcpSocket over POSIX sockets: getaddrinfo, blocking connect, send with MSG_NOSIGNAL (a device that
// hangs up must never kill the host with SIGPIPE), recv bounded by the socket's receive time-out.
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "link/tcp_socket.h"

namespace kasolink::link {

TcpSocket::~TcpSocket() { close(); }

bool TcpSocket::connect(const std::string& host, const std::string& service) {
  close();
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0) return false;
  int connected = -1;
  for (addrinfo* a = found; a && connected < 0; a = a->ai_next) {
    int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) break;
    int rc;
    do {
      rc = ::connect(fd, a->ai_addr, a->ai_addrlen);
    } while (rc != 0 && errno == EINTR);
    if (rc == 0) {
      connected = fd;
    } else {
      ::close(fd);
    }
  }
  freeaddrinfo(found);
  if (connected < 0) return false;
  int one = 1;
  setsockopt(connected, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  handle = connected;
  receiveWaitMs = 0;
  return true;
}

void TcpSocket::close() {
  if (!isOpen()) return;
  ::close(static_cast<int>(handle));
  handle = kClosed;
}

bool TcpSocket::sendAll(const uint8_t* bytes, size_t count) {
  while (count > 0) {
    ssize_t n = ::send(static_cast<int>(handle), bytes, count, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    count -= static_cast<size_t>(n);
  }
  return true;
}

long TcpSocket::receive(uint8_t* into, size_t size, int waitMs) {
  const int fd = static_cast<int>(handle);
  int flags = MSG_DONTWAIT;
  if (waitMs > 0) {
    // One call waits and receives: the socket's receive time-out is the wait.
    flags = 0;
    if (waitMs != receiveWaitMs) {
      timeval wait{waitMs / 1000, (waitMs % 1000) * 1000};
      if (::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait) != 0) return 0;
      receiveWaitMs = waitMs;
    }
  }
  ssize_t n;
  do {
    n = ::recv(fd, into, size, flags);
  } while (n < 0 && errno == EINTR);
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return -1;
  if (n < 0) return 0;  // a receive error: reported like a closed connection
  return static_cast<long>(n);
}

}  // namespace kasolink::link
