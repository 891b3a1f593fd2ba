// TcpSocket over Winsock 2.2: the socket library is started for each connection and released when
// it closes (Winsock counts the starts); getaddrinfo, blocking connect, send, and a readability
// wait with select() before each receive. A receive time-out on the socket (SO_RCVTIMEO) is not
// used: after one expires, Windows leaves the connection in an undefined state.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <climits>

#include "link/tcp_socket.h"

namespace kasolink::link {

namespace {

SOCKET asSocket(intptr_t handle) { return static_cast<SOCKET>(handle); }

}  // namespace

TcpSocket::~TcpSocket() { close(); }

bool TcpSocket::connect(const std::string& host, const std::string& service) {
  close();
  WSADATA started;
  if (::WSAStartup(MAKEWORD(2, 2), &started) != 0) return false;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  addrinfo* found = nullptr;
  SOCKET connected = INVALID_SOCKET;
  if (::getaddrinfo(host.c_str(), service.c_str(), &hints, &found) == 0) {
    for (addrinfo* a = found; a && connected == INVALID_SOCKET; a = a->ai_next) {
      SOCKET s = ::WSASocketW(a->ai_family, a->ai_socktype, a->ai_protocol, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
      if (s == INVALID_SOCKET) break;
      if (::connect(s, a->ai_addr, static_cast<int>(a->ai_addrlen)) == 0) {
        connected = s;
      } else {
        ::closesocket(s);
      }
    }
    ::freeaddrinfo(found);
  }
  if (connected == INVALID_SOCKET) {
    ::WSACleanup();
    return false;
  }
  BOOL one = TRUE;
  ::setsockopt(connected, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&one), sizeof one);
  handle = static_cast<intptr_t>(connected);
  return true;
}

void TcpSocket::close() {
  if (!isOpen()) return;
  ::closesocket(asSocket(handle));
  handle = kClosed;
  ::WSACleanup();
}

bool TcpSocket::sendAll(const uint8_t* bytes, size_t count) {
  while (count > 0) {
    const int piece = count > INT_MAX ? INT_MAX : static_cast<int>(count);
    int n = ::send(asSocket(handle), reinterpret_cast<const char*>(bytes), piece, 0);
    if (n <= 0) return false;
    bytes += n;
    count -= static_cast<size_t>(n);
  }
  return true;
}

long TcpSocket::receive(uint8_t* into, size_t size, int waitMs) {
  const SOCKET s = asSocket(handle);
  fd_set readable;
  FD_ZERO(&readable);
  FD_SET(s, &readable);
  const int ms = waitMs > 0 ? waitMs : 0;
  timeval wait{ms / 1000, (ms % 1000) * 1000};
  const int ready = ::select(0, &readable, nullptr, nullptr, &wait);
  if (ready == 0) return -1;
  if (ready < 0) return 0;
  const int piece = size > INT_MAX ? INT_MAX : static_cast<int>(size);
  int n = ::recv(s, reinterpret_cast<char*>(into), piece, 0);
  return n > 0 ? n : 0;  // 0: closed by the peer; below 0: a receive error, reported alike
}

}  // namespace kasolink::link
