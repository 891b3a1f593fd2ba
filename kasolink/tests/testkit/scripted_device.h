// ScriptedDevice: a fiscal device played by a test, on a real loopback socket.
//
// It listens on 127.0.0.1 at a port picked at run time, accepts the library's connections one
// after another, records every byte it receives, cuts the byte stream into units (a command
// frame with its check byte, a data block, or a single byte such as the library's ACK/ETX/NAK
// after a block or its XON poke) and answers each unit from a script: first the queued steps, in
// order, then the default responder (ACK to frames and blocks, nothing to single bytes).
// A step can answer with any bytes (ACK, NAK + code, EOT, block chains with good or bad check
// bytes, XON/XOFF, garbage), stay silent, answer late, or hang up.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kasolink::testkit {

// What the device received as one piece.
struct Unit {
  enum class Kind { Frame, Block, Byte };
  Kind kind;
  std::string bytes;    // the whole unit, check byte included
  bool checkOk = true;  // frames and blocks: the check byte matched
};

// The device's reaction to one unit.
struct Step {
  std::string reply;                   // sent after the unit arrived (empty: silence)
  std::chrono::milliseconds delay{0};  // wait before replying
  bool hangUp = false;                 // close the connection after the reply
};

// Reactions built from the protocol's vocabulary.
Step ack();
Step nak(uint8_t code);
Step eot();
Step silence();
Step bytesReply(std::string bytes);
Step hangUp(std::string before = {});

// The bytes of a data block: 3A L data terminator check; `corrupt` flips the check byte.
std::string block(const std::string& data, bool last, bool corrupt = false);
// A block with a good check byte that ends in any terminator byte (ETB and ETX are the known ones).
std::string blockEndingIn(const std::string& data, uint8_t terminator);
// An answer chain as the device sends it in reply to a frame: the first block with its ':'.
// Later blocks of a chain are sent in reply to the library's ACK (see answerChain()).
std::vector<Step> answerChain(const std::string& data, size_t blockSize = 256);

// "1C 01 2A 04" -> bytes.
std::string hex(const std::string& text);
// bytes -> "1c 01 2a 04".
std::string toHex(const std::string& bytes);
// The frame followed by its check byte, as the library sends it.
std::string withCheck(const std::string& frame);

class ScriptedDevice {
 public:
  using Responder = std::function<Step(const Unit&)>;

  ScriptedDevice();
  ~ScriptedDevice();
  ScriptedDevice(const ScriptedDevice&) = delete;
  ScriptedDevice& operator=(const ScriptedDevice&) = delete;

  int port() const { return listenPort; }
  // "127.0.0.1:<port>", the port name for openFM.
  std::string address() const;

  // Queues reactions to the next units.
  void script(std::vector<Step> steps);
  // Reaction once the queue is empty.
  void setResponder(Responder responder);
  static Step defaultResponse(const Unit& unit);

  // Sends bytes now, unasked (for raw reads, or a late repeated reply).
  void sendNow(const std::string& bytes);
  // Waits until the library's side has acknowledged every byte sent so far, so that bytes sent
  // unasked are known to wait in the library's socket (SIOCOUTQ reaches 0).
  bool waitUntilDelivered(std::chrono::milliseconds timeout = std::chrono::seconds(10));

  std::vector<Unit> units();
  // Every byte received, in order.
  std::string received();
  // Frames and blocks whose check byte did not match.
  int badChecks();
  // Waits until `count` units have arrived.
  bool waitForUnits(size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Forgets what was received so far.
  void clear();
  // Number of connections accepted so far.
  int connections();
  // Waits until a connection is up (sendNow needs one).
  bool waitForConnection(std::chrono::milliseconds timeout = std::chrono::seconds(10));

 private:
  void run();
  void onByte(uint8_t byte);
  void finishUnit(Unit unit);
  void closeConnection();
  bool moreInputPending();

  // Sockets (descriptors on POSIX, SOCKETs on Windows); -1 when none.
  intptr_t listenFd = -1;
  int listenPort = 0;
  intptr_t connFd = -1;
  std::atomic<bool> stopping{false};  // the destructor's wish; it then connects once to wake run()
  std::thread worker;

  std::mutex mutex;
  std::condition_variable arrived;
  std::deque<Step> steps;
  Responder responder;
  std::vector<Unit> unitsSeen;
  std::string bytesSeen;
  int accepted = 0;

  // Parser state (worker thread only).
  std::string partial;
  size_t blockNeed = 0;
  bool inFrame = false;
  bool inBlock = false;
  size_t bufferedAfter = 0;  // bytes of the current receive still to be parsed
};

}  // namespace kasolink::testkit
