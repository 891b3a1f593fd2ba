// SerialPort, the part shared by every system: received bytes are read in chunks into a small
// buffer and handed out one at a time; purge and close discard what is buffered along with the
// system's queues.
#include "link/serial_port.h"

namespace kasolink::link {

PortStatus SerialPort::readByte(uint8_t& byte, int waitMs) {
  if (!isOpen()) return fail(kNotOpenError);
  if (rxPos == rxAvail) {
    size_t got = 0;
    PortStatus status = receive(rxBuffer, sizeof rxBuffer, got, waitMs);
    if (status != PortStatus::Ok) return status;
    rxAvail = got;
    rxPos = 0;
  }
  byte = rxBuffer[rxPos++];
  return PortStatus::Ok;
}

}  // namespace kasolink::link
