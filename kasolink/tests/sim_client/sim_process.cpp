// Starting and stopping kasolink-sim for the integration tests (see sim_process.h).
#include "sim_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "wire_util.h"

// Runs a child process whose standard output is a pipe that is read in two stages. The spawning
// function reads the first line itself, under a time limit; after that a reader thread is the sole
// user of the pipe and appends to a buffer guarded by a mutex, which the paper methods copy and
// search. Ending goes in a fixed order: the child exits, the pipe reaches its end, the thread is
// joined, and then the descriptor is closed.
extern char** environ;

namespace simtest {

// Running into the time limit or the end of the output still returns the pid, with `firstLine`
// incomplete or empty, so a caller has to check the line as well.
pid_t spawnReadingFirstLine(const std::string& program, std::vector<std::string> args, const std::string& errFile,
                            int& outFd, std::string& firstLine) {
  outFd = -1;
  args.insert(args.begin(), program);
  std::vector<char*> argv;
  // argv points into the strings of `args`, so `args` must not change from here until the spawn.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The actions run in the child in the order they are added: the write end has to become
  // descriptor 1 before both pipe descriptors are closed.
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  if (!errFile.empty())
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // While the parent held a write end, reading would never reach the end of the output and joining
  // the reader thread would hang.
  close(pipeFds[1]);
  if (rc != 0) {
    close(pipeFds[0]);
    return -1;
  }
  outFd = pipeFds[0];
  // The first line, with a time-out.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  char c = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{outFd, POLLIN, 0};
    // Waits in slices of 100 ms so that the deadline is checked again even when nothing arrives.
    if (poll(&p, 1, 100) <= 0) continue;
    // One byte at a time, so nothing after the line break is taken away from the later reader.
    if (read(outFd, &c, 1) != 1 || c == '\n') break;
    firstLine += c;
  }
  return pid;
}

SimProcess::SimProcess(std::vector<std::string> args, bool addTcp) {
  if (addTcp) args.insert(args.begin(), {"--tcp", "127.0.0.1:0"});
  pid = spawnReadingFirstLine(KASOLINK_SIM_BIN, std::move(args), "", outFd, firstLine);
  if (pid <= 0) return;
  // The reader thread takes over after the first line.
  reader = std::thread([this] {
    char buffer[4096];
    for (;;) {
      const ssize_t n = read(outFd, buffer, sizeof buffer);
      if (n <= 0) return;
      // Taken after the blocking read, so paper() never waits for the child to print.
      std::lock_guard<std::mutex> hold(lock);
      out.append(buffer, static_cast<size_t>(n));
    }
  });
  // "listening tcp HOST:PORT [pty PATH]"
  const std::string prefix = "listening tcp ";
  if (firstLine.rfind(prefix, 0) != 0) return;
  const std::string rest = firstLine.substr(prefix.size());
  const size_t space = rest.find(' ');
  // For "HOST:4000 pty /dev/pts/3" the space is at 9: `tcp` gets the 9 characters before it and
  // `pty` starts at 9 + 5. Without a space, substr takes the whole rest.
  tcp = rest.substr(0, space);
  if (space != std::string::npos && rest.compare(space, 5, " pty ") == 0) pty = rest.substr(space + 5);
}

// Killing comes before the join because the thread returns only when its read ends, and closing
// comes last so that the thread never reads a closed descriptor.
SimProcess::~SimProcess() {
  if (pid > 0) stop(SIGKILL);
  if (reader.joinable()) reader.join();
  if (outFd >= 0) close(outFd);
}

int SimProcess::stop(int signal) {
  if (pid <= 0) return -1;
  kill(pid, signal);
  // A simulator that does not stop is a failure of this test, not a hang of the whole run.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  int status = 0;
  pid_t ended = 0;
  while ((ended = waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (ended == 0) {
    fprintf(stderr, "kasolink-sim (pid %d) still running 30 s after signal %d: killed\n", static_cast<int>(pid), signal);
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    status = -1;
  }
  // Cleared so that a second stop() or the destructor does not signal a pid that may belong to
  // another process by then.
  pid = -1;
  // The thread first drains what is left in the pipe, so paper() is complete after this.
  if (reader.joinable()) reader.join();
  return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int SimProcess::connect() const { return WireClient::connectTcp(tcp); }

std::string SimProcess::paper() {
  std::lock_guard<std::mutex> hold(lock);
  return out;
}

// The deadline is tested before the text, so a time-out of 0 returns false without looking.
bool SimProcess::waitForPaper(const std::string& text, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < deadline) {
    if (paper().find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

}  // namespace simtest
