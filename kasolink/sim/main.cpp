// kasolink-sim: the fiscal device simulator as a program (options in options.cpp).
#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#endif

#include <atomic>
#include <cstdio>
#include <mutex>

#include "sim/device.h"
#include "sim/options.h"
#include "sim/server.h"

namespace {
// Set by SIGINT/SIGTERM (Ctrl+C, Ctrl+Break or closing the console on Windows); lock-free, so the
// handler may set it.
std::atomic<bool> stopRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free);

#ifdef _WIN32
BOOL WINAPI onConsoleEvent(DWORD) {
  stopRequested = true;
  return TRUE;
}

void handleStopRequests() { SetConsoleCtrlHandler(onConsoleEvent, TRUE); }
#else
void onSignal(int) { stopRequested = true; }

void handleStopRequests() {
  struct sigaction action{};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  signal(SIGPIPE, SIG_IGN);
}
#endif
}  // namespace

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
  handleStopRequests();

  Device device([](const std::string& paper) {
    fwrite(paper.data(), 1, paper.size(), stdout);
    fflush(stdout);
  });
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
