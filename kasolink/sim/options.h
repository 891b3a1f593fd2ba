// Command line of kasolink-sim (the usage text is kUsage; docs/kasolink-sim.md says the same).
#pragma once

#include <string>

#include "sim/server.h"

namespace kasolink::sim {

extern const char* const kUsage;

enum class ParseResult { Run, Help, Error };

// Fills `options` from the arguments; on Error, `error` names the bad option or value.
ParseResult parseOptions(int argc, const char* const* argv, ServerOptions& options, std::string& error);

}  // namespace kasolink::sim
