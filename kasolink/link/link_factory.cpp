// Port-name classification and driver creation.
#include "link/link_factory.h"

#include "link/serial_driver.h"

namespace kasolink::link {

bool isSerialName(const std::string& portName) {
  // Searching from position 0 makes each rfind a pure prefix test, so "COMX" passes too; its
  // missing number surfaces only at open, as not found.
  return portName.rfind("COM", 0) == 0 || portName.rfind("\\\\.\\COM", 0) == 0 || portName.rfind("/dev/", 0) == 0;
}

std::unique_ptr<LinkDriver> makeSerialDriver(const std::string& portName, const SerialSettings& settings,
                                             LinkTrace& trace) {
  // Nothing is opened or validated yet: a bad baud rate fails in open().
  return std::make_unique<SerialDriver>(portName, settings.baudRate, settings.stopBitsMode, trace);
}

}  // namespace kasolink::link
