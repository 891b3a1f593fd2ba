// SerialDriver: the transport operations of the serial link. docs/kasolink.md ("Serial link")
// describes the modem-line rules, the waits and the error codes.
#include "link/serial_driver.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>
#include <utility>

#include "kasolink.h"
#include "link/torvo06fm_exception.h"

namespace kasolink::link {

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kDevicePrefix = "\\\\.\\";  // \\.\ in front of a COM name
// How often the DSR line is sampled while the device holds a byte back.
constexpr auto kDsrPoll = std::chrono::milliseconds(1);

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

long long msSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

[[noreturn]] void throwPortFailure(PortStatus status) {
  throw Torvo06FMException(status == PortStatus::NotFound ? KASOLINK_ERR_NO_PORT : KASOLINK_ERR_LINK);
}

}  // namespace

SerialDriver::SerialDriver(const std::string& name, int baud, int stopBits, LinkTrace& linkTrace)
    : SerialDriver(name, baud, stopBits, std::make_unique<SerialPort>(), SerialWaits{}, linkTrace) {}

SerialDriver::SerialDriver(const std::string& name, int baud, int stopBits, std::unique_ptr<SerialPort> serialPort,
                           SerialWaits serialWaits, LinkTrace& linkTrace)
    : LinkDriver(startsWith(name, "COM") ? kDevicePrefix + name : name, linkTrace),
      stopBitsMode(stopBits),
      baudRate(baud),
      port(std::move(serialPort)),
      waits(serialWaits) {}

SerialDriver::~SerialDriver() {
  if (port->isOpen()) port->close();
}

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
    trace.diagnostic("serial port " + portName + ": close failed (errno " + std::to_string(port->lastError()) + ")");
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
  trace.sent(&byte, 1);
}

size_t SerialDriver::write(const std::string& bytes) {
  requireOpen();
  ModemStatus lines;
  if (port->readModemStatus(lines) != PortStatus::Ok || !lines.cts) throw Torvo06FMException(KASOLINK_ERR_NOT_READY);
  for (char c : bytes) writeOne(static_cast<uint8_t>(c));
  return bytes.size();
}

void SerialDriver::sendByte(uint8_t byte) {
  requireOpen();
  writeOne(byte);
}

uint8_t SerialDriver::readByte(bool /*raw: no in-band flow control on this link*/, uint32_t timeoutMs) {
  if (timeoutMs == 0) return readAnswerByte();
  requireOpen();
  uint8_t byte = 0;
  PortStatus status = port->readByte(byte, static_cast<int>(std::min<uint32_t>(timeoutMs, INT32_MAX)));
  if (status == PortStatus::TimedOut) throw Torvo06FMException(KASOLINK_ERR_TIMEOUT);
  if (status != PortStatus::Ok) throwPortFailure(status);
  trace.received(&byte, 1);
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
      trace.received(&byte, 1);
      return byte;
    }
    if (status != PortStatus::TimedOut) throwPortFailure(status);

    ModemStatus lines;
    if (port->readModemStatus(lines) != PortStatus::Ok) {
      if (!statusFailing)
        failingSince = Clock::now();
      else if (msSince(failingSince) >= waits.writeMs)
        throw Torvo06FMException(KASOLINK_ERR_LINK);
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

}  // namespace kasolink::link
