// Fuzz target: the serial exchange operations (sendCommand, query, queryStrict, sendBlocks) against
// a device whose replies are the fuzz input. The first input byte picks the operation; the rest is
// what the device sends, byte after byte; when it runs out every further read times out (the
// ready device's silence, code 64, reached at once because the answer wait is 0 here).
// Every outcome must be an answer or a Torvo06FMException with one of the serial exchange codes.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "kasolink.h"
#include "link/serial_driver.h"
#include "link/torvo06fm_exception.h"
#include "protocol/data_block.h"
#include "protocol/link_exchange.h"

namespace {

using namespace kasolink;
using link::ModemStatus;
using link::PortStatus;

// A port that replays the device's bytes, swallows what the library sends and has its modem lines
// on (a busy device would keep the answer wait going for ever, by design).
class ReplayPort : public link::SerialPort {
 public:
  ReplayPort(const uint8_t* data, size_t size) : data(data), size(size) {}
  PortStatus open(const std::string&, int, link::StopBits) override {
    opened = true;
    return PortStatus::Ok;
  }
  PortStatus close() override {
    opened = false;
    return PortStatus::Ok;
  }
  bool isOpen() const override { return opened; }
  PortStatus readByte(uint8_t& byte, int) override {
    if (pos == size) return PortStatus::TimedOut;
    byte = data[pos++];
    return PortStatus::Ok;
  }
  PortStatus writeByte(uint8_t, int) override { return PortStatus::Ok; }
  PortStatus purge() override { return PortStatus::Ok; }
  PortStatus readModemStatus(ModemStatus& status) override {
    status = ModemStatus{true, true};
    return PortStatus::Ok;
  }

 private:
  const uint8_t* data;
  size_t size;
  size_t pos = 0;
  bool opened = false;
};

bool allowedCode(int code) {
  return (code >= 1 && code <= 255) || code == KASOLINK_ERR_PROTOCOL || code == KASOLINK_ERR_SERIAL;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  link::SerialDriver driver("/dev/replay", 57600, 0, std::make_unique<ReplayPort>(data + 1, size - 1),
                            link::SerialWaits{0, 0, 0}, link::silentTrace());
  driver.open();
  protocol::LinkExchange exchange(driver);
  const std::string frame = "\x1C\x01\x93\x04";
  try {
    switch (data[0] % 4) {
      case 0:
        exchange.sendCommand(frame);
        break;
      case 1:
        if (exchange.query(frame).size() > protocol::kMaxAnswerBytes) std::abort();
        break;
      case 2:
        if (exchange.queryStrict(frame).size() > protocol::kMaxAnswerBytes) std::abort();
        break;
      case 3:
        exchange.sendBlocks(std::string(600, 'x'), true);
        break;
    }
  } catch (const link::Torvo06FMException& e) {
    if (!allowedCode(e.code)) std::abort();
  }
  return 0;
}
