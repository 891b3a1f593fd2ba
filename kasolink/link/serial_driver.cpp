// SerialDriver: transport and exchange operations of the serial link. docs/kasolink.md ("Serial
// link") describes the modem-line rules, the waits and the error codes; the frame and block layout
// is in protocol/frame_format.h.
#include "link/serial_driver.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <thread>
#include <utility>

#include "api/raw_log.h"
#include "kasolink.h"
#include "link/torvo06fm_exception.h"
#include "protocol/data_block.h"
#include "protocol/frame_format.h"

namespace kasolink::link {

namespace {

using Clock = std::chrono::steady_clock;
using namespace kasolink::protocol;
using api::kTagReceived;
using api::kTagSent;
using api::rawLog;

constexpr const char* kDevicePrefix = "\\\\.\\";  // \\.\ in front of a COM name
constexpr int kAttempts = 3;
// How often the DSR line is sampled while the device holds a byte back.
constexpr auto kDsrPoll = std::chrono::milliseconds(1);

// Check byte of a frame.
uint8_t frameCheck(const std::string& frame) {
  return checkByte(reinterpret_cast<const uint8_t*>(frame.data()), frame.size());
}

// A device refusal carries its code in the byte after the reply. A code byte of 0 would read as
// success at the export, so it is reported as the protocol violation it is.
int deviceCode(uint8_t code) { return code != 0 ? code : KASOLINK_ERR_PROTOCOL; }

[[noreturn]] void failProtocol() { throw Torvo06FMException(KASOLINK_ERR_PROTOCOL); }

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

long long msSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

[[noreturn]] void throwPortFailure(PortStatus status) {
  throw Torvo06FMException(status == PortStatus::NotFound ? KASOLINK_ERR_NO_PORT : KASOLINK_ERR_LINK);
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
  throw Torvo06FMException(KASOLINK_ERR_SERIAL);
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

// ---- Transport ----------------------------------------------------------------------------------

void SerialDriver::open() {
  isOpen = false;
  StopBits stop = stopBitsMode == 0 ? StopBits::One : stopBitsMode == 1 ? StopBits::OneAndHalf : StopBits::Two;
  std::string path = systemPortName(portName);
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
  if (!isOpen) throw Torvo06FMException(KASOLINK_ERR_NOT_READY);
}

void SerialDriver::discardInput() {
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
    if (msSince(start) >= waits.writeMs) throw Torvo06FMException(KASOLINK_ERR_LINK);
    std::this_thread::sleep_for(kDsrPoll);
  }
}

void SerialDriver::writeOne(uint8_t byte) {
  waitForDsr();
  PortStatus status = port->writeByte(byte, waits.writeMs);
  if (status != PortStatus::Ok) throwPortFailure(status);
  rawLog(&byte, 1, kTagSent);
}

size_t SerialDriver::write(const std::string& bytes) {
  requireOpen();
  ModemStatus lines;
  if (port->readModemStatus(lines) != PortStatus::Ok || !lines.cts)
    throw Torvo06FMException(KASOLINK_ERR_NOT_READY);
  for (char c : bytes) writeOne(static_cast<uint8_t>(c));
  return bytes.size();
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
  if (status == PortStatus::TimedOut) throw Torvo06FMException(KASOLINK_ERR_TIMEOUT);
  if (status != PortStatus::Ok) throwPortFailure(status);
  rawLog(&byte, 1, kTagReceived);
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
      rawLog(&byte, 1, kTagReceived);
      return byte;
    }
    if (status != PortStatus::TimedOut) throwPortFailure(status);

    ModemStatus lines;
    if (port->readModemStatus(lines) != PortStatus::Ok) {
      if (!statusFailing) failingSince = Clock::now();
      else if (msSince(failingSince) >= waits.writeMs) throw Torvo06FMException(KASOLINK_ERR_LINK);
      statusFailing = true;
      start = Clock::now();
    } else if (!lines.cts) {
      statusFailing = false;
      start = Clock::now();
    } else if (msSince(start) >= waits.answerMs) {
      throw Torvo06FMException(KASOLINK_ERR_SERIAL_SILENT);
    } else {
      statusFailing = false;
    }
  }
}

// ---- Exchange operations ------------------------------------------------------------------------

int SerialDriver::unexpectedFailureCode() const { return KASOLINK_ERR_SERIAL; }

