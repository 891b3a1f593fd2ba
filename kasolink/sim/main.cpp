// kasolink-sim: the fiscal device simulator as a program (options in options.cpp).
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>

#include "sim/device.h"
#include "sim/options.h"
#include "sim/server.h"

namespace {
int stopPipe[2] = {-1, -1};

void onSignal(int) {
  const int saved = errno;
  const char byte = 1;
  (void)!write(stopPipe[1], &byte, 1);
  errno = saved;
}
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
  if (pipe2(stopPipe, O_CLOEXEC) != 0) {
    perror("kasolink-sim: pipe");
    return 1;
  }
  struct sigaction action{};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  signal(SIGPIPE, SIG_IGN);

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
  server.run(stopPipe[0]);
  int status = 0;
  if (!device.save(error)) {
    fprintf(stderr, "kasolink-sim: cannot save the state: %s\n", error.c_str());
    status = 1;
  }
  fprintf(stderr, "kasolink-sim: stopped\n");
  return status;
}
