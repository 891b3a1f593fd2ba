// What the links themselves put on the wire, below the device protocol (protocol/frame_format.h):
// the TCP link's flow-control bytes and its default port.
#pragma once

#include <cstdint>

namespace kasolink::link {

// In-band flow control of the TCP link: XON pokes a silent device and, as its answer, means
// "nothing to send"; XOFF means "busy". The serial link uses modem lines instead.
inline constexpr uint8_t kXon = 0x11;
inline constexpr uint8_t kXoff = 0x13;

// The device's TCP port when the port name gives none.
inline constexpr const char* kDefaultTcpPort = "64000";

}  // namespace kasolink::link
