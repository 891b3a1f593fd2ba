// kasolink-gateway: shares fiscal printers among point-of-sale terminals over HTTP, every job
// stored durably and run exactly once (docs/kasolink-gateway.md).
#include <kasolink.h>
#include <signal.h>
#include <systemd/sd-daemon.h>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <iostream>
#include <thread>

#include "gateway/events.h"
#include "gateway/http_routes.h"
#include "gateway/job_store.h"
#include "gateway/log.h"
#include "gateway/options.h"
#include "gateway/printer_worker.h"
#include "gateway/token.h"

using namespace kasolink::gateway;

namespace {

// Enough threads for the terminals' connections and the event streams, each of which holds one.
constexpr size_t kHttpThreads = 32;

int serve(const Options& options) {
  std::string token;
  std::unique_ptr<JobStore> store;
  try {
    token = readTokenFile(options.tokenFile);
    store = std::make_unique<JobStore>(options.database);
  } catch (const std::exception& e) {
    logLine(Level::Error, e.what());
    return 1;
  }
  // The library's call log goes where it is asked to, and nowhere (not into the working
  // directory) by default.
  if (options.callLog.empty()) {
    setLogginOff();
  } else {
    setLogginOn(options.callLog.c_str());
  }

  // SIGTERM and SIGINT are taken by one thread; every other thread starts with them blocked.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  EventHub events;
  LinkOwner link;
  std::map<std::string, std::unique_ptr<PrinterWorker>> printers;
  for (const PrinterConfig& printer : options.printers)
    printers[printer.name] = std::make_unique<PrinterWorker>(printer, *store, events, link);
  Service service{*store, events, printers, token};

  httplib::Server server;
  server.new_task_queue = [] { return new httplib::ThreadPool(kHttpThreads); };
  installRoutes(server, service);
  int port = options.port;
  if (port == 0) {
    port = server.bind_to_any_port(options.host);
  } else if (!server.bind_to_port(options.host, port)) {
    port = -1;
  }
  if (port <= 0) {
    logLine(Level::Error, "cannot listen on " + options.host + ":" + std::to_string(options.port));
    return 1;
  }
  const std::string shownHost = options.host.find(':') != std::string::npos ? "[" + options.host + "]" : options.host;
  std::cout << "listening http://" << shownHost << ":" << port << std::endl;
  logLine(Level::Notice, "listening on " + shownHost + ":" + std::to_string(port) + " with " +
                             std::to_string(printers.size()) + " printer(s)");

  for (auto& [name, worker] : printers) worker->start();
  std::atomic<bool> stopRequested{false};
  std::thread stopper([&] {
    int signal = 0;
    sigwait(&stopSignals, &signal);
    stopRequested = true;
    sd_notify(0, "STOPPING=1");
    logLine(Level::Notice, std::string("stopping on ") + (signal == SIGTERM ? "SIGTERM" : "SIGINT") +
                               ": no new requests; the running job finishes");
    // The workers first: the server's stop waits for its kept-alive connections to fall idle.
    for (auto& [name, worker] : printers) worker->requestStop();
    events.close();
    server.stop();
  });
  sd_notify(0, "READY=1");
  server.listen_after_bind();
  const bool failed = !stopRequested;
  if (failed) {
    logLine(Level::Error, "the HTTP server stopped unexpectedly");
    kill(getpid(), SIGTERM);  // ends the stopper's wait
  }
  stopper.join();
  for (auto& [name, worker] : printers) worker->stop();
  {
    auto hold = link.hold();
    link.drop();
  }
  logLine(Level::Notice, "stopped");
  return failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  std::string error;
  switch (parseOptions(argc, argv, options, error)) {
    case ParseResult::Help:
      std::fputs(kUsage, stdout);
      return 0;
    case ParseResult::Error:
      std::fprintf(stderr, "kasolink-gateway: %s\nTry 'kasolink-gateway --help'.\n", error.c_str());
      return 2;
    case ParseResult::Run:
      break;
  }
  return serve(options);
}
