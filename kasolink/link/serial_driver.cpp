// SerialDriver: transport and exchange operations of the serial link. docs/kasolink.md ("Serial
// link") describes the modem-line rules, the waits and the error codes; the frame and block layout
// is in protocol/frame_format.h.
#include "link/serial_driver.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <thread>

#include "protocol/frame_format.h"

namespace kasolink::link {

namespace {

using Clock = std::chrono::steady_clock;
using namespace kasolink::protocol;

constexpr const char* kDevicePrefix = "\\\\.\\";  // \\.\ in front of a COM name
constexpr int kAttempts = 3;
// How often the DSR line is sampled while the device holds a byte back.
constexpr auto kDsrPoll = std::chrono::milliseconds(1);

using Bytes = LinkDriver::Bytes;

// Check byte of a frame or block held as a byte string.
uint8_t checkOf(const Bytes& bytes, uint8_t seed = 0) {
  return checkByte(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), seed);
}

// A device refusal carries its code in the byte after the reply. A code byte of 0 would read as
// success at the export, so it is reported as the protocol violation it is.
int deviceCode(uint8_t code) { return code != 0 ? code : kErrProtocol; }

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

long long msSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

[[noreturn]] void throwPortFailure(PortStatus status) {
  throw Torvo06FMException(status == PortStatus::NotFound ? kErrPortNotFound : kErrLink);
}

// Writes the failure's message and a line break to the host's standard output: the serial link's
// way of telling an operator what went wrong behind a -10000.
void printFailure(const char* message) {
  std::fputs(message, stdout);
  std::fputs("\n", stdout);
  std::fflush(stdout);
}

// Runs an exchange step with the serial error reporting. `everything` (block readers, block
// upload): whatever fails is printed and becomes -10000. Otherwise library codes pass through and
// only foreign failures are printed and turned into -10000.
template <typename Fn>
auto reported(bool everything, Fn&& fn) -> decltype(fn()) {
  try {
    return fn();
  } catch (const Torvo06FMException& e) {
    if (!everything) throw;
    printFailure(e.what());
  } catch (const std::exception& e) {
    printFailure(e.what());
  }
  throw Torvo06FMException(kErrSerialExchange);
}

}  // namespace

SerialDriver::SerialDriver(const std::string& name, int baud, int stopBits)
    : SerialDriver(name, baud, stopBits, std::make_unique<SerialPort>(), SerialWaits{}) {}

SerialDriver::SerialDriver(const std::string& name, int baud, int stopBits,
                           std::unique_ptr<SerialPort> serialPort, SerialWaits serialWaits)
    : LinkDriver(startsWith(name, "COM") ? kDevicePrefix + name : name),
      stopBitsMode(stopBits),
      baudRate(baud),
      port(std::move(serialPort)),
      waits(serialWaits) {}

SerialDriver::~SerialDriver() {
  if (port->isOpen()) port->close();
}

bool SerialDriver::isSerialPortName(const std::string& name) {
  return startsWith(name, "COM") || startsWith(name, "\\\\.\\COM") || startsWith(name, "/dev/");
}

std::string SerialDriver::devicePath(const std::string& storedName) {
  std::string prefix = std::string(kDevicePrefix) + "COM";
  if (!startsWith(storedName, prefix.c_str())) return storedName;  // a device path already
  std::string digits = storedName.substr(prefix.size());
  if (digits.empty() || digits.size() > 3 || digits.find_first_not_of("0123456789") != std::string::npos)
    return {};
  int number = std::stoi(digits);
  if (number < 1) return {};
  return "/dev/ttyS" + std::to_string(number - 1);
}

int SerialDriver::stopBitsModeFor(int stopBits) {
  switch (stopBits) {
    case 2:
      return 2;
    case 15:
      return 1;
    default:
      return 0;
  }
}

// ---- Transport ----------------------------------------------------------------------------------

void SerialDriver::open() {
  isOpen = false;
  // One and a half stop bits do not exist in termios; two is the closest the line can do.
  StopBits stop = stopBitsMode == 0 ? StopBits::One : StopBits::Two;
  std::string path = devicePath(portName);
  PortStatus status = path.empty() ? PortStatus::NotFound : port->open(path, baudRate, stop);
  if (status != PortStatus::Ok) throwPortFailure(status);
  isOpen = true;
}

