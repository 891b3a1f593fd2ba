// The simulator's listeners: a TCP socket (loopback only unless remote hosts are allowed
// explicitly) and, on request, a pseudo-terminal. Every accepted connection and the
// pseudo-terminal get a Session on a thread of their own; all share the one Device.
//
// Pseudo-terminals have no modem lines: the device cannot hold CTS or DSR off there, so --busy
// shows only as a slower answer on that link (the host sees CTS and DSR always on).
#pragma once

#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "sim/device.h"
#include "sim/session.h"

namespace kasolink::sim {

struct ServerOptions {
  std::string host = "127.0.0.1";
  std::string port = "64000";
  bool allowRemote = false;  // listen on a non-loopback address
  bool pty = false;
  uint32_t ptyBaud = 0;  // pace the pseudo-terminal as a line of this many baud (0: as fast as it goes)
  std::string stateFile;
  std::string imagesDir;  // --images: printed pictures saved there as PNG files
  FaultOptions faults;
  SessionTiming timing;
  size_t maxConnections = 8;  // served at once; more are closed at once
};

class Server {
 public:
  Server(Device& device, ServerOptions options);
  ~Server();

  // Binds the listener (and opens the pseudo-terminal); false with a message on failure.
  bool start(std::string& error);
  std::string tcpAddress() const { return boundAddress; }  // "host:port" actually bound
  std::string ptyPath() const { return slavePath; }
  // Serves until `stopRequested` becomes true (seen within a tenth of a second), then ends every
  // session.
  void run(const std::atomic<bool>& stopRequested);

 private:
  struct Connection {
    intptr_t fd = -1;  // the connection's socket
    std::thread thread;
    std::atomic<bool> done{false};
  };
  void accept();
  void reap(bool all);

  Device& device;
  ServerOptions options;
  intptr_t listenFd = -1;
  int ptyMaster = -1, ptySlave = -1;
  std::string boundAddress, slavePath;
  std::atomic<bool> stopping{false};
  std::list<std::unique_ptr<Connection>> connections;
  std::thread ptyThread;
};

}  // namespace kasolink::sim
