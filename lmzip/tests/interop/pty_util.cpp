// Pseudo-terminal runs for the CLI tests (see pty_util.h): forkpty, then a poll loop that reads
// the master side and types the scripted answers.
#include "interop/pty_util.h"

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>

namespace lmzip::testing {

// The child becomes the program while the parent collects its output and answers the prompts in
// list order, at most one per pass of the loop. One 30-second deadline covers both the
// conversation and the wait for the exit.
TerminalRun runOnTerminal(const std::vector<std::string>& argv, const std::filesystem::path& cwd,
                          const std::vector<std::pair<std::string, std::string>>& answers) {
  TerminalRun run;
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  if (pid < 0) return run;
  if (pid == 0) {
    // _exit skips the exit handlers and unflushed stdio buffers copied from the test process.
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(127);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  size_t next = 0;
  size_t answeredAt = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (;;) {
    // Searches the collected transcript, not just the last read, so a prompt split across two
    // reads is still found.
    if (next < answers.size() && run.transcript.find(answers[next].first, answeredAt) != std::string::npos) {
      const std::string line = answers[next].second + "\n";
      if (write(master, line.data(), line.size()) < 0) break;
      // Text already read cannot trigger the next answer: with 40 bytes collected, the next search
      // starts at offset 40.
      answeredAt = run.transcript.size();
      ++next;
    }
    if (std::chrono::steady_clock::now() > deadline) break;
    pollfd p{master, POLLIN, 0};
    // The 100 ms limit brings a silent program back to the deadline check.
    if (poll(&p, 1, 100) <= 0) continue;
    char buf[4096];
    const ssize_t n = read(master, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // EIO once the program has ended and closed the terminal
    run.transcript.append(buf, static_cast<size_t>(n));
  }
  close(master);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      // Reaps the killed child so that no zombie stays; the status remains -1.
      waitpid(pid, &status, 0);
      return run;
    }
    poll(nullptr, 0, 10);
  }
  if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
  return run;
}

}  // namespace lmzip::testing