void SerialDriver::close() {
  isOpen = false;
  if (port->close() != PortStatus::Ok) {
    std::printf("serial port %s: close failed (errno %d)\n", portName.c_str(), port->lastError());
    std::fflush(stdout);
  }
}

void SerialDriver::requireOpen() const {
  if (!isOpen) throw Torvo06FMException(kErrNotOpen);
}

void SerialDriver::purge() {
  requireOpen();
  PortStatus status = port->purge();
  if (status != PortStatus::Ok) throwPortFailure(status);
}

void SerialDriver::waitForDsr() {
  // The device may hold DSR off, and a status read may keep failing; neither may stall the host
  // longer than a byte's write time-out.
  auto start = Clock::now();
  for (;;) {
    ModemStatus lines;
    if (port->readModemStatus(lines) == PortStatus::Ok && lines.dsr) return;
    if (msSince(start) >= waits.writeMs) throw Torvo06FMException(kErrLink);
    std::this_thread::sleep_for(kDsrPoll);
  }
}

void SerialDriver::writeOne(uint8_t byte) {
  waitForDsr();
  PortStatus status = port->writeByte(byte, waits.writeMs);
  if (status != PortStatus::Ok) throwPortFailure(status);
  rawLog(&byte, 1, kRawLogSent);
}

int SerialDriver::write(const Bytes& bytes) {
  requireOpen();
  ModemStatus lines;
  if (port->readModemStatus(lines) != PortStatus::Ok || !lines.cts)
    throw Torvo06FMException(kErrNotOpen);
  for (char c : bytes) writeOne(static_cast<uint8_t>(c));
  return static_cast<int>(bytes.size());
}

void SerialDriver::sendByte(uint8_t byte) {
  requireOpen();
  writeOne(byte);
}

uint8_t SerialDriver::readByte(bool /*raw: no in-band flow control on this link*/,
                               uint32_t timeoutMs) {
  requireOpen();
  uint8_t byte = 0;
  PortStatus status = port->readByte(byte, static_cast<int>(std::min<uint32_t>(timeoutMs, INT32_MAX)));
  if (status == PortStatus::TimedOut) throw Torvo06FMException(kErrTimeout);
  if (status != PortStatus::Ok) throwPortFailure(status);
  rawLog(&byte, 1, kRawLogReceived);
  return byte;
}

int SerialDriver::readBytes(uint8_t* buffer, int count, uint32_t timeoutMs) {
  requireOpen();
  return LinkDriver::readBytes(buffer, count, timeoutMs);
}

uint8_t SerialDriver::readAnswerByte() {
  requireOpen();
  auto start = Clock::now();
  // A busy device (CTS off) may answer whenever it likes; a status read that keeps failing is
  // bounded like the other waits of this link instead of keeping the host forever.
  bool statusFailing = false;
  Clock::time_point failingSince;
  for (;;) {
    uint8_t byte = 0;
    PortStatus status = port->readByte(byte, waits.answerMs);
    if (status == PortStatus::Ok) {
      rawLog(&byte, 1, kRawLogReceived);
      return byte;
    }
    if (status != PortStatus::TimedOut) throwPortFailure(status);

    ModemStatus lines;
    if (port->readModemStatus(lines) != PortStatus::Ok) {
      if (!statusFailing) failingSince = Clock::now();
      else if (msSince(failingSince) >= waits.writeMs) throw Torvo06FMException(kErrLink);
      statusFailing = true;
      start = Clock::now();
    } else if (!lines.cts) {
      statusFailing = false;
      start = Clock::now();
    } else if (msSince(start) >= waits.answerMs) {
      throw Torvo06FMException(kErrAnswerTimeout);
    } else {
      statusFailing = false;
    }
  }
}

// ---- Exchange operations ------------------------------------------------------------------------

void SerialDriver::sendCommand(const Bytes& frame) {
  reported(false, [&] {
    uint8_t check = checkOf(frame);
    uint8_t lastCode = 0;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
      purge();
      write(frame);
      sendByte(check);
      if (readAnswerByte() == kAck) return;
      // NAK or anything else: the next byte is the device's code; the frame is tried again.
      lastCode = readAnswerByte();
    }
    throw Torvo06FMException(deviceCode(lastCode));
  });
}

