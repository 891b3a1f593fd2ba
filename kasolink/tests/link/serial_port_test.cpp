// SerialPort against real pseudo-terminals: the test plays the device on the master side.
#include "link/serial_port.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <termios.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

#include "serial_pty.h"
#include "testkit/link_fixture.h"

namespace kasolink::link {
namespace {

using kasolink::testing::Bytes;
using kasolink::testing::PtyDevice;
using Clock = std::chrono::steady_clock;

// Opens a real SerialPort on the slave end of a pseudo-terminal and checks its statuses, its line
// settings and the bytes that cross it. What a test sends on the PtyDevice's master comes out of
// readByte, and what writeByte accepts is collected by receive. The settings and open tests set up
// their own ports, while the transfer fixture opens one before its tests run. Time checks use the
// monotonic clock, with generous upper limits so that a busy machine does not fail them.
long long msSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// --- Opening and line settings ------------------------------------------------------------------

struct LineCase {
  int baud;
  StopBits stop;
  // The termios constant that the plain rate in baud must turn into, such as B57600 for 57600.
  speed_t expectSpeed;
  bool expectTwoStopBits;
};

class SerialPortSettingsTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(SerialPortSettingsTest, AppliesRawEightBitLineWithHandshake) {
  const LineCase& c = GetParam();
  PtyDevice device;
  SerialPort port;
  ASSERT_EQ(port.open(device.path(), c.baud, c.stop), PortStatus::Ok) << port.lastError();

