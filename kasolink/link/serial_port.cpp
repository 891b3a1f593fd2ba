// SerialPort, the part shared by every system: received bytes are read in chunks into a small
// buffer and handed out one at a time; purge and close discard what is buffered along with the
// system's queues.
#include "link/serial_port.h"

namespace kasolink::link {

int comPortNumber(const std::string& storedName) {
  const std::string prefix = "\\\\.\\COM";
  if (storedName.rfind(prefix, 0) != 0) return -1;
  const std::string digits = storedName.substr(prefix.size());
  if (digits.empty() || digits.size() > 3 || digits.find_first_not_of("0123456789") != std::string::npos) return 0;
  return std::stoi(digits);
}

SerialPort::~SerialPort() { close(); }

PortStatus SerialPort::fail(int err) {
  error = err;
  return err == kNotFoundError ? PortStatus::NotFound : PortStatus::Failed;
}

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