Bytes SerialDriver::query(const Bytes& frame) { return runQuery(frame, false); }

Bytes SerialDriver::queryStrict(const Bytes& frame) { return runQuery(frame, true); }

Bytes SerialDriver::runQuery(const Bytes& frame, bool strict) {
  return reported(false, [&]() -> Bytes {
    uint8_t check = checkOf(frame);
    uint8_t lastCode = 0;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
      if (!strict) {
        std::this_thread::sleep_for(std::chrono::milliseconds(waits.queryPauseMs));
        purge();
      }
      write(frame);
      sendByte(check);
      for (;;) {
        uint8_t reply = readAnswerByte();
        if (reply == kBlockStart) return receiveBlocks(strict);
        if (reply == kEot) return {};
        if (reply == kNak) {
          lastCode = readAnswerByte();
          break;
        }
        // Anything else: the lenient query waits for a reply it knows, the strict one refuses.
        if (strict) throw Torvo06FMException(kErrProtocol);
      }
    }
    throw Torvo06FMException(deviceCode(lastCode));
  });
}

Bytes SerialDriver::receiveBlocks(bool strict) {
  return reported(true, [&] {
    Bytes answer;
    while (receiveBlock(answer, strict)) {
    }
    return answer;
  });
}

// Reads one block after its ':' and appends its data to `answer` once the block is accepted.
// Returns true when another block follows.
bool SerialDriver::receiveBlock(Bytes& answer, bool strict) {
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    uint8_t length = readAnswerByte();
    Bytes data;
    data.reserve(size_t{length} + 1);
    for (int i = 0; i <= length; ++i) data.push_back(static_cast<char>(readAnswerByte()));
    uint8_t terminator = readAnswerByte();
    uint8_t check = readAnswerByte();
    uint8_t expected = checkOf(data, kBlockStart ^ length) ^ terminator;

    if (expected == check) {
      if (terminator == kEtb) {
        answer += data;
        sendByte(kAck);
        for (;;) {
          uint8_t next = readAnswerByte();
          if (next == kBlockStart) return true;
          if (next == kEot) return false;
          if (strict) throw Torvo06FMException(kErrProtocol);
          // The lenient reader waits past stray bytes for the next block or the end.
        }
      }
      if (terminator == kEtx) {
        answer += data;
        sendByte(kEtx);
        return false;
      }
      if (strict) throw Torvo06FMException(kErrProtocol);
      std::printf("Odpoved na potvrdenie prijatia bloku: 0x%02x\n", terminator);
      std::fflush(stdout);
    }
    // Refuse the block; its data is not kept, so a repeated block appears once in the answer.
    sendByte(kNak);
    uint8_t next = readAnswerByte();
    if (next == kEot) return false;
    if (next != kBlockStart) throw Torvo06FMException(kErrProtocol);
  }
  throw Torvo06FMException(kErrProtocol);
}

void SerialDriver::sendBlocks(const Bytes& data, bool isLast) {
  reported(true, [&] {
    for (size_t offset = 0; offset < data.size(); offset += kMaxBlockData) {
      size_t size = std::min(kMaxBlockData, data.size() - offset);
      bool lastPiece = offset + size == data.size();
      Bytes block;
      block.push_back(static_cast<char>(kBlockStart));
      block.push_back(static_cast<char>(size - 1));
      block.append(data, offset, size);
      block.push_back(static_cast<char>(isLast && lastPiece ? kEtx : kEtb));
      if (!sendPiece(block)) return;  // the device wants no more
    }
  });
}

// Sends one block with up to three attempts. Returns false when the device ended the upload
// (ETX or EOT), true when it accepted the block.
bool SerialDriver::sendPiece(const Bytes& block) {
  uint8_t check = checkOf(block);
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    purge();
    write(block);
    sendByte(check);
    uint8_t reply = readAnswerByte();
    if (reply == kAck) return true;
    if (reply == kEtx || reply == kEot) return false;
    readAnswerByte();  // NAK or another byte: one more byte follows, without meaning here
  }
  throw Torvo06FMException(kErrProtocol);
}

}  // namespace kasolink::link
