// The exports of the link lifecycle and the logs: open, close, raw read and write, version, log
// switches. None of them takes the channel lock (the host keeps them apart from commands).
#include <memory>
#include <string>

#include "api/call_log.h"
#include "api/link_state.h"
#include "api/link_trace.h"
#include "api/raw_log.h"
#include "kasolink.h"
#include "link/link_factory.h"
#include "link/tcp_driver.h"
#include "link/torvo06fm_exception.h"
#include "protocol/device_channel.h"
#include "session/command_session.h"

namespace kasolink::api {

protocol::DeviceChannel* g_channel = nullptr;
link::LinkDriver* g_driver = nullptr;
session::CommandSession* g_session = nullptr;

void releaseLink() {
  if (g_channel) g_driver->close();
  delete g_channel;
  delete g_session;
  delete g_driver;
  g_channel = nullptr;
  g_session = nullptr;
  g_driver = nullptr;
}

namespace {

// The open exports empty the call log and start it with their own line.
void logOpen(const CallLogLine& line) {
  if (callLogEnabled()) writeCallLog(line, true);
}

// Creates the driver for the name (serial when `serialOnly` or the name says so), installs it with
// a new channel and opens it. An earlier link is released first. A driver that fails to open stays
// installed, closed, until closeFM.
int openLink(const std::string& portName, bool serialOnly, const link::SerialSettings& settings) {
  try {
    const bool serial = link::isSerialName(portName);
    if (serialOnly && !serial) return KASOLINK_ERR_OPEN;
    std::unique_ptr<link::LinkDriver> driver;
    if (serial) {
      driver = link::makeSerialDriver(portName, settings, libraryTrace());
      if (!driver) return KASOLINK_ERR_OPEN;
    } else {
      driver = std::make_unique<link::TcpDriver>(portName, libraryTrace());
    }
    auto channel = std::make_unique<protocol::DeviceChannel>(*driver);
    channel->converter.enabled = serial;
    auto session = std::make_unique<session::CommandSession>();
    releaseLink();
    g_driver = driver.release();
    g_channel = channel.release();
    g_session = session.release();
    try {
      g_driver->open();
    } catch (const std::exception&) {
      g_driver->close();
      return KASOLINK_ERR_OPEN;
    }
    return KASOLINK_OK;
  } catch (...) {
    return KASOLINK_ERR_OPEN;
  }
}

}  // namespace
}  // namespace kasolink::api

using namespace kasolink;

extern "C" {

KASOLINK_API int getVersion(void) { return 106; }

KASOLINK_API void setLogginOn(const char* fileName) { api::callLogOn(fileName ? fileName : ""); }

KASOLINK_API void setLogginOff(void) { api::callLogOff(); }

KASOLINK_API void setRawLogginOn(const char* fileName) { api::rawLogOn(fileName ? fileName : ""); }

KASOLINK_API void seRawLogginOff(void) { api::rawLogOff(); }

KASOLINK_API int openFM(const char* portName) {
  const std::string name = portName ? portName : "";
  api::logOpen(api::CallLogLine("openFM ").add("port name ", name));
  return api::openLink(name, false, {});
}

KASOLINK_API int openFMBaud(const char* portName, int baudRate) {
  const std::string name = portName ? portName : "";
  api::logOpen(api::CallLogLine("openFM ").add("port name ", name));
  if (baudRate != 57600 && baudRate != 115200) return KASOLINK_ERR_OPEN;
  return api::openLink(name, true, {baudRate, 0});
}

KASOLINK_API int openFMStopBit(const char* portName, int stopBits) {
  const std::string name = portName ? portName : "";
  api::logOpen(api::CallLogLine("openFMStopBit ").add("port name ", name).add("stop bit ", stopBits));
  const int mode = stopBits == 15 ? 1 : stopBits == 2 ? 2 : 0;
  return api::openLink(name, true, {57600, mode});
}

KASOLINK_API void closeFM(void) {
  if (api::callLogEnabled()) api::writeCallLog(api::CallLogLine("closeFM "));
  api::releaseLink();
}

KASOLINK_API void setTcpTimeout(int timeoutMs) {
  if (api::g_driver) api::g_driver->timeoutMs = timeoutMs;
}

KASOLINK_API int rawRead(char* buffer, int count, int timeoutMs) {
  if (!api::g_driver || !buffer || count < 0) return KASOLINK_ERR_OPEN;
  try {
    return api::g_driver->readBytes(reinterpret_cast<uint8_t*>(buffer), count, static_cast<uint32_t>(timeoutMs));
  } catch (...) {
    return KASOLINK_ERR_OPEN;
  }
}

KASOLINK_API int rawWrite(const char* data, int length) {
  if (!api::g_driver || !data || length < 0) return KASOLINK_ERR_OPEN;
  try {
    return static_cast<int>(api::g_driver->write(std::string(data, static_cast<size_t>(length))));
  } catch (...) {
    return KASOLINK_ERR_OPEN;
  }
}

}  // extern "C"
