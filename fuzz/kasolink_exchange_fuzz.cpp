// Fuzz target: the exchange operations by the TCP link's rules (sendCommand, query, queryStrict, sendBlocks) against a
// device whose replies are the fuzz input. The first input byte picks the operation; the rest is
// what the device sends, byte after byte; when it runs out every further read times out.
// Every outcome must be an answer or a Torvo06FMException with one of the exchange codes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "link/link_driver.h"
#include "link/torvo06fm_exception.h"
#include "protocol/data_block.h"
#include "protocol/link_exchange.h"

namespace {

using namespace kasolink;

// An in-memory link that replays the device's bytes and swallows what the library sends.
class ReplayLink : public link::LinkDriver {
 public:
  ReplayLink(const uint8_t* data, size_t size) : LinkDriver("replay", link::silentTrace()), data(data), size(size) {
    isOpen = true;
  }
  void open() override {}
  void close() override {}
  size_t write(const std::string& bytes) override { return bytes.size(); }
  uint8_t readByte(bool, uint32_t) override {
    if (pos == size) throw link::Torvo06FMException(KASOLINK_ERR_TIMEOUT);
    return data[pos++];
  }
  void sendByte(uint8_t) override {}
  void discardInput() override {}
  link::LinkKind kind() const override { return link::LinkKind::Tcp; }

 private:
  const uint8_t* data;
  size_t size;
  size_t pos = 0;
};

bool allowedCode(int code) {
  return (code >= 1 && code <= 255) || code == KASOLINK_ERR_PROTOCOL || code == KASOLINK_ERR_TIMEOUT ||
         code == KASOLINK_ERR_TCP;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  ReplayLink replay(data + 1, size - 1);
  protocol::LinkExchange exchange(replay);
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
