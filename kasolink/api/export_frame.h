// The export frame every command export runs in: no link -> KASOLINK_ERR_NOT_READY; the routine
// runs on the channel; a Torvo06FMException becomes its code; nothing else crosses the C boundary.
// The call-log line is written by the caller before (or, for exports that log a result, after) it.
#pragma once

#include <exception>

#include "api/link_state.h"
#include "link/torvo06fm_exception.h"
#include "protocol/device_channel.h"

namespace kasolink::api {

// Runs `routine(DeviceChannel&)`; returns 0, the exception's code, or the link's code for an
// unexpected failure (for example memory exhausted while building a frame).
template <class Routine>
int runOnChannel(Routine&& routine) noexcept {
  protocol::DeviceChannel* channel = g_channel;
  if (!channel) return KASOLINK_ERR_NOT_READY;
  try {
    routine(*channel);
    return KASOLINK_OK;
  } catch (const link::Torvo06FMException& e) {
    return e.code;
  } catch (...) {
    return channel->unexpectedFailureCode();
  }
}

}  // namespace kasolink::api
