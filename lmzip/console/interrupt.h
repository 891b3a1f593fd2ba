// Interrupts of lmzip-cli and of the self-extractor stub: a signal (SIGINT, SIGTERM, SIGHUP) sets
// a flag; the engine's message hook sees it and cancels the running operation at its next check,
// so that nothing half-written stays behind.
#pragma once

namespace lmzip::console {

void installInterruptHandler();
bool interrupted();

}  // namespace lmzip::console
