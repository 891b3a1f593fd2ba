// The pseudo-terminal on which a simulator started with --pty serves its serial link: a POSIX
// facility (pseudo_terminal_posix.cpp); the Windows build refuses the option
// (pseudo_terminal_windows.cpp).
#pragma once

#include <string>

namespace kasolink::sim {

// True when this system has pseudo-terminals; otherwise false with `error` saying so.
bool pseudoTerminalsAvailable(std::string& error);

// Creates a pseudo-terminal and opens its slave side in raw mode. The simulator keeps the slave
// open itself: no echo or line editing before the host sets the port up, and the master never
// sees a hang-up between host sessions. False with `error` set when any step fails; descriptors
// already opened are in `master` and `slave` for closePseudoTerminal.
bool openPseudoTerminal(int& master, int& slave, std::string& slavePath, std::string& error);

// Closes what openPseudoTerminal opened (-1: nothing).
void closePseudoTerminal(int master, int slave);

}  // namespace kasolink::sim
