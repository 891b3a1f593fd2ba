// The library's link trace: the bytes of every link go to the raw byte log (api/raw_log.h), its
// diagnostic lines to the host's standard output, each followed by a line break and flushed at
// once so that they interleave with the host's own output in order.
#pragma once

#include "link/link_trace.h"

namespace kasolink::api {

// The one trace every link of the library reports to; it lives as long as the process.
link::LinkTrace& libraryTrace();

}  // namespace kasolink::api
