// Port-name classification and driver creation.
#include "link/link_factory.h"

namespace kasolink::link {

bool isSerialName(const std::string& portName) {
  return portName.rfind("COM", 0) == 0 || portName.rfind("\\\\.\\COM", 0) == 0 ||
         portName.rfind("/dev/", 0) == 0;
}

std::unique_ptr<LinkDriver> makeSerialDriver(const std::string& /*portName*/,
                                             const SerialSettings& /*settings*/) {
  // The serial link plugs in here; until then opening a serial name fails.
  return nullptr;
}

}  // namespace kasolink::link
