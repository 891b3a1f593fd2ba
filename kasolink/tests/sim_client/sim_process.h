// Runs the real kasolink-sim program for a test: on a free loopback port (--tcp 127.0.0.1:0),
// with the test's options; reads the first output line for the address and the pseudo-terminal,
// and collects the paper (everything printed after it).
#pragma once

#include <sys/types.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace simtest {

// Starts `program` with `args` (argv[0] is added), its standard output on a pipe and, when
// `errFile` is given, its standard error into that file; reads the first output line (10 s at
// most). Returns the child's pid, or -1 when it could not start; `outFd` gets the pipe's end.
pid_t spawnReadingFirstLine(const std::string& program, std::vector<std::string> args, const std::string& errFile,
                            int& outFd, std::string& firstLine);

class SimProcess {
 public:
  explicit SimProcess(std::vector<std::string> args, bool addTcp = true);
  ~SimProcess();
  SimProcess(const SimProcess&) = delete;
  SimProcess& operator=(const SimProcess&) = delete;

  bool started() const { return !tcp.empty(); }
  // Sends the signal and waits for the exit: the exit status, or -1 when killed by a signal.
  int stop(int signal);
  int connect() const;  // a connected loopback socket, -1 on failure
  std::string paper();
  // Waits until the paper holds `text` (polling the collected output).
  bool waitForPaper(const std::string& text, int timeoutMs = 3000);

  std::string tcp;  // "127.0.0.1:PORT"
  std::string pty;  // slave path with --pty
  std::string firstLine;

 private:
  pid_t pid = -1;
  int outFd = -1;
  std::thread reader;
  std::mutex lock;
  std::string out;
};

}  // namespace simtest
