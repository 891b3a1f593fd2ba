// Command rows run end to end on a channel over a real TCP link: the export frame's code
// mapping, the lock, and the answer delivery of reading commands.
#include <gtest/gtest.h>

#include <thread>

#include "api/command.h"
#include "api/link_state.h"
#include "link/tcp_driver.h"
#include "testkit/scripted_device.h"

namespace kasolink::api {
namespace {

using namespace testkit;

// Runs one command row against a scripted device over TCP and checks the return code, the
// delivered answer and the bytes sent. The fixture opens the driver and publishes it and the
// channel through g_driver and g_channel; without a channel, send and query report not ready. A
// test scripts the device's reply before it calls the row.
constexpr auto kGetVariable = command("getVariable ", 0x92, "device ", text(", variableCode "));

class CommandExchangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    callLogOff();
    driver.open();
    g_driver = &driver;
    g_channel = &channel;
  }
  void TearDown() override {
    g_channel = nullptr;
    g_driver = nullptr;
  }

  // The order of these members matters: the driver takes the device's address and the channel
  // refers to the driver, so each is built after, and destroyed before, what it depends on.
  ScriptedDevice device;
  link::TcpDriver driver{device.address(), link::silentTrace()};
  protocol::DeviceChannel channel{driver};
};

TEST_F(CommandExchangeTest, QueryDeliversTheAnswerInsideTheLock) {
  device.script(answerChain("value\r\n", 4));
  std::string got;
  bool locked = false;
  EXPECT_EQ(kGetVariable.query(
                [&](std::string answer) {
                  got = std::move(answer);
                  // The routine still holds the channel: another thread could not take it now.
                  std::thread other([&] { locked = !channel.lock.try_lock(); });
                  // Joining here keeps the attempt inside the callback, while query still holds
                  // the lock, and makes the write to locked visible before it is checked.
                  other.join();
                },
                1, "A1"),
            0);
  EXPECT_EQ(got, "value\r\n");
  EXPECT_TRUE(locked);
  EXPECT_EQ(toHex(device.units()[0].bytes), toHex(withCheck(hex("1C 01 92 41 31 00 04"))));
}

TEST_F(CommandExchangeTest, FailuresBecomeReturnCodes) {
  device.script({nak(0x30)});
  EXPECT_EQ(kGetVariable.query([](std::string) {}, 1, "A1"), 0x30);
  device.script({eot()});
  EXPECT_EQ(kGetVariable.query([](std::string) { throw link::Torvo06FMException(KASOLINK_ERR_LINK); }, 1, "A1"),
            KASOLINK_ERR_LINK)
      << "a delivery failure is the export's code";
  device.script({eot()});
  EXPECT_EQ(kGetVariable.query([](std::string) { throw std::bad_alloc(); }, 1, "A1"), KASOLINK_ERR_TCP)
      << "an unexpected failure becomes the link's own code";
  EXPECT_TRUE(channel.lock.try_lock()) << "the lock is released on every way out";
  channel.lock.unlock();
}

TEST_F(CommandExchangeTest, NoChannelMeansNotReady) {
  g_channel = nullptr;
  EXPECT_EQ(kGetVariable.send(1, "A1"), KASOLINK_ERR_NOT_READY);
  EXPECT_EQ(kGetVariable.query([](std::string) {}, 1, "A1"), KASOLINK_ERR_NOT_READY);
  EXPECT_TRUE(device.units().empty());
}

}  // namespace
}  // namespace kasolink::api
