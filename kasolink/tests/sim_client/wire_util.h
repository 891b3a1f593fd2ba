// Test-side wire helpers: a tiny frame and block builder, and a client that speaks the host side
// of the protocol over any file descriptor (a loopback socket or a pseudo-terminal).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace simtest {

// 1C <device> <command> {field 00}* 04, without the check byte.
std::string frame(uint8_t command, const std::vector<std::string>& fields, uint8_t device = 1);
uint8_t xorOf(const std::string& bytes);
// The frame followed by its check byte.
std::string checked(const std::string& frameBytes);
// One data block with its check byte: 3A L data ETB|ETX check.
std::string block(const std::string& data, bool last);

struct Answer {
  enum Kind { Ack, Nak, Eot, Data, Timeout, Closed, Other } kind = Timeout;
  int code = 0;       // Nak: the device code; Other: the byte
  std::string data;   // Data: the joined blocks
  int blocks = 0;     // Data: blocks accepted
  int badBlocks = 0;  // Data: blocks refused with NAK for a wrong check byte

  static Answer of(Kind kind, int code = 0) {
    Answer a;
    a.kind = kind;
    a.code = code;
    return a;
  }
};

class WireClient {
 public:
  explicit WireClient(int fd, bool owns = true) : fd(fd), owns(owns) {}
  ~WireClient();
  WireClient(const WireClient&) = delete;
  WireClient& operator=(const WireClient&) = delete;

  static int connectTcp(const std::string& hostPort);  // -1 on failure
  bool ok() const { return fd >= 0; }
  bool send(const std::string& bytes);
  int readByte(int timeoutMs);  // -1 time-out, -2 closed
  // Sends a frame with its check byte and reads the whole answer, acknowledging blocks like the
  // library does (ACK after ETB, ETX after the last, NAK on a wrong check byte).
  Answer command(uint8_t command, const std::vector<std::string>& fields, int timeoutMs = 10000);
  Answer readAnswer(int timeoutMs = 10000);
  // Sends `data` as upload blocks after an accepted upload command; returns the replies read.
  std::string upload(const std::string& data, int timeoutMs = 10000);

 private:
  int fd;
  bool owns;
};

}  // namespace simtest
