// The serial link's real waits (15 seconds each) against a pseudo-terminal. Labelled slow: these
// run in real time because the point is the library's actual time-out, not a shortened one.
#include <gtest/gtest.h>

#include <chrono>

#include "link/serial_driver.h"
#include "link/serial_test_port.h"
#include "protocol/link_exchange.h"

namespace kasolink::link {
namespace {

using namespace kasolink::testing;

const std::string kFrame = {'\x1C', '\x01', '\x93', '\x04'};
constexpr size_t kWireSize = 5;  // the frame and its check byte

class SerialRealWaitsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto owned = std::make_unique<ScriptedModemPort>();
    port = owned.get();
    driver = std::make_unique<SerialDriver>(device.path(), 57600, 0, std::move(owned), SerialWaits{}, silentTrace());
    driver->open();
  }
  // Runs sendCommand and returns its code and how long it took, in seconds.
  std::pair<int, double> timedCommand() {
    auto start = Clock::now();
    int code = codeOf([&] { protocol::LinkExchange(*driver).sendCommand(kFrame); });
    return {code, msSince(start) / 1000.0};
  }

  PtyDevice device;
  ScriptedModemPort* port = nullptr;
  std::unique_ptr<SerialDriver> driver;
};

TEST_F(SerialRealWaitsTest, ReadyDeviceSilentForFifteenSecondsEndsWith64) {
  DeviceThread dev([&] { device.receive(kWireSize); });
  auto [code, seconds] = timedCommand();
  EXPECT_EQ(code, 64);
  EXPECT_GE(seconds, 14.9);
  EXPECT_LT(seconds, 25.0) << "one attempt only: a time-out is not retried";
}

TEST_F(SerialRealWaitsTest, BusyDeviceIsWaitedForPastFifteenSeconds) {
  Bytes got;
  {
    DeviceThread dev([&] {
      got = device.receive(kWireSize);
      port->cts = false;  // busy: the library must keep waiting
      std::this_thread::sleep_for(std::chrono::seconds(17));
      port->cts = true;
      device.send({0x06});
    });
    auto [code, seconds] = timedCommand();
    EXPECT_EQ(code, 0);
    EXPECT_GE(seconds, 16.9);
  }
  EXPECT_EQ(got.size(), kWireSize);
}

TEST_F(SerialRealWaitsTest, DsrHeldOffEndsTheWriteAfterFifteenSeconds) {
  port->dsr = false;
  auto [code, seconds] = timedCommand();
  EXPECT_EQ(code, -10201);
  EXPECT_GE(seconds, 14.9);
  EXPECT_LT(seconds, 25.0);
  EXPECT_TRUE(device.receive(1, 100).empty());
}

}  // namespace
}  // namespace kasolink::link
