// The device side of the wire protocol, per link (rules in session.h).
#include "sim/session.h"

#include <cstdio>

#include "protocol/frame_format.h"

namespace kasolink::sim {

namespace proto = kasolink::protocol;
using Clock = std::chrono::steady_clock;

namespace {
inline constexpr int kBlockAttempts = 3;
inline constexpr size_t kMaxUploadBytes = 1024 * 1024;
// A busy device that was given no --delay is busy this long per answer: more than the host's
// 3-second poke interval, so that a poke arrives and is answered with XOFF.
inline constexpr int kDefaultBusyMs = 4000;
}  // namespace

Session::Session(Device& device, Port& port, LinkKind kind, const FaultOptions& faults, const std::atomic<bool>& stop,
                 SessionTiming timing)
    : device(device),
      port(port),
      kind(kind),
      faults(faults),
      stop(stop),
      timing(timing),
      parser(Device::acceptsFieldCount) {}

int Session::readByte(int timeoutMs) {
  if (!pending.empty()) {
    const uint8_t b = pending.front();
    pending.pop_front();
    return b;
  }
  if (rxPos < rxLen) return rx[rxPos++];
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (stop.load()) return kClosed;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return kTimeout;
    const ssize_t n = port.read(rx, sizeof rx, static_cast<int>(std::min<int64_t>(left, timing.pollMs)));
    if (n < 0) return kClosed;
    if (n > 0) {
      rxLen = static_cast<size_t>(n);
      rxPos = 1;
      return rx[0];
    }
  }
}

bool Session::send(const std::string& bytes) {
  return port.write(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

bool Session::sendByte(uint8_t byte) { return port.write(&byte, 1); }

void Session::run() {
  auto lastByte = Clock::now();
  while (!stop.load()) {
    const int b = readByte(timing.pollMs);
    if (b == kClosed) return;
    if (b == kTimeout) {
      if (parser.inFrame() && Clock::now() - lastByte >= std::chrono::milliseconds(timing.interByteMs)) {
        if (parser.idle() == FrameParser::Event::TooLong && !silent) {
          send(std::string{static_cast<char>(proto::kNak), static_cast<char>(DeviceError::FrameTooLong)});
        }
      }
      continue;
    }
    lastByte = Clock::now();
    if (parser.discarding()) {
      rxPos = rxLen;  // the rest of what arrived belongs to the dropped frame too
      continue;
    }
    if (!parser.inFrame() && b == proto::kXon && kind == LinkKind::Tcp) {
      answerPoke();
      continue;
    }
    const FrameParser::Event event = parser.feed(static_cast<uint8_t>(b));
    if (event == FrameParser::Event::Frame || event == FrameParser::Event::BadCheck) {
      if (!onFrame(event)) return;
      lastByte = Clock::now();
    }
  }
}

void Session::answerPoke() {
  if (!silent) sendByte(proto::kXon);  // nothing to send
}

// Waits before answering; pokes meanwhile get XOFF from a busy device and nothing otherwise.
// Other bytes are kept for later.
void Session::wait(int ms) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
  std::deque<uint8_t> kept;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    const int b = readByte(static_cast<int>(left));
    if (b == kClosed || b == kTimeout) break;
    if (b == proto::kXon && kind == LinkKind::Tcp) {
      if (faults.busy) sendByte(proto::kXoff);
      continue;
    }
    kept.push_back(static_cast<uint8_t>(b));
  }
  pending.insert(pending.end(), kept.begin(), kept.end());
}

bool Session::onFrame(FrameParser::Event event) {
  ++frames;
  if (faults.hangupAfter && frames > *faults.hangupAfter) return false;
  if (faults.silentAfter && frames > *faults.silentAfter) silent = true;
  if (silent) return true;
  const int delay = faults.delayMs > 0 ? faults.delayMs : (faults.busy ? kDefaultBusyMs : 0);
  if (delay > 0) wait(delay);
  if (event == FrameParser::Event::BadCheck) {
    return send(std::string{static_cast<char>(proto::kNak), static_cast<char>(DeviceError::BadCheckByte)});
  }
  Frame frame = parser.frame();
  if (kind == LinkKind::Serial) {
    for (auto& field : frame.fields) field = cp852ToCp1250(field);
  }
  auto refused = faults.refuse.find(frame.command);
  const Reply reply =
      refused != faults.refuse.end() ? Reply::nak(static_cast<DeviceError>(refused->second)) : device.handle(frame);
  switch (reply.kind) {
    case Reply::Kind::Ack:
      return sendByte(proto::kAck);
    case Reply::Kind::Nak:
      return send(std::string{static_cast<char>(proto::kNak), static_cast<char>(reply.code)});
    case Reply::Kind::Data:
      if (reply.data.empty()) return sendByte(proto::kEot);
      return sendChain(kind == LinkKind::Serial ? cp1250ToCp852(reply.data) : reply.data);
    case Reply::Kind::Upload:
      if (!sendByte(proto::kAck)) return false;
      return receiveUpload(reply);
  }
  return true;
}

