// The process-wide link state: at most one open link, with its channel and the command families'
// session. Set by the open exports, cleared by closeFM. Command exports read g_channel and
// g_session without a lock: the host must not open or close while commands run.
#pragma once

namespace kasolink::link {
class LinkDriver;
}
namespace kasolink::protocol {
class DeviceChannel;
}
namespace kasolink::session {
struct CommandSession;
}

namespace kasolink::api {

extern protocol::DeviceChannel* g_channel;
extern link::LinkDriver* g_driver;
extern session::CommandSession* g_session;

// Closes and deletes the channel, the session and the driver (closeFM, and an open export
// replacing a link).
void releaseLink();

}  // namespace kasolink::api
