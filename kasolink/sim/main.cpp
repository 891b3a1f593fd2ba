// kasolink-sim: the fiscal device simulator as a program (options in options.cpp).
#include <atomic>
#include <cstdio>
#include <mutex>

#include "sim/device.h"
#include "sim/options.h"
#include "sim/server.h"
#include "sim/stop_requests.h"

// Runs the simulator from option parsing to the final save: it prepares the device, starts the
// server on it and serves until a stop is requested. Printed paper and the listening line go to
// stdout, diagnostics to stderr. The exit status is 2 for bad options, 1 for a failed start or
// save, and otherwise 0.
int main(int argc, char** argv) {
  using namespace kasolink::sim;
  ServerOptions options;
  std::string error;
  switch (parseOptions(argc, argv, options, error)) {
    case ParseResult::Help:
      fputs(kUsage, stdout);
      return 0;
    case ParseResult::Error:
      fprintf(stderr, "kasolink-sim: %s\nTry 'kasolink-sim --help'.\n", error.c_str());
      return 2;
    case ParseResult::Run:
      break;
  }
  const std::atomic<bool>& stopRequested = watchStopRequests();

  Device device([](const std::string& paper) {
    fwrite(paper.data(), 1, paper.size(), stdout);
    fflush(stdout);
  });
  // State is loaded before the server starts, so no command runs against the defaults first.
  if (!options.stateFile.empty() && !device.loadStateFile(options.stateFile, error)) {
    fprintf(stderr, "kasolink-sim: cannot load the state file %s\n", error.c_str());
    return 1;
  }
  if (!options.imagesDir.empty() && !device.pictures().open(options.imagesDir, error)) {
    fprintf(stderr, "kasolink-sim: %s\n", error.c_str());
    return 1;
  }
  Server server(device, options);
  if (!server.start(error)) {
    fprintf(stderr, "kasolink-sim: %s\n", error.c_str());
    return 1;
  }
  printf("listening tcp %s", server.tcpAddress().c_str());
  if (options.pty) printf(" pty %s", server.ptyPath().c_str());
  printf("\n");
  // Piped output is usually block-buffered; without the flush a launching program could wait for
  // the address in vain.
  fflush(stdout);
  server.run(stopRequested);
  int status = 0;
  if (!device.save(error)) {
    fprintf(stderr, "kasolink-sim: cannot save the state: %s\n", error.c_str());
    status = 1;
  }
  fprintf(stderr, "kasolink-sim: stopped\n");
  return status;
}