// Sends `data` as a chain of blocks and follows the host's answers to each.
bool Session::sendChain(const std::string& data) {
  for (size_t offset = 0; offset < data.size(); offset += proto::kMaxBlockData) {
    const size_t length = std::min(proto::kMaxBlockData, data.size() - offset);
    const bool last = offset + length == data.size();
    std::string block;
    block += static_cast<char>(proto::kBlockStart);
    block += static_cast<char>(length - 1);
    block.append(data, offset, length);
    block += static_cast<char>(last ? proto::kEtx : proto::kEtb);
    const uint8_t check = proto::checkByte(reinterpret_cast<const uint8_t*>(block.data()), block.size());
    bool accepted = false;
    for (int attempt = 0; attempt < kBlockAttempts && !accepted; ++attempt) {
      const bool corrupt = ++blocksSent == faults.corruptBlock;
      if (!send(block + static_cast<char>(corrupt ? check ^ 0xFF : check))) return false;
      const int reply = readByte(timing.replyWaitMs);
      if (reply == kClosed) return false;
      if (reply == (last ? proto::kEtx : proto::kAck)) {
        accepted = true;
      } else if (reply != proto::kNak) {
        // No answer, or not an answer to a block: the host gave up on this chain.
        if (reply >= 0) pending.push_front(static_cast<uint8_t>(reply));
        return true;
      }
    }
    if (!accepted) return sendByte(proto::kEot);  // refused three times: end the answer
  }
  return true;
}

// Reads the data blocks that follow an accepted upload command. A frame start where a block
// should begin, or silence, ends an upload that sent nothing (an empty QR text, a missing image).
bool Session::receiveUpload(const Reply& reply) {
  std::string data;
  int wait = timing.uploadWaitMs;
  for (;;) {
    const int start = readByte(wait);
    if (start == kClosed) return false;
    if (start == kTimeout || start == proto::kFrameStart) {
      if (start == proto::kFrameStart) pending.push_front(proto::kFrameStart);
      if (data.empty())
        device.completeUpload(reply.upload, data);
      else
        fprintf(stderr, "kasolink-sim: upload ended without its last block; %zu bytes dropped\n", data.size());
      return true;
    }
    if (start != proto::kBlockStart) continue;  // noise between blocks
    const int lengthByte = readByte(timing.interByteMs);
    if (lengthByte < 0) return lengthByte != kClosed;
    std::string block{static_cast<char>(proto::kBlockStart), static_cast<char>(lengthByte)};
    const size_t length = static_cast<size_t>(lengthByte) + 1;
    bool complete = true;
    for (size_t i = 0; i < length + 2 && complete; ++i) {  // data, terminator, check byte
      const int b = readByte(timing.interByteMs);
      if (b == kClosed) return false;
      complete = b >= 0;
      if (complete) block += static_cast<char>(b);
    }
    if (!complete) continue;  // cut short: the host will repeat it or give up
    const auto terminator = static_cast<uint8_t>(block[block.size() - 2]);
    const auto check = static_cast<uint8_t>(block.back());
    const bool good = proto::checkByte(reinterpret_cast<const uint8_t*>(block.data()), block.size() - 1) == check &&
                      (terminator == proto::kEtb || terminator == proto::kEtx);
    if (!good) {
      if (!send(std::string{static_cast<char>(proto::kNak), static_cast<char>(DeviceError::BadBlockCheck)}))
        return false;
      wait = timing.replyWaitMs;
      continue;
    }
    if (data.size() + length > kMaxUploadBytes) {
      send(std::string{static_cast<char>(proto::kNak), static_cast<char>(DeviceError::FrameTooLong)});
      return true;
    }
    data.append(block, 2, length);
    if (!sendByte(proto::kAck)) return false;
    if (terminator == proto::kEtx) {
      if (reply.textUpload && kind == LinkKind::Serial) data = cp852ToCp1250(data);
      device.completeUpload(reply.upload, data);
      return true;
    }
    wait = timing.replyWaitMs;
  }
}

}  // namespace kasolink::sim
