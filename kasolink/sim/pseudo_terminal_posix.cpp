// Pseudo-terminals by posix_openpt (pseudo_terminal.h).
#include "sim/pseudo_terminal.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace kasolink::sim {

// Opens both ends of a pseudo-terminal and puts the slave end in raw mode. Descriptors go straight
// into the caller's variables, so closePseudoTerminal can clean up after a failure at any step.
bool pseudoTerminalsAvailable(std::string&) { return true; }

bool openPseudoTerminal(int& master, int& slave, std::string& slavePath, std::string& error) {
  master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  // A failure here leaves slave unassigned, so the caller sets it to -1 beforehand for
  // closePseudoTerminal.
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0 || !ptsname(master)) {
    error = std::string("cannot create a pseudo-terminal: ") + strerror(errno);
    return false;
  }
  slavePath = ptsname(master);
  slave = open(slavePath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  termios raw{};
  if (slave < 0 || tcgetattr(slave, &raw) != 0) {
    error = "cannot open " + slavePath + ": " + strerror(errno);
    return false;
  }
  // Changes the settings just read rather than blank ones, so what raw mode does not cover stays
  // as it was.
  cfmakeraw(&raw);
  tcsetattr(slave, TCSANOW, &raw);
  return true;
}

void closePseudoTerminal(int master, int slave) {
  if (master >= 0) close(master);
  if (slave >= 0) close(slave);
}

}  // namespace kasolink::sim
