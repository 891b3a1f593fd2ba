// One link of the simulated device (a TCP connection or the pseudo-terminal): reads command
// frames, hands them to the Device, and answers on the wire with ACK, NAK and a code, EOT, or a
// chain of data blocks; receives the data blocks of upload commands; answers the host's XON pokes
// on TCP; and applies the fault options.
//
// Wire rules of the device side (layout in protocol/frame_format.h, prose in docs/kasolink-sim.md):
// - A block the device sends is acknowledged by the host with ACK (more follow) or ETX (last);
//   NAK makes the device send the same block again, at most 3 times in all, then EOT.
// - Upload blocks from the host are answered ACK when good, NAK and BadBlockCheck when not.
// - On TCP a poke (XON while no frame is being read) is answered XON ("nothing to send"), or
//   XOFF while the device is busy (--busy). The serial link has no in-band flow control.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>

#include "sim/device.h"
#include "sim/frame_parser.h"
#include "sim/port.h"

namespace kasolink::sim {

enum class LinkKind { Tcp, Serial };

struct FaultOptions {
  std::map<uint8_t, uint8_t> refuse;    // command -> device code to refuse it with
  uint32_t corruptBlock = 0;            // 1-based number of the answer block sent with a bad check byte
  std::optional<uint32_t> silentAfter;  // answer this many frames per link, then nothing at all
  std::optional<uint32_t> hangupAfter;  // answer this many frames per link, then close it
  int delayMs = 0;                      // wait before each answer
  bool busy = false;                    // while waiting, answer pokes with XOFF
};

struct SessionTiming {
  int interByteMs = 500;    // silence that ends a partial frame
  int replyWaitMs = 5000;   // wait for the host's ACK/NAK/ETX after a block
  int uploadWaitMs = 2000;  // wait for the first block of an upload
  int pollMs = 50;          // how often the stop flag is looked at
};

class Session {
 public:
  Session(Device& device, Port& port, LinkKind kind, const FaultOptions& faults, const std::atomic<bool>& stop,
          SessionTiming timing = {});
  // Serves the link until it closes, hangs up (--hangup-after) or stop is set.
  void run();

 private:
  enum : int { kTimeout = -1, kClosed = -2 };

  int readByte(int timeoutMs);
  bool send(const std::string& bytes);
  bool sendByte(uint8_t byte);
  // Returns false when the link must close.
  bool onFrame(FrameParser::Event event);
  void answerPoke();
  void wait(int ms);
  bool sendChain(const std::string& data);
  bool receiveUpload(const Reply& reply);

  Device& device;
  Port& port;
  LinkKind kind;
  const FaultOptions& faults;
  const std::atomic<bool>& stop;
  SessionTiming timing;
  FrameParser parser;
  std::deque<uint8_t> pending;  // bytes read ahead and given back
  uint8_t rx[4096];
  size_t rxPos = 0, rxLen = 0;
  uint32_t frames = 0;
  uint32_t blocksSent = 0;
  bool silent = false;
};

}  // namespace kasolink::sim
