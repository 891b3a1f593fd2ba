// The open, close, raw and command exports of the built library over a serial link. The device is
// played on the master side of a real pseudo-terminal; the library opens its "/dev/pts/N" path.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "kasolink.h"
#include "link/serial_pty.h"
#include "testkit/link_fixture.h"

namespace {

using kasolink::testing::Bytes;
using kasolink::testing::DeviceThread;
using kasolink::testing::PtyDevice;

constexpr uint8_t kAck = 0x06, kNak = 0x15;

class SerialExportsTest : public kasolink::testkit::LoggedTest {
 protected:
  // The line settings the library applied to the terminal it opened.
  termios line() {
    termios tio{};
    EXPECT_EQ(::tcgetattr(device.masterFd(), &tio), 0);
    return tio;
  }
  // True when nobody holds the terminal: a fresh opener gets it.
  bool portIsFree() {
    int fd = ::open(device.path().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return false;
    bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
  }

  PtyDevice device;
};

// ---- Opening ------------------------------------------------------------------------------------

TEST_F(SerialExportsTest, OpenExportsSetTheLine) {
  struct {
    const char* what;
    std::function<int(const char*)> open;
    speed_t speed;
    bool twoStopBits;
  } cases[] = {
      {"openFM", [](const char* p) { return openFM(p); }, B57600, false},
      {"openFMBaud 57600", [](const char* p) { return openFMBaud(p, 57600); }, B57600, false},
      {"openFMBaud 115200", [](const char* p) { return openFMBaud(p, 115200); }, B115200, false},
      {"openFMStopBit 1", [](const char* p) { return openFMStopBit(p, 1); }, B57600, false},
      {"openFMStopBit 2", [](const char* p) { return openFMStopBit(p, 2); }, B57600, true},
      // One and a half stop bits do not exist in termios: the line runs with two.
      {"openFMStopBit 15", [](const char* p) { return openFMStopBit(p, 15); }, B57600, true},
      {"openFMStopBit 3", [](const char* p) { return openFMStopBit(p, 3); }, B57600, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(c.open(device.path().c_str()), 0);
    termios tio = line();
    EXPECT_EQ(::cfgetospeed(&tio), c.speed);
    EXPECT_EQ((tio.c_cflag & CSTOPB) != 0, c.twoStopBits);
    EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_FALSE(tio.c_cflag & PARENB);
    EXPECT_TRUE(tio.c_cflag & CRTSCTS);
    EXPECT_FALSE(portIsFree());
    closeFM();
    EXPECT_TRUE(portIsFree()) << "closeFM must release the port";
  }
}

TEST_F(SerialExportsTest, RefusedOpensOpenNothing) {
  const std::string pty = device.path();
  struct {
    const char* what;
    std::function<int()> open;
  } cases[] = {
      {"openFMBaud 9600", [&] { return openFMBaud(pty.c_str(), 9600); }},
      {"openFMBaud 0", [&] { return openFMBaud(pty.c_str(), 0); }},
      {"openFMBaud TCP address", [] { return openFMBaud("127.0.0.1:1", 57600); }},
      {"openFMStopBit TCP address", [] { return openFMStopBit("127.0.0.1:1", 1); }},
      {"openFMBaud lower-case com", [] { return openFMBaud("com3", 57600); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.open(), -1);
    EXPECT_TRUE(portIsFree());
    char buffer[4];
    EXPECT_EQ(rawWrite("x", 1), -1) << "no link may exist";
    EXPECT_EQ(rawRead(buffer, 4, 10), -1);
  }
}

TEST_F(SerialExportsTest, PortsThatCannotBeOpenedReturnMinusOne) {
  struct stat st {};
  bool com3Present = ::stat("/dev/ttyS2", &st) == 0;
  // A regular file under /dev/ (shared memory is the one writable place there).
  std::string plain;
  char shm[] = "/dev/shm/kasolink-serial-XXXXXX";
  int fd = ::mkstemp(shm);
  if (fd >= 0) {
    ::close(fd);
    plain = shm;
  }
  struct {
    std::string name;
    bool serial;  // opened as a serial port (else as a TCP host name)
    bool skip;
  } cases[] = {
      {"COM3", true, com3Present},           // /dev/ttyS2
      {"\\\\.\\COM3", true, com3Present},    // the same port under its device-path name
      {"COM0", true, false},                 // no such port number
      {"/dev/ttyS-not-there", true, false},  // no such device
      {"/dev/null", true, false},            // a device, but not a terminal
      {"/dev/pts", true, false},             // a directory
      {plain, true, plain.empty()},          // a regular file
      {"com3", false, false},                // lower case: a host name that does not resolve
  };
  for (const auto& c : cases) {
    if (c.skip) continue;
    SCOPED_TRACE(c.name);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(openFM(c.name.c_str()), -1);
    std::string out = ::testing::internal::GetCapturedStdout();
    // Only the TCP link announces the host it resolves.
    EXPECT_EQ(out.find("host: ") == std::string::npos, c.serial) << out;
    // The failed link stays installed and closed until closeFM.
    EXPECT_EQ(rawWrite("x", 1), -1);
    closeFM();
    closeFM();
  }
  if (!plain.empty()) ::unlink(plain.c_str());
}

TEST_F(SerialExportsTest, SecondOpenOfAPortInUseFails) {
  ASSERT_EQ(openFM(device.path().c_str()), 0);
  // A second link (another host process would see the same) cannot take the port.
  int fd = ::open(device.path().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(fd, 0);
  EXPECT_NE(::flock(fd, LOCK_EX | LOCK_NB), 0);
  ::close(fd);
}

TEST_F(SerialExportsTest, FailedOpenLeavesCommandsRefusedUntilCloseFM) {
  EXPECT_EQ(openFM("/dev/ttyS-not-there"), -1);
  EXPECT_EQ(repeatParagon(1), KASOLINK_ERR_NOT_READY);
  char buffer[2];
  EXPECT_EQ(rawRead(buffer, 2, 0), -1);
  closeFM();
  EXPECT_EQ(repeatParagon(1), KASOLINK_ERR_NOT_READY);
  std::vector<std::string> log = callLogLines();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front(), "openFM port name /dev/ttyS-not-there");
}

// ---- Raw reads and writes -----------------------------------------------------------------------

TEST_F(SerialExportsTest, RawBytesPassUnconvertedBothWays) {
  ASSERT_EQ(openFM(device.path().c_str()), 0);
  const char out[] = {'\x1C', '\x00', '\x8A', '\x11', '\x04'};
  EXPECT_EQ(rawWrite(out, 5), 5);
  EXPECT_EQ(device.receive(5), (Bytes{0x1C, 0x00, 0x8A, 0x11, 0x04}));

  device.send({0xE6, 0x00, 0x13});
  char in[8] = {};
  EXPECT_EQ(rawRead(in, 8, 0), 0) << "a zero wait reads nothing";
  EXPECT_EQ(rawRead(in, 8, 200), 3);
  EXPECT_EQ(Bytes(in, in + 3), (Bytes{0xE6, 0x00, 0x13}));
  EXPECT_EQ(rawRead(in, 8, 100), 0);
}

TEST_F(SerialExportsTest, RawExportsOnAnUnpluggedPortReturnMinusOne) {
  ASSERT_EQ(openFM(device.path().c_str()), 0);
  device.hangUp();
  char in[4];
  EXPECT_EQ(rawRead(in, 4, 2000), -1);
  EXPECT_EQ(rawWrite("ab", 2), -1);
}

// ---- Commands -----------------------------------------------------------------------------------

TEST_F(SerialExportsTest, CommandTextIsConvertedToTheDeviceCodePage) {
  ASSERT_EQ(openFM(device.path().c_str()), 0);
  // destroyParagon: 1C 01 2B "7" 00 <description> 00 04, then the check byte.
  const std::string description = "\x8A\xE8\x80 A";  // S caron, c caron, euro sign, blank, A
  Bytes got;
  int result = 0;
  {
    DeviceThread dev([&] {
      got = device.receive(13);
      device.send({kAck});
    });
    result = destroyParagon(1, 7, description.c_str());
  }
  EXPECT_EQ(result, 0);
  Bytes frame = {0x1C, 0x01, 0x2B, '7', 0x00, 0xE6, 0x9F, 0x80, ' ', 'A', 0x00, 0x04};
  uint8_t check = 0;
  for (uint8_t b : frame) check ^= b;
  frame.push_back(check);
  EXPECT_EQ(got, frame);
}

TEST_F(SerialExportsTest, RefusedCommandIsTriedThreeTimesAndReturnsTheLastCode) {
  ASSERT_EQ(openFM(device.path().c_str()), 0);
  const Bytes wire = {0x1C, 0x01, 0x2A, 0x04, 0x33};  // repeatParagon(1) and its check byte
  std::vector<Bytes> frames;
  int result = 0;
  {
    DeviceThread dev([&] {
      for (uint8_t code : {0x21, 0x22, 0x2A}) {
        frames.push_back(device.receive(wire.size()));
        device.send({kNak, code});
      }
    });
    result = repeatParagon(1);
  }
  EXPECT_EQ(result, 42);
  ASSERT_EQ(frames.size(), 3u);
  for (const Bytes& f : frames) EXPECT_EQ(f, wire);
  std::vector<std::string> raw = rawLogLines();
  ASSERT_EQ(raw.size(), 6u);
  EXPECT_EQ(raw[0], "C: 1c 01 2a 04 33 ");
  EXPECT_EQ(raw[5], "S: 15 2a ");
}

TEST_F(SerialExportsTest, UnpluggedPortEndsACommandWithALinkCode) {
  ASSERT_EQ(openFM(device.path().c_str()), 0);
  int result = 0;
  {
    DeviceThread dev([&] {
      device.receive(5);
      device.hangUp();
    });
    result = repeatParagon(1);
  }
  EXPECT_EQ(result, KASOLINK_ERR_LINK);
  // The link stays installed: the next command fails the same way instead of hanging.
  EXPECT_EQ(repeatParagon(1), KASOLINK_ERR_LINK);
}

}  // namespace
