// Benchmark: the library's serial exchanges over a pseudo-terminal against a bare termios client
// doing the same exchange on a second pseudo-terminal (the limit of this machine's tty layer),
// logs off. A pseudo-terminal has no baud-rate limit, so this measures the library's own cost
// per byte and per reply (modem-status reads, single-byte writes, reply reads).
//   1. acknowledged command: frame + check byte out, ACK back;
//   2. 256 KB answer: frame out, 1024 blocks of 256 bytes back, each answered with ACK (ETX last).
// Prints the time per operation of both and their ratio (library / bare).
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "api/link_state.h"
#include "kasolink.h"
#include "link/serial_pty.h"
#include "protocol/device_channel.h"
#include "protocol/frame_format.h"

namespace {

using namespace kasolink::protocol;
using kasolink::testing::Bytes;
using kasolink::testing::PtyDevice;
using Clock = std::chrono::steady_clock;

constexpr size_t kBlocks = 1024;
const Bytes kCommandWire = {0x1C, 0x01, 0x2A, 0x04, 0x33};  // repeatParagon(1) + check
const Bytes kQueryWire = {0x1C, 0x01, 0x93, 0x04, 0x8A};    // a reading command + check

[[noreturn]] void die(const char* what) {
  std::fprintf(stderr, "bench_kasolink_serial: %s\n", what);
  std::exit(1);
}

// The device: acknowledges 0x2A, answers 0x93 with the block chain, one block per library reply.
// Runs until the library's end of the pseudo-terminal goes away.
void serve(PtyDevice& device) {
  std::vector<Bytes> chain;
  for (size_t i = 0; i < kBlocks; ++i) {
    Bytes b = {kBlockStart, 0xFF};
    for (size_t k = 0; k < kMaxBlockData; ++k) b.push_back(static_cast<uint8_t>(i * 7 + k));
    b.push_back(i + 1 == kBlocks ? kEtx : kEtb);
    b.push_back(checkByte(b.data(), b.size()));
    chain.push_back(std::move(b));
  }
  for (;;) {
    Bytes frame = device.receive(kCommandWire.size(), 60000);
    if (frame.size() != kCommandWire.size()) return;
    if (frame[2] != 0x93) {
      device.send({kAck});
      continue;
    }
    for (const Bytes& b : chain) {
      device.send(b);
      if (device.receive(1, 60000).size() != 1) return;
    }
  }
}

// Bare client: raw termios, the frame in one write, a buffered reader, no modem lines, no logs.
class BareClient {
 public:
  explicit BareClient(const std::string& path) {
    fd = ::open(path.c_str(), O_RDWR | O_NOCTTY);
    termios tio{};
    if (fd < 0 || ::tcgetattr(fd, &tio) != 0) die("cannot open the bare client's terminal");
    ::cfmakeraw(&tio);
    ::tcsetattr(fd, TCSANOW, &tio);
  }
  ~BareClient() { ::close(fd); }

  void command() {
    put(kCommandWire);
    if (next() != kAck) die("bare client: no ACK");
  }

  size_t query() {
    put(kQueryWire);
    size_t size = 0;
    for (;;) {
      if (next() != kBlockStart) die("bare client: no block");
      const uint8_t length = next();
      uint8_t check = kBlockStart ^ length;
      for (int i = 0; i <= length; ++i) check ^= next();
      const uint8_t terminator = next();
      if ((check ^ terminator) != next()) die("bare client: bad check byte");
      size += size_t{length} + 1;
      put({terminator == kEtb ? kAck : kEtx});
      if (terminator == kEtx) return size;
    }
  }

 private:
  void put(const Bytes& bytes) {
    if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) die("write");
  }
  uint8_t next() {
    if (pos == avail) {
      ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n <= 0) die("bare client: read");
      avail = static_cast<size_t>(n);
      pos = 0;
    }
    return buffer[pos++];
  }

  int fd = -1;
  uint8_t buffer[4096];
  size_t avail = 0, pos = 0;
};

// Microseconds per operation, best of `rounds` runs of `count`, the two sides taking turns.
template <class Bare, class Library>
std::pair<double, double> compare(int rounds, int count, Bare&& bare, Library&& library) {
  auto once = [count](auto&& op) {
    const auto start = Clock::now();
    for (int i = 0; i < count; ++i) op();
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / count;
  };
  double bestBare = 1e30, bestLibrary = 1e30;
  for (int r = 0; r < rounds; ++r) {
    bestBare = std::min(bestBare, once(bare));
    bestLibrary = std::min(bestLibrary, once(library));
  }
  return {bestBare, bestLibrary};
}

}  // namespace

int main(int argc, char** argv) {
  const int commands = argc > 1 ? std::atoi(argv[1]) : 2000;
  const int answers = argc > 2 ? std::atoi(argv[2]) : 3;
  setLogginOff();
  seRawLogginOff();

  PtyDevice libraryDevice, bareDevice;
  std::thread(serve, std::ref(libraryDevice)).detach();
  std::thread(serve, std::ref(bareDevice)).detach();
  BareClient bare(bareDevice.path());
  if (openFM(libraryDevice.path().c_str()) != 0) die("openFM on the pseudo-terminal failed");

  const std::string frame(kQueryWire.begin(), kQueryWire.end() - 1);
  if (kasolink::api::g_channel->exchange(frame).size() != bare.query()) die("answers differ");

  const auto [bareCommand, libCommand] = compare(
      5, commands, [&] { bare.command(); },
      [&] {
        if (repeatParagon(1) != 0) die("repeatParagon failed");
      });
  const auto [bareAnswer, libAnswer] = compare(
      5, answers, [&] { bare.query(); }, [&] { kasolink::api::g_channel->exchange(frame); });
  closeFM();

  std::printf("%-38s %12s %12s %8s\n", "operation (pseudo-terminal, logs off)", "library", "bare tty", "ratio");
  std::printf("%-38s %10.1f us %10.1f us %7.2fx\n", "acknowledged command", libCommand, bareCommand,
              libCommand / bareCommand);
  std::printf("%-38s %10.2f ms %10.2f ms %7.2fx\n", "256 KB answer (1024 blocks)", libAnswer / 1000, bareAnswer / 1000,
              libAnswer / bareAnswer);
  std::printf("(the library's answer includes the 50 ms pause before each query attempt)\n");
  std::fflush(stdout);
  std::_Exit(0);  // the device threads are still waiting on their terminals
}
