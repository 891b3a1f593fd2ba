// TcpSocket: the TCP connection of TcpDriver, the only place that makes socket calls. POSIX sockets
// in tcp_socket_posix.cpp, Winsock 2.2 in tcp_socket_windows.cpp.
//
// Contract: blocking connect to the first address of the host that accepts; sends never raise
// SIGPIPE; every receive is bounded by the wait it is given. Not thread-safe: the driver's caller
// serialises access.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kasolink::link {

class TcpSocket {
 public:
  TcpSocket() = default;
  ~TcpSocket();
  TcpSocket(const TcpSocket&) = delete;
  TcpSocket& operator=(const TcpSocket&) = delete;

  // Connects to `host` at `service` (a port number), trying every address the name resolves to,
  // with Nagle's delay off (a frame's check byte leaves in a second small send, which would
  // otherwise wait for the peer's delayed acknowledgement). False when no address accepts.
  bool connect(const std::string& host, const std::string& service);
  void close();
  bool isOpen() const { return handle != kClosed; }

  // Sends all `count` bytes (a short send is continued). False when the connection failed.
  bool sendAll(const uint8_t* bytes, size_t count);

  // Receives up to `size` bytes, waiting at most `waitMs` for the first (0: only what is already
  // there). Returns the number of bytes, 0 when the peer closed the connection or the receive
  // failed, -1 when the wait passed without a byte.
  long receive(uint8_t* into, size_t size, int waitMs);

 private:
  static constexpr intptr_t kClosed = -1;
  intptr_t handle = kClosed;  // the descriptor or SOCKET
  int receiveWaitMs = 0;      // POSIX: the receive time-out set on the socket (0: none yet)
};

}  // namespace kasolink::link