void SerialDriver::sendCommand(const std::string& frame) {
  reported(false, [&] {
    uint8_t check = frameCheck(frame);
    uint8_t lastCode = 0;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
      discardInput();
      write(frame);
      sendByte(check);
      if (readAnswerByte() == kAck) return;
      // NAK or anything else: the next byte is the device's code; the frame is tried again.
      lastCode = readAnswerByte();
    }
    throw Torvo06FMException(deviceCode(lastCode));
  });
}

std::string SerialDriver::query(const std::string& frame) {
  StringSink answer;
  runQuery(frame, false, answer);
  return std::move(answer.answer);
}

std::string SerialDriver::queryStrict(const std::string& frame) {
  StringSink answer;
  runQuery(frame, true, answer);
  return std::move(answer.answer);
}

void SerialDriver::queryInto(const std::string& frame, AnswerSink& sink) { runQuery(frame, false, sink); }

void SerialDriver::queryStrictInto(const std::string& frame, AnswerSink& sink) { runQuery(frame, true, sink); }

void SerialDriver::runQuery(const std::string& frame, bool strict, AnswerSink& answer) {
  reported(false, [&] {
    uint8_t check = frameCheck(frame);
    uint8_t lastCode = 0;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
      if (!strict) {
        std::this_thread::sleep_for(std::chrono::milliseconds(waits.queryPauseMs));
        discardInput();
      }
      write(frame);
      sendByte(check);
      for (;;) {
        uint8_t reply = readAnswerByte();
        if (reply == kBlockStart) return receiveBlocks(strict, answer);
        if (reply == kEot) return;
        if (reply == kNak) {
          lastCode = readAnswerByte();
          break;
        }
        // Anything else: the lenient query waits for a reply it knows, the strict one refuses.
        if (strict) failProtocol();
      }
    }
    throw Torvo06FMException(deviceCode(lastCode));
  });
}

void SerialDriver::receiveBlocks(bool strict, AnswerSink& answer) {
  reported(true, [&] {
    while (receiveBlock(answer, strict)) {
    }
  });
}

// Reads one block after its ':' and appends its data to `answer` once the block is accepted; a
// refused block keeps nothing, so a block the device repeats appears once. Returns true when
// another block follows.
bool SerialDriver::receiveBlock(AnswerSink& answer, bool strict) {
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const ReceivedBlock block = readBlockAfterStart([&] { return readAnswerByte(); });
    switch (acceptBlock(block, answer)) {
      case BlockVerdict::More:
        sendByte(kAck);
        for (;;) {
          uint8_t next = readAnswerByte();
          if (next == kBlockStart) return true;
          if (next == kEot) return false;
          if (strict) failProtocol();
          // The lenient reader waits past stray bytes for the next block or the end.
        }
      case BlockVerdict::Last:
        sendByte(kEtx);
        return false;
      case BlockVerdict::OddEnd:
        if (strict) failProtocol();
        std::printf("Odpoved na potvrdenie prijatia bloku: 0x%02x\n", block.terminator);
        std::fflush(stdout);
        break;
      case BlockVerdict::BadCheck:
        break;
    }
    sendByte(kNak);
    uint8_t next = readAnswerByte();
    if (next == kEot) return false;
    if (next != kBlockStart) failProtocol();
  }
  failProtocol();
}

void SerialDriver::sendBlocks(const std::string& data, bool isLast) {
  reported(true, [&] {
    for (size_t offset = 0; offset < data.size(); offset += kMaxBlockData) {
      std::string_view piece = std::string_view(data).substr(offset, kMaxBlockData);
      bool lastPiece = offset + piece.size() == data.size();
      uint8_t check = 0;
      std::string block = makeBlock(piece, isLast && lastPiece, check);
      if (!sendPiece(block, check)) return;  // the device wants no more
    }
  });
}

// Sends one block with up to three attempts. Returns false when the device ended the upload
// (ETX or EOT), true when it accepted the block.
bool SerialDriver::sendPiece(const std::string& block, uint8_t check) {
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    discardInput();
    write(block);
    sendByte(check);
    uint8_t reply = readAnswerByte();
    if (reply == kAck) return true;
    if (reply == kEtx || reply == kEot) return false;
    readAnswerByte();  // NAK or another byte: one more byte follows, without meaning here
  }
  failProtocol();
}

}  // namespace kasolink::link
