// The process-wide link state: at most one open link. Set by the open exports, cleared by closeFM.
// Command exports read g_channel without a lock: the host must not open or close while commands run.
#pragma once

namespace kasolink::link {
class LinkDriver;
}
namespace kasolink::protocol {
class DeviceChannel;
}

namespace kasolink::api {

extern protocol::DeviceChannel* g_channel;
extern link::LinkDriver* g_driver;

// Closes and deletes the channel and the driver (closeFM, and an open export replacing a link).
void releaseLink();

}  // namespace kasolink::api
