// TCP and pseudo-terminal listeners of the simulator.
#include "sim/server.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "sim/port.h"
#include "sim/pseudo_terminal.h"
#include "sim/sockets.h"
#include "sim/stop_requests.h"

namespace kasolink::sim {

namespace {
// Accepts TCP connections and runs each, like the optional pseudo-terminal, as a Session on its
// own thread. start must succeed before run, which polls the listener, lets accept start sessions
// and lets reap join the finished ones. The connection list has no lock: session threads never
// touch it and report back through the atomic done flag. Setting stopping tells all sessions to
// end. The loopback test takes the whole 127.x.x.x range and the IPv6 loopback address; other
// address families fail it.
bool isLoopback(const sockaddr* address) {
  if (address->sa_family == AF_INET) {
    const auto* in = reinterpret_cast<const sockaddr_in*>(address);
    return (ntohl(in->sin_addr.s_addr) >> 24) == 127;
  }
  if (address->sa_family == AF_INET6) {
    const auto* in6 = reinterpret_cast<const sockaddr_in6*>(address);
    return IN6_IS_ADDR_LOOPBACK(&in6->sin6_addr);
  }
  return false;
}

// Numeric flags avoid a name lookup. IPv6 hosts get brackets to set the port apart, as in
// [::1]:64000.
std::string describe(const sockaddr* address) {
  char host[NI_MAXHOST], port[NI_MAXSERV];
  if (getnameinfo(address, address->sa_family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in), host,
                  sizeof host, port, sizeof port, NI_NUMERICHOST | NI_NUMERICSERV) != 0) {
    return "?";
  }
  return address->sa_family == AF_INET6 ? "[" + std::string(host) + "]:" + port : std::string(host) + ":" + port;
}
}  // namespace

// The Device is held by reference and used by the session threads, so it must outlive the server.
Server::Server(Device& device, ServerOptions options) : device(device), options(std::move(options)) {}

// stopping has to be set before the joins, or they would wait for sessions that go on serving. The
// descriptors are closed only after the threads using them have ended. After run, the joins find
// nothing left to do.
Server::~Server() {
  stopping = true;
  reap(true);
  if (ptyThread.joinable()) ptyThread.join();
  if (listenFd >= 0) sockets::close(listenFd);
  closePseudoTerminal(ptyMaster, ptySlave);
}

bool Server::start(std::string& error) {
  if (options.pty && !pseudoTerminalsAvailable(error)) return false;
  if (!sockets::start()) {
    error = "cannot start the socket library";
    return false;
  }
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const int rc = getaddrinfo(options.host.c_str(), options.port.c_str(), &hints, &found);
  if (rc != 0) {
    error = "cannot resolve " + options.host + ":" + options.port + ": " + gai_strerror(rc);
    return false;
  }
  // Stays as the message if no candidate gives a more exact one. It is also left in error on
  // success, so callers must go by the return value.
  error = "no address for " + options.host + ":" + options.port;
  for (addrinfo* a = found; a; a = a->ai_next) {
    // The resolved address is tested, not the host text, so a name such as localhost passes when
    // it resolves to loopback.
    if (!options.allowRemote && !isLoopback(a->ai_addr)) {
      error = options.host + " is not a loopback address; add --allow-remote to listen on it";
      continue;
    }
    const intptr_t fd = sockets::open(a->ai_family, a->ai_socktype, a->ai_protocol);
    if (fd < 0) continue;
    sockets::allowQuickRebind(fd);
    if (sockets::bind(fd, a->ai_addr, a->ai_addrlen) != 0 || sockets::listen(fd, 16) != 0) {
      // The message is built before the close, which could change errno.
      error = "cannot listen on " + options.host + ":" + options.port + ": " + strerror(errno);
      sockets::close(fd);
      continue;
    }
    // The address is read back from the socket: with port 0 the system picks the port, and only
    // this shows which.
    sockaddr_storage bound{};
    sockets::localAddress(fd, bound);
    boundAddress = describe(reinterpret_cast<sockaddr*>(&bound));
    listenFd = fd;
    break;
  }
  freeaddrinfo(found);
  if (listenFd < 0) return false;

  // If the pseudo-terminal fails, the listener stays open until the destructor closes it.
  return !options.pty || openPseudoTerminal(ptyMaster, ptySlave, slavePath, error);
}

void Server::run(const std::atomic<bool>& stopRequested) {
  if (ptyMaster >= 0) {
    ptyThread = startWithoutStopRequests([this] {
      FdPort port(ptyMaster, false);
      // The 1 only gives the unused PacedPort a nonzero rate; with ptyBaud 0 the session works on
      // the plain port.
      PacedPort paced(port, options.ptyBaud ? options.ptyBaud : 1);
      Session session(device, options.ptyBaud ? static_cast<Port&>(paced) : port, LinkKind::Serial, options.faults,
                      stopping, options.timing);
      session.run();
    });
  }
  // The wait for a connection is short: a stop request is seen within it.
  while (!stopRequested) {
    sockets::PollEntry listener = sockets::entry(listenFd, POLLIN);
    const int ready = sockets::poll(&listener, 1, 100);
    // An interrupted poll goes on to check stopRequested again; any other failure ends serving
    // just as a stop does.
    if (ready < 0 && !sockets::interrupted()) break;
    if (ready > 0 && (listener.revents & POLLIN)) accept();
    reap(false);
  }
  stopping = true;
  reap(true);
  if (ptyThread.joinable()) ptyThread.join();
}

void Server::accept() {
  const intptr_t fd = sockets::accept(listenFd);
  if (fd < 0) return;
  // Finished sessions are cleared first, so that they do not count against maxConnections.
  reap(false);
  if (connections.size() >= options.maxConnections) {
    fprintf(stderr, "kasolink-sim: %zu connections open; new connection closed\n", connections.size());
    sockets::close(fd);
    return;
  }
  // Replies are single bytes: send them at once instead of waiting to fill a segment.
  sockets::setOption(fd, IPPROTO_TCP, TCP_NODELAY, 1);
  auto connection = std::make_unique<Connection>();
  // The raw pointer stays valid when the unique_ptr moves into the list, and reap joins the thread
  // before it frees the Connection.
  Connection* c = connection.get();
  c->fd = fd;
  c->thread = startWithoutStopRequests([this, c] {
    FdPort port(c->fd, true);
    Session session(device, port, LinkKind::Tcp, options.faults, stopping, options.timing);
    session.run();
    // The peer sees the end at once, but the descriptor is closed later in reap, after the join,
    // so its number cannot be reused while this thread still needs it.
    sockets::shutdownBoth(c->fd);
    c->done = true;
  });
  connections.push_back(std::move(connection));
}

// With all set this blocks until every session ends, so stopping must be true beforehand.
// Otherwise only threads that have set done are joined, which takes hardly any time.
void Server::reap(bool all) {
  for (auto it = connections.begin(); it != connections.end();) {
    Connection& c = **it;
    if (all || c.done) {
      if (c.thread.joinable()) c.thread.join();
      sockets::close(c.fd);
      it = connections.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace kasolink::sim
