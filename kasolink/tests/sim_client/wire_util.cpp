// Test-side wire helpers (see wire_util.h).
#include "wire_util.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace simtest {

// Builds the byte sequences of the protocol and plays its host side over a descriptor. A command
// goes through frame() and checked() to send(), and readAnswer() then takes a single status byte
// or a chain of data blocks, replying to each block before the next is read. Uploads run the other
// way: block() wraps each piece and one reply byte is read for it. The same XOR check byte closes
// frames and blocks in both directions.
std::string frame(uint8_t command, const std::vector<std::string>& fields, uint8_t device) {
  std::string f{'\x1C', static_cast<char>(device), static_cast<char>(command)};
  for (const auto& field : fields) {
    f += field;
    f += '\0';
  }
  f += '\x04';
  return f;
}

uint8_t xorOf(const std::string& bytes) {
  uint8_t x = 0;
  for (char c : bytes) x ^= static_cast<uint8_t>(c);
  return x;
}

std::string checked(const std::string& frameBytes) { return frameBytes + static_cast<char>(xorOf(frameBytes)); }

// `data` must hold 1 to 256 bytes, because the length byte is the size minus one: 1 byte gives 00,
// 256 bytes give FF. The check byte covers everything from the 3A to the terminator.
std::string block(const std::string& data, bool last) {
  std::string b{'\x3A', static_cast<char>(data.size() - 1)};
  b += data;
  b += last ? '\x03' : '\x17';
  return b + static_cast<char>(xorOf(b));
}

WireClient::~WireClient() {
  if (owns && fd >= 0) close(fd);
}

int WireClient::connectTcp(const std::string& hostPort) {
  const size_t colon = hostPort.rfind(':');
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(hostPort.substr(0, colon).c_str(), hostPort.substr(colon + 1).c_str(), &hints, &found) != 0) {
    return -1;
  }
  int fd = -1;
  for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
    fd = socket(a->ai_family, a->ai_socktype, a->ai_protocol);
    // A failed connect resets `fd`, which keeps the loop going to the next address found.
    if (fd >= 0 && connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
      close(fd);
      fd = -1;
    }
  }
  freeaddrinfo(found);
  return fd;
}

bool WireClient::send(const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    // MSG_NOSIGNAL turns a closed peer into an error return, where SIGPIPE would end the test
    // program. A pseudo-terminal is no socket, so ENOTSOCK leads to plain write().
    const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == ENOTSOCK) {
      const ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (w <= 0) return false;
      done += static_cast<size_t>(w);
      continue;
    }
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

int WireClient::readByte(int timeoutMs) {
  pollfd p{fd, POLLIN, 0};
  const int ready = poll(&p, 1, timeoutMs);
  if (ready <= 0) return -1;
  unsigned char b = 0;
  const ssize_t n = ::read(fd, &b, 1);
  // The unsigned byte keeps FF at 255, apart from the negative results. A hang-up also wakes poll,
  // and the read then yields -2.
  return n == 1 ? b : -2;
}

Answer WireClient::command(uint8_t command, const std::vector<std::string>& fields, int timeoutMs) {
  if (!send(checked(frame(command, fields)))) return Answer::of(Answer::Closed);
  return readAnswer(timeoutMs);
}

// The time limit applies to each byte, not to the answer as a whole.
Answer WireClient::readAnswer(int timeoutMs) {
  Answer a;
  int b = readByte(timeoutMs);
  if (b == -1) return Answer::of(Answer::Timeout);
  if (b == -2) return Answer::of(Answer::Closed);
  switch (b) {
    case 0x06:
      a.kind = Answer::Ack;
      return a;
    case 0x04:
      a.kind = Answer::Eot;
      return a;
    case 0x15:
      a.kind = Answer::Nak;
      a.code = readByte(timeoutMs);
      return a;
    case 0x3A:
      break;
    default:
      a.kind = Answer::Other;
      a.code = b;
      return a;
  }
  a.kind = Answer::Data;
  for (;;) {
    // b is the ':' of a block.
    std::string bytes{'\x3A'};
    const int length = readByte(timeoutMs);
    if (length < 0) return Answer::of(Answer::Timeout);
    bytes += static_cast<char>(length);
    // After the length byte come length + 1 data bytes, the terminator and the check byte; a
    // length of 0 therefore means 3 more bytes.
    for (int i = 0; i < length + 3; ++i) {
      const int c = readByte(timeoutMs);
      if (c < 0) return Answer::of(Answer::Timeout);
      bytes += static_cast<char>(c);
    }
    const auto check = static_cast<uint8_t>(bytes.back());
    // Only the check byte is removed: the terminator is part of what the check covers.
    bytes.pop_back();
    const auto terminator = static_cast<uint8_t>(bytes.back());
    if (xorOf(bytes) != check) {
      ++a.badBlocks;
      // The refused data is not appended, so a repeated block does not appear twice in the result.
      send("\x15");
    } else {
      a.data += bytes.substr(2, static_cast<size_t>(length) + 1);
      ++a.blocks;
      if (terminator == 0x03) {
        send("\x03");
        return a;
      }
      send("\x06");
    }
    b = readByte(timeoutMs);
    // An EOT between blocks ends the answer with the data joined so far.
    if (b == 0x04) return a;
    if (b != 0x3A) return Answer::of(b < 0 ? Answer::Timeout : Answer::Other, b);
  }
}

// 600 bytes go out as 256, 256 and 88, and the third is marked last because 512 + 88 equals the
// size. Replies are collected without being judged, and no block is repeated; empty data sends
// nothing.
std::string WireClient::upload(const std::string& data, int timeoutMs) {
  std::string replies;
  for (size_t offset = 0; offset < data.size(); offset += 256) {
    const std::string piece = data.substr(offset, 256);
    if (!send(block(piece, offset + piece.size() == data.size()))) break;
    const int r = readByte(timeoutMs);
    if (r < 0) break;
    replies += static_cast<char>(r);
  }
  return replies;
}

}  // namespace simtest