  // On Linux the master end reports the terminal settings of the slave the library configured.
  termios tio{};
  ASSERT_EQ(::tcgetattr(device.masterFd(), &tio), 0);
  EXPECT_EQ(::cfgetospeed(&tio), c.expectSpeed);
  EXPECT_EQ(::cfgetispeed(&tio), c.expectSpeed);
  // CSIZE is a field of several bits, so it is compared whole; a mere non-zero test would also
  // accept CS6 or CS7.
  EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_FALSE(tio.c_cflag & PARENB);
  EXPECT_EQ((tio.c_cflag & CSTOPB) != 0, c.expectTwoStopBits);
  EXPECT_TRUE(tio.c_cflag & CRTSCTS);
  EXPECT_TRUE(tio.c_cflag & CREAD);
  EXPECT_TRUE(tio.c_cflag & CLOCAL);
  // The flags are joined, so one that is left on fails the check. ICANON would hold bytes back
  // until a line ends, and ISIG would turn 0x03 into a signal.
  EXPECT_FALSE(tio.c_lflag & (ICANON | ECHO | ISIG | IEXTEN));
  // With IXON on, 0x11 and 0x13 would be taken as flow control; ICRNL would turn 0x0D into 0x0A,
  // and ISTRIP would cut 0xE6 to 0x66.
  EXPECT_FALSE(tio.c_iflag & (IXON | IXOFF | ICRNL | INLCR | ISTRIP | INPCK));
  EXPECT_FALSE(tio.c_oflag & OPOST);
}

INSTANTIATE_TEST_SUITE_P(Lines, SerialPortSettingsTest,
                         ::testing::Values(LineCase{57600, StopBits::One, B57600, false},
                                           LineCase{57600, StopBits::Two, B57600, true},
                                           LineCase{115200, StopBits::One, B115200, false},
                                           LineCase{115200, StopBits::Two, B115200, true}));

class SerialPortOpenTest : public ::testing::Test {
 protected:
  testkit::TempDir dir;
};

TEST_F(SerialPortOpenTest, RefusesPathsThatAreNotTerminals) {
  // The temporary stream is destroyed at the end of this statement, so the file is written and
  // closed before a port tries it.
  std::ofstream(dir.file("plain")) << "not a port";
  struct Case {
    std::string path;
    PortStatus status;
  } cases[] = {
      {dir.file("plain"), PortStatus::Failed},
      {dir.path(), PortStatus::Failed},
      {dir.file("missing"), PortStatus::NotFound},
      {"/dev/ttyS-not-there", PortStatus::NotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // A new port for each path, so a non-zero lastError cannot be left over from the case before.
    SerialPort port;
    EXPECT_EQ(port.open(c.path, 57600, StopBits::One), c.status);
    EXPECT_FALSE(port.isOpen());
    EXPECT_NE(port.lastError(), 0);
  }
}

TEST_F(SerialPortOpenTest, RefusesRatesOtherThanTheDeviceRates) {
  PtyDevice device;
  // The path is a working terminal here, so only the rate can cause the refusal. 230400 is refused
  // too, although termios has a constant for it.
  for (int baud : {0, 9600, 38400, 230400}) {
    SerialPort port;
    EXPECT_EQ(port.open(device.path(), baud, StopBits::One), PortStatus::Failed) << baud;
    EXPECT_EQ(port.lastError(), EINVAL);
    EXPECT_FALSE(port.isOpen());
  }
}

TEST_F(SerialPortOpenTest, SecondOpenerIsRefusedUntilTheFirstCloses) {
  PtyDevice device;
  SerialPort first;
  ASSERT_EQ(first.open(device.path(), 57600, StopBits::One), PortStatus::Ok);
  SerialPort second;
  EXPECT_EQ(second.open(device.path(), 57600, StopBits::One), PortStatus::Failed);
  EXPECT_FALSE(second.isOpen());
  // The first port is unharmed by the refused opener.
  device.send({0x42});
  uint8_t b = 0;
  EXPECT_EQ(first.readByte(b, 2000), PortStatus::Ok);
  EXPECT_EQ(b, 0x42);

  EXPECT_EQ(first.close(), PortStatus::Ok);
  // Reuses the object that was refused above: a failed open must leave the port fit for another
  // try.
  EXPECT_EQ(second.open(device.path(), 57600, StopBits::One), PortStatus::Ok);
}

TEST_F(SerialPortOpenTest, OpeningAnOpenPortTwiceIsRefused) {
  PtyDevice device;
  SerialPort port;
  ASSERT_EQ(port.open(device.path(), 57600, StopBits::One), PortStatus::Ok);
  EXPECT_EQ(port.open(device.path(), 57600, StopBits::One), PortStatus::Failed);
  // The refused second call must not close or replace the session that the first call opened.
  EXPECT_TRUE(port.isOpen());
}

// --- Transfers ----------------------------------------------------------------------------------

class SerialPortIoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(port.open(device.path(), 57600, StopBits::One), PortStatus::Ok) << port.lastError();
  }
  // The wait applies to each byte, not to the whole. Reading stops at the first status other than
  // Ok, so a missing byte costs one wait and shows up as a shorter result.
  Bytes readAll(size_t count, int waitMs) {
    Bytes out;
    uint8_t b = 0;
    while (out.size() < count && port.readByte(b, waitMs) == PortStatus::Ok) out.push_back(b);
    return out;
  }
  // Declared before the port, so the port is destroyed first, while the master is still open.
  PtyDevice device;
  SerialPort port;
};

// Bytes that a cooked terminal would translate, swallow or act on must pass untouched both ways.
const Bytes kAwkwardBytes = {0x00, 0x03, 0x04, 0x0A, 0x0D, 0x11, 0x13, 0x1A, 0x1C, 0x7F, 0xE6, 0xFF};

TEST_F(SerialPortIoTest, ReceivesDeviceBytesUnchanged) {
  device.send(kAwkwardBytes);
  EXPECT_EQ(readAll(kAwkwardBytes.size(), 2000), kAwkwardBytes);
}

TEST_F(SerialPortIoTest, SendsBytesUnchanged) {
  for (uint8_t b : kAwkwardBytes) ASSERT_EQ(port.writeByte(b, 2000), PortStatus::Ok);
  EXPECT_EQ(device.receive(kAwkwardBytes.size()), kAwkwardBytes);
}

TEST_F(SerialPortIoTest, ReadWaitsForItsTimeThenTimesOut) {
  uint8_t b = 0;
  auto start = Clock::now();
  EXPECT_EQ(port.readByte(b, 200), PortStatus::TimedOut);
  // msSince drops fractions, so 199.9 ms counts as 199 and fails.
  EXPECT_GE(msSince(start), 200);  // never shorter than asked
  EXPECT_LT(msSince(start), 5000);

  start = Clock::now();
  EXPECT_EQ(port.readByte(b, 0), PortStatus::TimedOut);
  EXPECT_LT(msSince(start), 1000);
}

TEST_F(SerialPortIoTest, ReadReturnsAByteThatArrivesDuringTheWait) {
  uint8_t b = 0;
  std::thread late([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    device.send({0x06});
  });
  // This must not be an ASSERT: returning early would destroy a thread that has not been joined,
  // which ends the whole program.
  EXPECT_EQ(port.readByte(b, 5000), PortStatus::Ok);
  late.join();
  EXPECT_EQ(b, 0x06);
}

TEST_F(SerialPortIoTest, PurgeDiscardsPendingInput) {
  device.send({0x41, 0x42, 0x43});
  uint8_t b = 0;
  ASSERT_EQ(port.readByte(b, 2000), PortStatus::Ok);  // the whole write has reached the port
  EXPECT_EQ(port.purge(), PortStatus::Ok);
  // 0x42 and 0x43 were still unread before the purge, so an Ok here would mean that one of them
  // survived.
  EXPECT_EQ(port.readByte(b, 100), PortStatus::TimedOut);
  device.send({0x44});
  ASSERT_EQ(port.readByte(b, 2000), PortStatus::Ok);
  EXPECT_EQ(b, 0x44);
}

TEST_F(SerialPortIoTest, ReopenedPortStartsWithoutBytesOfTheEarlierSession) {
  device.send({0x41, 0x42, 0x43});
  uint8_t b = 0;
  ASSERT_EQ(port.readByte(b, 2000), PortStatus::Ok);
  // Closes with 0x42 and 0x43 unread; the master stays open throughout, so the next session uses
  // the same terminal.
  ASSERT_EQ(port.close(), PortStatus::Ok);
  ASSERT_EQ(port.open(device.path(), 57600, StopBits::One), PortStatus::Ok);
  device.send({0x44});
  ASSERT_EQ(port.readByte(b, 2000), PortStatus::Ok);
  EXPECT_EQ(b, 0x44);
}

TEST_F(SerialPortIoTest, WriteToADeviceThatReadsNothingEndsWithTimeOut) {
  // Nobody drains the master: the queues fill and a write must give up after its wait.
  PortStatus last = PortStatus::Ok;
  size_t written = 0;
  // The limit of 4194304 bytes ends the loop even if writes never stop succeeding. Only a write
  // that finds the queues full spends its 50 ms.
  for (; written < (1u << 22) && last == PortStatus::Ok; ++written) last = port.writeByte(0x55, 50);
  EXPECT_EQ(last, PortStatus::TimedOut);
}

TEST_F(SerialPortIoTest, PortWithoutModemLinesReadsAsThreeWireLink) {
  ModemStatus status;
  ASSERT_EQ(port.readModemStatus(status), PortStatus::Ok);
  EXPECT_TRUE(status.cts);
  EXPECT_TRUE(status.dsr);
}

TEST_F(SerialPortIoTest, HungUpPortFailsInsteadOfWaiting) {
  device.hangUp();
  uint8_t b = 0;
  auto start = Clock::now();
  EXPECT_EQ(port.readByte(b, 10000), PortStatus::Failed);
  EXPECT_LT(msSince(start), 5000);
  EXPECT_EQ(port.writeByte(0x1C, 10000), PortStatus::Failed);
  // The clock still runs from before the read, so both calls together must take under 5 seconds,
  // though each was allowed 10.
  EXPECT_LT(msSince(start), 5000);
  EXPECT_NE(port.lastError(), 0);
}

TEST_F(SerialPortIoTest, ClosedPortRefusesEveryOperation) {
  EXPECT_EQ(port.close(), PortStatus::Ok);
  EXPECT_EQ(port.close(), PortStatus::Ok);  // closing twice is harmless
  uint8_t b = 0;
  ModemStatus status;
  EXPECT_EQ(port.readByte(b, 10), PortStatus::Failed);
  EXPECT_EQ(port.writeByte(b, 10), PortStatus::Failed);
  EXPECT_EQ(port.purge(), PortStatus::Failed);
  EXPECT_EQ(port.readModemStatus(status), PortStatus::Failed);
  EXPECT_EQ(port.lastError(), EBADF);
}

}  // namespace
}  // namespace kasolink::link
