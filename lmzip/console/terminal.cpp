// Questions on the controlling terminal; hidden input turns ECHO off while reading (restored after).
#include "lmzip/console/terminal.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace lmzip::console {

namespace {

// Asks a question on the controlling terminal and returns the typed line. ask() opens the device
// anew for each question, writes the prompt through writeAll, reads byte by byte up to the
// newline, then restores the settings it changed.
void writeAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

std::optional<std::string> ask(const std::string& prompt, bool hidden) {
  const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  termios saved{};
  // Stays false when the settings cannot be read, so the restore below never applies an unfilled
  // structure.
  const bool echoOff = hidden && tcgetattr(fd, &saved) == 0;
  if (echoOff) {
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    // ECHONL still echoes the newline, so later output starts on a fresh line.
    quiet.c_lflag |= ECHONL;
    // TCSAFLUSH also discards input typed before the prompt.
    tcsetattr(fd, TCSAFLUSH, &quiet);
  }
  writeAll(fd, prompt);
  std::string line;
  bool ended = false;
  for (;;) {
    char c;
    const ssize_t n = ::read(fd, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (c == '\n') {
      ended = true;
      break;
    }
    if (c != '\r') line += c;
  }
  if (echoOff) tcsetattr(fd, TCSAFLUSH, &saved);
  ::close(fd);
  // Pressing Enter alone gives an empty string; end of input with nothing typed gives no value.
  if (!ended && line.empty()) return std::nullopt;
  return line;
}

}  // namespace

std::optional<std::string> askHidden(const std::string& prompt) { return ask(prompt, true); }

std::optional<std::string> askLine(const std::string& prompt) { return ask(prompt, false); }

}  // namespace lmzip::console
