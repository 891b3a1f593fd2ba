// ScriptedDevice: loopback listener, unit parser and script runner.
#include "testkit/scripted_device.h"

#include <cstdio>
#include <stdexcept>

#include "protocol/frame_format.h"
#include "testkit/sockets.h"

namespace kasolink::testkit {

using namespace kasolink::protocol;
using namespace kasolink::testkit::sockets;

// Plays a device on a loopback socket from a worker thread of its own. The constructor opens the
// listener and starts the worker; run() accepts connections and passes received bytes to onByte(),
// which cuts them into units. finishUnit() then records the unit, takes a step from the queue or
// asks the responder, and carries that step out. A test meanwhile queues steps and reads the
// records under the shared mutex, and waits on a condition variable for units or a connection. The
// free functions build the steps and block bytes a script is made of.
Step ack() { return {std::string(1, static_cast<char>(kAck))}; }
Step nak(uint8_t code) { return {std::string{static_cast<char>(kNak), static_cast<char>(code)}}; }
Step eot() { return {std::string(1, static_cast<char>(kEot))}; }
Step silence() { return {}; }
Step bytesReply(std::string bytes) { return {std::move(bytes)}; }
Step hangUp(std::string before) { return {std::move(before), std::chrono::milliseconds(0), true}; }

std::string blockEndingIn(const std::string& data, uint8_t terminator) {
  std::string b;
  b.push_back(static_cast<char>(kBlockStart));
  // The length byte holds the size less one, so data must have 1 to 256 bytes: 256 bytes give
  // 0xFF. Empty data would wrap to 0xFF as well and announce 256 bytes.
  b.push_back(static_cast<char>(data.size() - 1));
  b += data;
  b.push_back(static_cast<char>(terminator));
  b.push_back(static_cast<char>(checkByte(reinterpret_cast<const uint8_t*>(b.data()), b.size())));
  return b;
}

std::string block(const std::string& data, bool last, bool corrupt) {
  std::string b = blockEndingIn(data, last ? kEtx : kEtb);
  // Inverting all bits guarantees a value that differs from the right check byte.
  if (corrupt) b.back() = static_cast<char>(b.back() ^ 0xFF);
  return b;
}

std::vector<Step> answerChain(const std::string& data, size_t blockSize) {
  std::vector<Step> chain;
  // The length byte cannot express zero bytes, so an empty answer is a lone EOT.
  if (data.empty()) {
    chain.push_back(eot());
    return chain;
  }
  for (size_t offset = 0; offset < data.size(); offset += blockSize) {
    // With 600 bytes and blocks of 256, the offsets 0, 256 and 512 give 256, 256 and 88 bytes, and
    // the third is last. For 512 bytes the second block is already last, so no empty block
    // follows. A blockSize of 0 would never advance.
    const bool last = offset + blockSize >= data.size();
    chain.push_back(bytesReply(block(data.substr(offset, blockSize), last)));
  }
  // The library answers the last block with ETX: no reaction to that.
  chain.push_back(silence());
  return chain;
}

// Collects two digits per byte: "1C" gives 1 * 16 + 12 = 28. Spaces are skipped wherever they
// stand, an unpaired last digit is dropped, and a character that is no hex digit makes std::stoi
// throw.
std::string hex(const std::string& text) {
  std::string out;
  unsigned value = 0;
  int digits = 0;
  for (char c : text) {
    if (c == ' ') continue;
    value = value * 16 + static_cast<unsigned>(std::stoi(std::string(1, c), nullptr, 16));
    if (++digits == 2) {
      out.push_back(static_cast<char>(value));
      value = 0;
      digits = 0;
    }
  }
  return out;
}

std::string toHex(const std::string& bytes) {
  std::string out;
  char piece[4];
  // Read as unsigned: a negative char would be widened to int and print as ffffff9e instead of 9e.
  for (unsigned char c : bytes) {
    std::snprintf(piece, sizeof piece, "%02x", c);
    if (!out.empty()) out.push_back(' ');
    out += piece;
  }
  return out;
}

std::string withCheck(const std::string& frame) {
  return frame + static_cast<char>(checkByte(reinterpret_cast<const uint8_t*>(frame.data()), frame.size()));
}

ScriptedDevice::ScriptedDevice() : responder(defaultResponse) {
  listenFd = listenOnLoopback(listenPort);
  if (listenFd < 0) throw std::runtime_error("scripted device: socket/bind/listen");
  // Started last, because run() uses the listener at once.
  worker = std::thread([this] { run(); });
}

ScriptedDevice::~ScriptedDevice() {
  // The worker waits in poll() on the listener: a connection of our own wakes it to see the wish.
  stopping = true;
  intptr_t waker = connectLoopback(listenPort);
  // Joined before the sockets are closed, so the worker is no longer polling or reading them.
  worker.join();
  close(waker);
  closeConnection();
  close(listenFd);
}

std::string ScriptedDevice::address() const { return "127.0.0.1:" + std::to_string(listenPort); }

void ScriptedDevice::script(std::vector<Step> more) {
  std::lock_guard<std::mutex> hold(mutex);
  for (Step& s : more) steps.push_back(std::move(s));
}

void ScriptedDevice::setResponder(Responder r) {
  std::lock_guard<std::mutex> hold(mutex);
  responder = std::move(r);
}

Step ScriptedDevice::defaultResponse(const Unit& unit) { return unit.kind == Unit::Kind::Byte ? silence() : ack(); }

// Without a connection the bytes are dropped with no error, so wait for the connection first.
void ScriptedDevice::sendNow(const std::string& bytes) {
  intptr_t fd;
  {
    std::lock_guard<std::mutex> hold(mutex);
    fd = connFd;
  }
  if (fd >= 0) (void)send(fd, bytes.data(), bytes.size());
}

bool ScriptedDevice::waitUntilDelivered(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    intptr_t fd;
    {
      std::lock_guard<std::mutex> hold(mutex);
      fd = connFd;
    }
    if (fd < 0) return false;
    // Bytes sent and not yet acknowledged by the peer's TCP; 0 means they are in its receive queue.
    const int unacknowledged = unacknowledgedBytes(fd);
    if (unacknowledged == 0) return true;
    if (unacknowledged < 0) {
      // The system cannot tell (Windows): on loopback a short pause is enough for the bytes to
      // reach the other end.
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      return true;
    }
    // Tested after the byte count, so even a zero timeout gets one look at the connection.
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

std::vector<Unit> ScriptedDevice::units() {
  std::lock_guard<std::mutex> hold(mutex);
  return unitsSeen;
}

std::string ScriptedDevice::received() {
  std::lock_guard<std::mutex> hold(mutex);
  return bytesSeen;
}

int ScriptedDevice::badChecks() {
  std::lock_guard<std::mutex> hold(mutex);
  int bad = 0;
  for (const Unit& u : unitsSeen) bad += u.checkOk ? 0 : 1;
  return bad;
}

bool ScriptedDevice::waitForUnits(size_t count, std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> hold(mutex);
  // The predicate is tested before waiting, so units that came earlier count too; clear() starts
  // the count again from zero.
  return arrived.wait_for(hold, timeout, [&] { return unitsSeen.size() >= count; });
}

// Queued steps, the connection count and a half-received unit stay as they are.
void ScriptedDevice::clear() {
  std::lock_guard<std::mutex> hold(mutex);
  unitsSeen.clear();
  bytesSeen.clear();
}

bool ScriptedDevice::waitForConnection(std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> hold(mutex);
  return arrived.wait_for(hold, timeout, [&] { return connFd >= 0; });
}

int ScriptedDevice::connections() {
  std::lock_guard<std::mutex> hold(mutex);
  return accepted;
}

// Takes the mutex itself, so a caller must not already hold it: std::mutex cannot be locked twice
// by one thread.
void ScriptedDevice::closeConnection() {
  std::lock_guard<std::mutex> hold(mutex);
  close(connFd);
  connFd = -1;
}

bool ScriptedDevice::moreInputPending() {
  // Used only to settle a frame whose check byte did not match: a byte that follows at once
  // belongs to the frame (an EOT inside a text field), silence means the frame has ended.
  if (bufferedAfter > 0) return true;
  PollEntry p = entry(connFd, POLLIN);
  return sockets::poll(&p, 1, 50) > 0;
}

void ScriptedDevice::finishUnit(Unit unit) {
  Step step;
  {
    std::lock_guard<std::mutex> hold(mutex);
    unitsSeen.push_back(unit);
    if (!steps.empty()) {
      step = std::move(steps.front());
      steps.pop_front();
    } else {
      // The responder runs with the mutex held. If it called units(), script() or another method
      // that locks, the worker would deadlock.
      step = responder(unit);
    }
  }
  // Waiters wake before the delay and the reply, so a unit seen by waitForUnits() may not have
  // been answered yet.
  arrived.notify_all();
  // Sleeps on the worker itself: no further input is read and no connection accepted meanwhile.
  if (step.delay.count() > 0) std::this_thread::sleep_for(step.delay);
  if (!step.reply.empty() && connFd >= 0) {
    (void)send(connFd, step.reply.data(), step.reply.size());
  }
  if (step.hangUp) closeConnection();
}

void ScriptedDevice::onByte(uint8_t byte) {
  if (inBlock) {
    partial.push_back(static_cast<char>(byte));
    // The second byte is the data size less one; the 4 adds start, length, terminator and check
    // byte. A value of 0 means 5 bytes in all, 255 means 260.
    if (partial.size() == 2) blockNeed = static_cast<uint8_t>(partial[1]) + 1 + 4;
    if (partial.size() >= 2 && partial.size() == blockNeed) {
      inBlock = false;
      const auto* b = reinterpret_cast<const uint8_t*>(partial.data());
      bool ok = checkByte(b, partial.size() - 1) == b[partial.size() - 1];
      finishUnit({Unit::Kind::Block, std::move(partial), ok});
      partial.clear();
    }
    return;
  }
  if (inFrame) {
    // An EOT was the previous byte, so this one may be the check byte. If it matches, or nothing
    // follows it, the frame ends here. Otherwise the EOT was part of the text and the byte is
    // appended; should it be an EOT too, it becomes the next candidate for the end.
    if (!partial.empty() && static_cast<uint8_t>(partial.back()) == kEot) {
      const auto* b = reinterpret_cast<const uint8_t*>(partial.data());
      const bool matches = checkByte(b, partial.size()) == byte;
      if (matches || !moreInputPending()) {
        partial.push_back(static_cast<char>(byte));
        inFrame = false;
        finishUnit({Unit::Kind::Frame, std::move(partial), matches});
        partial.clear();
        return;
      }
    }
    partial.push_back(static_cast<char>(byte));
    return;
  }
  if (byte == kFrameStart) {
    inFrame = true;
    partial.assign(1, static_cast<char>(byte));
  } else if (byte == kBlockStart) {
    inBlock = true;
    partial.assign(1, static_cast<char>(byte));
  } else {
    finishUnit({Unit::Kind::Byte, std::string(1, static_cast<char>(byte)), true});
  }
}

void ScriptedDevice::run() {
  for (;;) {
    PollEntry fds[2] = {entry(listenFd, POLLIN), entry(connFd, POLLIN)};
    // The second entry is left out while no connection exists. There is no timeout, which is why
    // the destructor has to connect to end the wait.
    int n = sockets::poll(fds, connFd >= 0 ? 2 : 1, -1);
    if (stopping) return;
    if (n < 0) continue;
    if (fds[0].revents & POLLIN) {
      intptr_t fd = acceptOne(listenFd);
      // Tested again because the wish may arrive between poll() and the accept; the connection is
      // then just the destructor's own.
      if (stopping) {
        close(fd);
        return;
      }
      if (fd >= 0) {
        // A new connection replaces the old one. This call comes before the lock because it locks
        // the mutex too.
        closeConnection();
        std::lock_guard<std::mutex> hold(mutex);
        connFd = fd;
        ++accepted;
        // Drops a unit the old connection left unfinished, so its bytes do not become the start of
        // the next one. Queued steps carry over.
        partial.clear();
        inFrame = inBlock = false;
        arrived.notify_all();
      }
      continue;
    }
    // Reacts to any event, not just input, so that a hang-up or error reaches receive() and ends
    // the connection below.
    if (connFd >= 0 && fds[1].revents) {
      uint8_t buffer[4096];
      long got = receive(connFd, buffer, sizeof buffer);
      if (got <= 0) {
        closeConnection();
        continue;
      }
      {
        std::lock_guard<std::mutex> hold(mutex);
        bytesSeen.append(reinterpret_cast<char*>(buffer), static_cast<size_t>(got));
      }
      // A step may hang up in the middle of the buffer. The remaining bytes are then not parsed,
      // though received() already includes them.
      for (long i = 0; i < got && connFd >= 0; ++i) {
        bufferedAfter = static_cast<size_t>(got - i - 1);
        onByte(buffer[i]);
      }
    }
  }
}

}  // namespace kasolink::testkit
