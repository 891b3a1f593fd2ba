// Benchmark: the library's exchanges on loopback against a minimal responder, side by side with a
// bare-socket client doing the same exchange (the physical limit of this machine), logs off.
//   1. acknowledged command: frame + check byte out, ACK back;
//   2. 1 MB answer: frame out, 4096 blocks of 256 bytes back, each answered with ACK (ETX last).
// Prints the time per operation of both and their ratio (library / bare).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "api/link_state.h"
#include "kasolink.h"
#include "protocol/device_channel.h"
#include "protocol/frame_format.h"

namespace {

using namespace kasolink::protocol;
using Clock = std::chrono::steady_clock;

constexpr size_t kAnswerBytes = 1 << 20;
constexpr uint8_t kRepeatFrame[] = {0x1C, 0x01, 0x2A, 0x04};  // repeatParagon(1)
constexpr uint8_t kReadFrame[] = {0x1C, 0x01, 0x93, 0x04};    // a reading command

void die(const char* what) {
  std::perror(what);
  std::exit(1);
}

void sendAll(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = ::send(fd, p, size, MSG_NOSIGNAL);
    if (n <= 0) die("send");
    p += n;
    size -= static_cast<size_t>(n);
  }
}

// Reads exactly `size` bytes; false when the peer closed.
bool readExact(int fd, void* data, size_t size) {
  char* p = static_cast<char*>(data);
  while (size > 0) {
    ssize_t n = ::recv(fd, p, size, 0);
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

void noDelay(int fd) {
  int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

// The pre-built blocks of the 1 MB answer.
std::vector<std::string> answerBlocks() {
  std::vector<std::string> blocks;
  for (size_t offset = 0; offset < kAnswerBytes; offset += kMaxBlockData) {
    std::string b = {static_cast<char>(kBlockStart), static_cast<char>(kMaxBlockData - 1)};
    for (size_t i = 0; i < kMaxBlockData; ++i) b.push_back(static_cast<char>((offset + i) * 31));
    b.push_back(static_cast<char>(offset + kMaxBlockData == kAnswerBytes ? kEtx : kEtb));
    b.push_back(static_cast<char>(checkByte(reinterpret_cast<const uint8_t*>(b.data()), b.size())));
    blocks.push_back(std::move(b));
  }
  return blocks;
}

// Minimal responder: knows the exact shape of what arrives. A 5-byte frame + check; command 0x2A
// is acknowledged, command 0x93 is answered with the block chain, one block per reply byte.
class Responder {
 public:
  Responder() : blocks(answerBlocks()) {
    listenFd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(listenFd, 8) != 0) {
      die("bind");
    }
    socklen_t len = sizeof addr;
    getsockname(listenFd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    worker = std::thread([this] { run(); });
    worker.detach();
  }
  std::string address() const { return "127.0.0.1:" + std::to_string(port); }

 private:
  void run() {
    for (;;) {
      int fd = ::accept(listenFd, nullptr, nullptr);
      if (fd < 0) continue;
      noDelay(fd);
      std::thread([this, fd] {
        serve(fd);
        ::close(fd);
      }).detach();
    }
  }
  void serve(int fd) {
    uint8_t frame[5];
    while (readExact(fd, frame, sizeof frame)) {
      if (frame[2] != 0x93) {
        const uint8_t ack = kAck;
        sendAll(fd, &ack, 1);
        continue;
      }
      for (const std::string& b : blocks) {
        sendAll(fd, b.data(), b.size());
        uint8_t reply;
        if (!readExact(fd, &reply, 1)) return;
      }
    }
  }

  int listenFd = -1;
  int port = 0;
  std::vector<std::string> blocks;
  std::thread worker;
};

int connectTo(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port));
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) die("connect");
  noDelay(fd);
  return fd;
}

// Bare client: the same bytes, a buffered reader, no retries, no logs.
struct BareClient {
  explicit BareClient(int port) : fd(connectTo(port)) {}
  ~BareClient() { ::close(fd); }

  uint8_t next() {
    if (pos == avail) {
      ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) die("recv");
      avail = static_cast<size_t>(n);
      pos = 0;
    }
    return buffer[pos++];
  }

  void sendFrame(const uint8_t* frame) {
    uint8_t out[5];
    std::memcpy(out, frame, 4);
    out[4] = checkByte(frame, 4);
    sendAll(fd, out, 5);
  }

  void command() {
    sendFrame(kRepeatFrame);
    if (next() != kAck) die("no ack");
  }

  std::string query() {
    sendFrame(kReadFrame);
    std::string answer;
    for (uint8_t start = next();; start = next()) {
      if (start != kBlockStart) die("no block");
      const uint8_t length = next();
      uint8_t check = kBlockStart ^ length;
      for (int i = 0; i <= length; ++i) {
        const uint8_t b = next();
        answer.push_back(static_cast<char>(b));
        check ^= b;
      }
      const uint8_t terminator = next();
      if ((check ^ terminator) != next()) die("bad check");
      const uint8_t reply = terminator == kEtb ? kAck : kEtx;
      sendAll(fd, &reply, 1);
      if (terminator == kEtx) return answer;
    }
  }

  int fd;
  uint8_t buffer[65536];
  size_t avail = 0, pos = 0;
};

// Microseconds per operation of one run of `count` operations.
template <class Op>
double runOnce(int count, Op&& op) {
  const auto start = Clock::now();
  for (int i = 0; i < count; ++i) op();
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / count;
}

// Best of `rounds` runs of each, the two sides taking turns so that both see the same load of
// this shared machine.
template <class Bare, class Library>
std::pair<double, double> compare(int rounds, int count, Bare&& bare, Library&& library) {
  double bestBare = 1e30, bestLibrary = 1e30;
  for (int r = 0; r < rounds; ++r) {
    bestBare = std::min(bestBare, runOnce(count, bare));
    bestLibrary = std::min(bestLibrary, runOnce(count, library));
  }
  return {bestBare, bestLibrary};
}

}  // namespace

int main(int argc, char** argv) {
  const int commands = argc > 1 ? std::atoi(argv[1]) : 5000;
  const int answers = argc > 2 ? std::atoi(argv[2]) : 5;
  Responder responder;
  setLogginOff();
  seRawLogginOff();

  BareClient bare(std::stoi(responder.address().substr(10)));
  if (openFM(responder.address().c_str()) != 0) die("openFM");

  const std::string readFrame(reinterpret_cast<const char*>(kReadFrame), sizeof kReadFrame);
  if (bare.query() != kasolink::api::g_channel->exchange(readFrame)) die("answers differ");

  const auto [bareCommand, libCommand] = compare(
      9, commands, [&] { bare.command(); },
      [&] {
        if (repeatParagon(1) != 0) die("repeatParagon");
      });
  const auto [bareAnswer, libAnswer] = compare(
      7, answers, [&] { bare.query(); }, [&] { kasolink::api::g_channel->exchange(readFrame); });
  closeFM();

  std::printf("%-34s %12s %12s %8s\n", "operation (loopback, logs off)", "library", "bare socket", "ratio");
  std::printf("%-34s %10.1f us %10.1f us %7.2fx\n", "acknowledged command", libCommand, bareCommand,
              libCommand / bareCommand);
  std::printf("%-34s %10.2f ms %10.2f ms %7.2fx\n", "1 MB answer (4096 blocks)", libAnswer / 1000, bareAnswer / 1000,
              libAnswer / bareAnswer);
  return 0;
}
