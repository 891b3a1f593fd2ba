// Windows has no pseudo-terminals: the simulator serves TCP only (pseudo_terminal.h).
#include "sim/pseudo_terminal.h"

namespace kasolink::sim {

bool pseudoTerminalsAvailable(std::string& error) {
  error = "--pty: pseudo-terminals are a POSIX facility, not available on Windows";
  return false;
}

bool openPseudoTerminal(int&, int&, std::string&, std::string& error) { return pseudoTerminalsAvailable(error); }

void closePseudoTerminal(int, int) {}

}  // namespace kasolink::sim
