// The interrupt flag (see interrupt.h).
#include "lmzip/console/interrupt.h"

#include <csignal>
#include <initializer_list>

namespace lmzip::console {

namespace {
// Records termination signals in a flag that normal code polls, because a handler may do very
// little safely; nothing here resets it.
volatile std::sig_atomic_t interruptFlag = 0;
void onSignal(int) { interruptFlag = 1; }
}  // namespace

void installInterruptHandler() {
  // Zeroed flags leave out SA_RESTART, so a blocking call can return EINTR.
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &action, nullptr);
}

bool interrupted() { return interruptFlag != 0; }

}  // namespace lmzip::console
