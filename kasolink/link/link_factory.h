// Chooses and creates the link driver for a port name: the one place where serial and TCP part.
#pragma once

#include <memory>
#include <string>

#include "link/link_driver.h"

namespace kasolink::link {

// "COM..." or "\\.\COM..." (upper case), or a device path "/dev/...".
bool isSerialName(const std::string& portName);

// Serial settings of the open exports; stopBitsMode 0 = one, 1 = one and a half, 2 = two.
struct SerialSettings {
  int baudRate = 57600;
  int stopBitsMode = 0;
};

// A serial driver for the name reporting to `trace`, or null when this build has no serial link.
std::unique_ptr<LinkDriver> makeSerialDriver(const std::string& portName, const SerialSettings& settings,
                                             LinkTrace& trace);

}  // namespace kasolink::link
