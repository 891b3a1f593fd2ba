// SerialDriver against real pseudo-terminals: the test plays the device on the master side and the
// driver opens the slave path. Pseudo-terminals have no modem lines, so the CTS/DSR cases run with
// a port whose modem-status read is scripted; every byte still goes through the real terminal.
#include "link/serial_driver.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <termios.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <fstream>
#include <functional>

#include "api/link_trace.h"
#include "api/raw_log.h"
#include "link/link_factory.h"
#include "protocol/device_channel.h"
#include "protocol/link_exchange.h"
#include "serial_pty.h"
#include "serial_test_port.h"
#include "testkit/link_fixture.h"

namespace kasolink::link {
namespace {

using namespace kasolink::testing;

// Waits for the cases that run into a time-out: short enough to reach it in about a second.
constexpr SerialWaits kFastWaits{500, 500, 0};
// Waits for every other case: a device thread on a loaded machine (or under a sanitizer) may be
// slow to answer, and that must not turn into a time-out the case is not about.
constexpr SerialWaits kPatientWaits{5000, 5000, 0};

// ETX plays two parts here: it ends the last block of a transfer, and it is also a reply. The
// library answers the last block of an answer with it, and a device can end an upload early with
// it.
constexpr uint8_t kAckByte = 0x06, kNakByte = 0x15, kEotByte = 0x04, kEtxByte = 0x03;
// A command without fields and its check byte.
const Bytes kFrame = {0x1C, 0x01, 0x93, 0x04};
// The check byte is the XOR of the bytes before it: 0x1C ^ 0x01 = 0x1D, ^ 0x93 = 0x8E, ^ 0x04 =
// 0x8A.
const Bytes kWire = {0x1C, 0x01, 0x93, 0x04, 0x8A};

// One block as the device sends it; a `check` of -1 means "the right check byte".
Bytes block(const Bytes& data, uint8_t terminator, int check = -1) {
  // The length byte holds the data size minus one, so one byte gives 0x00 and a full 256-byte
  // block gives 0xFF. Data must hold 1 to 256 bytes; an empty block would wrap to 0xFF.
  Bytes b = {0x3A, static_cast<uint8_t>(data.size() - 1)};
  b.insert(b.end(), data.begin(), data.end());
  b.push_back(terminator);
  // The check is the XOR over the start byte, length, data and terminator, taken before it is
  // appended itself. For data 0x41 ended by 0x17: 0x3A ^ 0x00 ^ 0x41 ^ 0x17 = 0x6C, the value
  // written out in kMoreA.
  uint8_t x = 0;
  for (uint8_t v : b) x ^= v;
  b.push_back(check < 0 ? x : static_cast<uint8_t>(check));
  return b;
}

// One step of a scripted device: collect `expect.size()` bytes from the library, then send `reply`.
struct Step {
  Bytes expect;
  // An empty reply makes the device stay silent at this step, which is how the scripts provoke a
  // time-out.
  Bytes reply;
};

// Fixture that ties a pseudo-terminal, a driver with a scripted modem port and an exchange
// together. Each test starts with an open driver using the patient waits; a test about time-outs
// calls openDriver again with shorter ones.
class SerialDriverTest : public ::testing::Test {
 protected:
  void SetUp() override { openDriver(kPatientWaits); }

  void openDriver(SerialWaits waits, int baud = 57600, int stopBitsMode = 0) {
    auto port = std::make_unique<ScriptedModemPort>();
    // The raw pointer is taken before the port moves into the driver, which owns it from then on.
    // Each openDriver call replaces the port, so a modem setting made before the call does not
    // reach the new driver.
    modem = port.get();
    driver =
        std::make_unique<SerialDriver>(device.path(), baud, stopBitsMode, std::move(port), waits, api::libraryTrace());
    // The exchange is built on the driver object, so it has to be rebuilt whenever the driver is
    // replaced. Opening comes last: by then the assignment above has destroyed the previous
    // driver, and a path still held by another driver is refused with -10201.
    exchange = std::make_unique<protocol::LinkExchange>(*driver);
    driver->open();
  }

  // Plays `steps` on a device thread while `exchange` runs here. Afterwards checks that the library
  // sent exactly what each step expected and nothing more.
  void play(const std::vector<Step>& steps, const std::function<void()>& exchange) {
    // Both results are written on the device thread and read only after the inner scope that holds
    // the thread has closed. Keep the checks outside that scope.
    std::vector<Bytes> seen;
    Bytes extra;
    {
      DeviceThread dev([&] {
        for (const Step& s : steps) {
          seen.push_back(device.receive(s.expect.size(), 3000));
          // On a mismatch the device stops answering and the rest of the script is dropped. The
          // bad bytes are already in `seen`, so the loop below reports them with their step
          // number.
          if (seen.back() != s.expect) return;
          device.send(s.reply);
        }
        // Reached only if each step matched. It listens another 150 ms for a byte beyond the
        // script; with an empty script this is the whole proof that nothing was sent.
        extra = device.receive(1, 150);
      });
      // This is the parameter, which hides the fixture member of the same name. The lambdas passed
      // in are written in the test bodies, where `exchange` means the member.
      exchange();
    }
    // Guards the index into `steps` in the loop below.
    ASSERT_LE(seen.size(), steps.size());
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], steps[i].expect) << "step " << i;
    EXPECT_EQ(seen.size(), steps.size()) << "the library stopped early";
    EXPECT_TRUE(extra.empty()) << "the library sent more than the script expected";
  }

  // Members are destroyed in reverse order, so the exchange goes before the driver it works on,
  // and the driver goes before the terminal it has open.
  PtyDevice device;
  ScriptedModemPort* modem = nullptr;
  std::unique_ptr<SerialDriver> driver;
  // The exchanges on the driver, with the serial link's rules.
  std::unique_ptr<protocol::LinkExchange> exchange;
};

// ---- Names --------------------------------------------------------------------------------------

TEST(SerialDriverNamesTest, TellsSerialNamesFromTcpAddresses) {
  struct {
    const char* name;
    bool serial;
  } cases[] = {
      {"COM1", true},          {"COM3", true},          {"\\\\.\\COM7", true},  {"/dev/ttyUSB0", true},
      {"/dev/pts/3", true},    {"com3", false},         {"\\\\.\\com7", false}, {"Com1", false},
      {"192.168.1.20", false}, {"printer:5000", false}, {"dev/ttyS0", false},   {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isSerialName(c.name), c.serial) << c.name;
}

// COM numbers start at 1 and ttyS numbers at 0, so COM3 becomes /dev/ttyS2. The stored name gets
// the prefix even when the number is unusable; such a name yields an empty path, and the
// constructor does not reject it.
TEST(SerialDriverNamesTest, MapsPortNamesToDeviceNodes) {
  struct {
    const char* given;
    const char* stored;
    const char* path;
  } cases[] = {
      {"COM1", "\\\\.\\COM1", "/dev/ttyS0"},
      {"COM3", "\\\\.\\COM3", "/dev/ttyS2"},
      {"COM12", "\\\\.\\COM12", "/dev/ttyS11"},
      {"\\\\.\\COM2", "\\\\.\\COM2", "/dev/ttyS1"},
      {"/dev/ttyUSB0", "/dev/ttyUSB0", "/dev/ttyUSB0"},
      {"COM0", "\\\\.\\COM0", ""},
      {"COM", "\\\\.\\COM", ""},
      {"COMx", "\\\\.\\COMx", ""},
      {"COM1:", "\\\\.\\COM1:", ""},
      {"COM99999", "\\\\.\\COM99999", ""},
  };
  for (const auto& c : cases) {
    SerialDriver driver(c.given, 57600, 0, silentTrace());
    EXPECT_EQ(driver.portName, c.stored) << c.given;
    EXPECT_EQ(systemPortName(driver.portName), c.path) << c.given;
    EXPECT_FALSE(driver.isOpen);
  }
}

// ---- Opening and closing ------------------------------------------------------------------------

TEST(SerialDriverOpenTest, OpenFailuresCarryThePortCodes) {
  // A name that leads to no device node gives -10200, whether the node is missing or the name maps
  // to no path. Something that exists but is no terminal, here a plain file and a directory, gives
  // -10201.
  testkit::TempDir dir;
  std::ofstream(dir.file("plain")) << "x";
  struct {
    std::string name;
    int code;
  } cases[] = {
      {"/dev/ttyS-not-there", -10200},
      {"COM0", -10200},
      {dir.file("plain"), -10201},
      {dir.path(), -10201},
  };
  for (const auto& c : cases) {
    SerialDriver driver(c.name, 57600, 0, silentTrace());
    EXPECT_EQ(codeOf([&] { driver.open(); }), c.code) << c.name;
    EXPECT_FALSE(driver.isOpen);
    driver.close();  // harmless on a driver whose open failed
    EXPECT_EQ(codeOf([&] { driver.write(toDriver(kFrame)); }), -10103);
  }
}

// The second open must fail without disturbing the first driver, which still reports itself open
// afterwards.
TEST(SerialDriverOpenTest, PortInUseIsRefusedWith10201) {
  PtyDevice device;
  SerialDriver first(device.path(), 57600, 0, silentTrace());
  first.open();
  SerialDriver second(device.path(), 57600, 0, silentTrace());
  EXPECT_EQ(codeOf([&] { second.open(); }), -10201);
  EXPECT_FALSE(second.isOpen);
  EXPECT_TRUE(first.isOpen);
}

TEST(SerialDriverOpenTest, AppliesRateAndStopBitsToTheLine) {
  struct {
    int baud;
    int stopBitsMode;
    speed_t speed;
    bool twoStopBits;
  } cases[] = {
      {57600, 0, B57600, false},
      {57600, 1, B57600, true},  // one and a half: the nearest the line can do is two
      {57600, 2, B57600, true},
      {115200, 0, B115200, false},
  };
  for (const auto& c : cases) {
    // A new terminal for each case, so that a setting left by the previous case cannot make this
    // one pass.
    PtyDevice device;
    SerialDriver driver(device.path(), c.baud, c.stopBitsMode, silentTrace());
    driver.open();
    termios tio{};
    // On a pseudo-terminal the master descriptor reports the settings of the slave side, so this
    // reads back what the driver applied to its path.
    ASSERT_EQ(::tcgetattr(device.masterFd(), &tio), 0);
    EXPECT_EQ(::cfgetospeed(&tio), c.speed) << c.baud;
    EXPECT_EQ((tio.c_cflag & CSTOPB) != 0, c.twoStopBits) << c.stopBitsMode;
    EXPECT_TRUE(tio.c_cflag & CRTSCTS);
  }
}

// Closing twice checks that a repeated close is harmless. The transfers keep the driver's own
// -10103, while sendBlocks reports a failure as -10000 and prints the cause, which is why stdout
// is captured here.
TEST_F(SerialDriverTest, ClosedDriverRefusesEveryOperation) {
  driver->close();
  driver->close();
  EXPECT_FALSE(driver->isOpen);
  uint8_t buffer[4];
  struct {
    const char* what;
    std::function<void()> op;
    int code;
  } cases[] = {
      {"write", [&] { driver->write(toDriver(kFrame)); }, -10103},
      {"sendByte", [&] { driver->sendByte(0x06); }, -10103},
      {"readByte", [&] { driver->readByte(false, 100); }, -10103},
      {"readBytes", [&] { driver->readBytes(buffer, 4, 100); }, -10103},
      {"readAnswerByte", [&] { driver->readByte(false, 0); }, -10103},
      {"sendCommand", [&] { exchange->sendCommand(toDriver(kFrame)); }, -10103},
      {"query", [&] { exchange->query(toDriver(kFrame)); }, -10103},
      {"queryStrict", [&] { exchange->queryStrict(toDriver(kFrame)); }, -10103},
      {"sendBlocks",
       [&] {
         exchange->sendBlocks(toDriver({1, 2, 3}), true);
       },
       -10000},
  };
  ::testing::internal::CaptureStdout();
  for (const auto& c : cases) EXPECT_EQ(codeOf(c.op), c.code) << c.what;
  ::testing::internal::GetCapturedStdout();
  EXPECT_TRUE(device.receive(1, 100).empty());
}

// ---- Transport ----------------------------------------------------------------------------------

TEST_F(SerialDriverTest, WriteSendsEveryByteInOrder) {
  // The XON and XOFF codes 0x11 and 0x13 as well as 0x00 and 0xFF are included so that filtering
  // or translation by the terminal would show up as a missing or changed byte.
  Bytes bytes = {0x1C, 0x00, 0x04, 0x11, 0x13, 0xFF};
  EXPECT_EQ(driver->write(toDriver(bytes)), 6);
  EXPECT_EQ(device.receive(6), bytes);
}

// An explicit wait that runs out ends with -10202. A wait of 0 is a different case for readByte:
// it selects the driver's answer wait, and silence from a ready device then ends with 64.
TEST_F(SerialDriverTest, ReadByteTimesOutWith10202) {
  auto start = Clock::now();
  EXPECT_EQ(codeOf([&] { driver->readByte(false, 200); }), -10202);
  EXPECT_GE(msSince(start), 200);
}

TEST_F(SerialDriverTest, ReadBytesReturnsWhatArrivedBeforeTheWaitRanOut) {
  uint8_t buffer[8] = {};
  device.send({0x11, 0x41, 0x13});
  // The three bytes stay queued for the next call. That call asks for 8, gets 3 and returns this
  // count when its 200 ms are over, without raising a time-out error.
  EXPECT_EQ(driver->readBytes(buffer, 8, 0), 0);  // no wait: nothing is read
  EXPECT_EQ(driver->readBytes(buffer, 8, 200), 3);
  // Flow-control bytes are data on this link.
  EXPECT_EQ(Bytes(buffer, buffer + 3), (Bytes{0x11, 0x41, 0x13}));
  device.send({0x42, 0x43});
  // A full buffer ends the read; 0x43 is left behind unread.
  EXPECT_EQ(driver->readBytes(buffer, 1, 200), 1);
  EXPECT_EQ(buffer[0], 0x42);
}

TEST_F(SerialDriverTest, UnpluggedPortEndsTransfersWithALinkCode) {
  device.hangUp();
  auto start = Clock::now();
  EXPECT_EQ(codeOf([&] { driver->readByte(false, 0); }), -10201);
  // The wait of 5000 ms is longer than the 3000 ms allowed for all three calls together, so the
  // test fails if a lost line is only noticed when the wait runs out.
  EXPECT_EQ(codeOf([&] { driver->readByte(false, 5000); }), -10201);
  EXPECT_EQ(codeOf([&] { driver->write(toDriver(kFrame)); }), -10201);
  EXPECT_LT(msSince(start), 3000);
}

// ---- Modem lines --------------------------------------------------------------------------------

TEST_F(SerialDriverTest, DeviceRefusesAFrameWithCtsOffOrAnUnreadableStatus) {
  // CTS is checked before the first byte, so a refusal leaves the line untouched. A status that
  // cannot be read counts as not ready and gives the same -10103.
  modem->cts = false;
  EXPECT_EQ(codeOf([&] { driver->write(toDriver(kFrame)); }), -10103);
  modem->cts = true;
  modem->unreadableFromRead = 1;
  EXPECT_EQ(codeOf([&] { driver->write(toDriver(kFrame)); }), -10103);
  EXPECT_TRUE(device.receive(1, 100).empty()) << "no byte of a refused frame may leave";
}

TEST_F(SerialDriverTest, DsrOffHoldsTheNextByteBackUntilItComesOn) {
  openDriver({300, 3000, 0});
  // Status reads: 1 = CTS check, 2 and 3 = DSR before bytes 1 and 2; DSR drops before byte 3.
  modem->dsrOffFromRead = 4;
  Bytes first, held, rest;
  {
    DeviceThread dev([&] {
      first = device.receive(2);
      held = device.receive(1, 300);
      // Moves the drop beyond any read count, which turns DSR back on while the write is still
      // waiting. The write then goes on with the third byte and returns the full count of 5.
      modem->dsrOffFromRead = INT_MAX;
      rest = device.receive(3);
    });
    EXPECT_EQ(driver->write(toDriver(kWire)), 5);
  }
  EXPECT_EQ(first, (Bytes{0x1C, 0x01}));
  EXPECT_TRUE(held.empty()) << "a byte left while DSR was off";
  EXPECT_EQ(rest, (Bytes{0x93, 0x04, 0x8A}));
}

// Both faults start at status read 2 because read 1 is the CTS check. A fault there would refuse
// the frame with -10103 and never reach the DSR wait, whose time-out gives -10201.
TEST_F(SerialDriverTest, DsrWaitIsBoundedByTheWriteTimeOut) {
  openDriver(kFastWaits);
  struct {
    const char* what;
    int dsrOffFromRead;
    int unreadableFromRead;
  } cases[] = {
      {"DSR held off", 2, INT_MAX},
      {"status read keeps failing", INT_MAX, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Both cases share one port, so the count has to restart; otherwise the second case would
    // begin past read 2 and fail its CTS check.
    modem->reads = 0;
    modem->dsrOffFromRead = c.dsrOffFromRead;
    modem->unreadableFromRead = c.unreadableFromRead;
    auto start = Clock::now();
    EXPECT_EQ(codeOf([&] { driver->write(toDriver(kFrame)); }), -10201);
    EXPECT_GE(msSince(start), kFastWaits.writeMs - 10);
    EXPECT_LT(msSince(start), 5000);
    EXPECT_TRUE(device.receive(1, 50).empty());
  }
}

TEST_F(SerialDriverTest, SilentReadyDeviceEndsTheAnswerWaitWith64) {
  openDriver(kFastWaits);
  auto start = Clock::now();
  EXPECT_EQ(codeOf([&] { driver->readByte(false, 0); }), 64);
  // One full wait, not two: the read's own time-out must count as the whole silence.
  EXPECT_GE(msSince(start), kFastWaits.answerMs);
  EXPECT_LT(msSince(start), 2 * kFastWaits.answerMs);
}

// CTS off means the device is busy, and busy time does not count as silence. The answer comes
// after 4 * 500 = 2000 ms, four times the answer wait, and must still be delivered.
TEST_F(SerialDriverTest, BusyDeviceKeepsTheAnswerWaitGoing) {
  openDriver(kFastWaits);
  modem->cts = false;
  uint8_t got = 0;
  {
    DeviceThread dev([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(4 * kFastWaits.answerMs));
      device.send({kAckByte});
    });
    got = driver->readByte(false, 0);
  }
  EXPECT_EQ(got, kAckByte);
}

// The device is busy for 3 * 500 = 1500 ms and then ready but silent. The silence must end with
// 64, and no earlier than 1490 ms after the start.
TEST_F(SerialDriverTest, DeviceThatTurnsReadyButStaysSilentEndsWith64) {
  openDriver(kFastWaits);
  modem->cts = false;
  auto start = Clock::now();
  int code = 0;
  {
    DeviceThread dev([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(3 * kFastWaits.answerMs));
      modem->cts = true;
    });
    code = codeOf([&] { driver->readByte(false, 0); });
  }
  EXPECT_EQ(code, 64);
  // Not before the device turned ready; the silence may count from the last busy check on.
  EXPECT_GE(msSince(start), 3 * kFastWaits.answerMs - 10);
}

// An unreadable status must not be treated like CTS off, which keeps the wait going: a status that
// never recovers would then hold the caller without end.
TEST_F(SerialDriverTest, AnswerWaitWithAnUnreadableStatusIsBounded) {
  openDriver(kFastWaits);
  modem->unreadableFromRead = 1;
  EXPECT_EQ(codeOf([&] { driver->readByte(false, 0); }), -10201);
}

// ---- Raw byte log -------------------------------------------------------------------------------

class SerialRawLogTest : public SerialDriverTest {
 protected:
  // The log is switched by free functions and not through the driver, so it stays on when a test
  // reopens the driver, and TearDown has to switch it off before the next test.
  void SetUp() override {
    SerialDriverTest::SetUp();
    api::rawLogOn(dir.file("raw.txt"));
  }
  void TearDown() override { api::rawLogOff(); }
  std::string logText() { return testkit::readFile(dir.file("raw.txt")); }
  testkit::TempDir dir;
};

TEST_F(SerialRawLogTest, ExchangeShowsBothDirections) {
  play({{kWire, {kNakByte, 0x21}}, {kWire, {kAckByte}}},
       [&] { EXPECT_EQ(codeOf([&] { exchange->sendCommand(toDriver(kFrame)); }), 0); });
  // C marks bytes from the library and S bytes from the device. Each change of direction starts a
  // new line, and each byte is followed by a space, including the last.
  EXPECT_EQ(logText(), "C: 1c 01 93 04 8a \nS: 15 21 \nC: 1c 01 93 04 8a \nS: 06 ");
}

// The log has to show what really left, not the frame that was asked for. Of the five bytes only
// two were sent before DSR dropped, so only these two appear even though the write failed.
TEST_F(SerialRawLogTest, BytesSentBeforeAStalledByteAreLogged) {
  openDriver(kFastWaits);
  modem->dsrOffFromRead = 4;  // DSR drops before the third byte and stays off
  EXPECT_EQ(codeOf([&] { driver->write(toDriver(kWire)); }), -10201);
  EXPECT_EQ(device.receive(5, 200), (Bytes{0x1C, 0x01}));
  EXPECT_EQ(logText(), "C: 1c 01 ");
}

// ---- sendCommand --------------------------------------------------------------------------------

struct CommandCase {
  // One scripted sendCommand: the steps give both the frames the device must see and its replies,
  // and `code` is the expected result, 0 for success. The cases that end in silence take the fast
  // waits to reach the time-out soon.
  const char* name;
  std::vector<Step> steps;
  int code;
  SerialWaits waits = kPatientWaits;
};

class SerialCommandTest : public SerialDriverTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(SerialCommandTest, RepliesDecideTheOutcome) {
  const CommandCase& c = GetParam();
  openDriver(c.waits);
  int code = 0;
  play(c.steps, [&] { code = codeOf([&] { exchange->sendCommand(toDriver(kFrame)); }); });
  EXPECT_EQ(code, c.code);
}

// A command is sent at most three times. A reply other than ACK is followed by a code byte, and
// the code of the last attempt is the result: 0x21, 0x22, 0x2A ends with 0x2A = 42. NAK without
// its code byte therefore runs into the time-out.
INSTANTIATE_TEST_SUITE_P(
    Replies, SerialCommandTest,
    ::testing::Values(CommandCase{"Ack", {{kWire, {kAckByte}}}, 0},
                      CommandCase{"RefusedThreeTimes",
                                  {{kWire, {kNakByte, 0x21}}, {kWire, {kNakByte, 0x21}}, {kWire, {kNakByte, 0x21}}},
                                  33},
                      CommandCase{"LastOfThreeCodesWins",
                                  {{kWire, {kNakByte, 0x21}}, {kWire, {kNakByte, 0x22}}, {kWire, {kNakByte, 0x2A}}},
                                  42},
                      CommandCase{"AcceptedOnSecondAttempt", {{kWire, {kNakByte, 0x21}}, {kWire, {kAckByte}}}, 0},
                      CommandCase{"OtherReplyAlsoCarriesACode",
                                  {{kWire, {0x55, 0x07}}, {kWire, {0x55, 0x07}}, {kWire, {0x55, 0x07}}},
                                  7},
                      // A code byte 0 would read as success; the refusal must stay a failure.
                      CommandCase{"RefusalWithCodeZeroStaysAFailure",
                                  {{kWire, {kNakByte, 0x00}}, {kWire, {kNakByte, 0x00}}, {kWire, {kNakByte, 0x00}}},
                                  -10002},
                      // A time-out ends the command at once, without another attempt.
                      CommandCase{"SilenceEndsWith64", {{kWire, {}}}, 64, kFastWaits},
                      CommandCase{"SilenceAfterNakEndsWith64", {{kWire, {kNakByte}}}, 64, kFastWaits}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SerialDriverTest, UnpluggedDeviceEndsACommandWithALinkCode) {
  int code = 0;
  {
    DeviceThread dev([&] {
      // The device takes the whole frame before it hangs up, so the loss hits the wait for the
      // reply and not the sending.
      device.receive(kWire.size());
      device.hangUp();
    });
    code = codeOf([&] { exchange->sendCommand(toDriver(kFrame)); });
  }
  EXPECT_EQ(code, -10201);
}

TEST_F(SerialDriverTest, CommandStartsWithoutLeftoversOfEarlierExchanges) {
  device.send({kAckByte, kNakByte, 0x21});  // stale bytes nobody read
  // Gives the stale bytes time to arrive before the command starts. If the old ACK were taken as
  // the reply, the command would succeed after one frame; the script answers the first frame with
  // a refusal, so play would report a library that stopped early.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  int code = 0;
  play({{kWire, {kNakByte, 0x30}}, {kWire, {kAckByte}}},
       [&] { code = codeOf([&] { exchange->sendCommand(toDriver(kFrame)); }); });
  EXPECT_EQ(code, 0);
}

// ---- query and queryStrict ----------------------------------------------------------------------

struct QueryCase {
  // One scripted query. `answer` is compared only when `code` is 0, so the failing cases leave it
  // empty.
  const char* name;
  bool strict;
  std::vector<Step> steps;
  Bytes answer;
  int code;
  const char* printed;  // expected on stdout (a fragment), or "" for nothing
  SerialWaits waits = kPatientWaits;
};

class SerialQueryTest : public SerialDriverTest, public ::testing::WithParamInterface<QueryCase> {};

TEST_P(SerialQueryTest, AnswersAndFailures) {
  const QueryCase& c = GetParam();
  openDriver(c.waits);
  std::string answer;
  int code = 0;
  ::testing::internal::CaptureStdout();
  play(c.steps, [&] {
    code = codeOf(
        [&] { answer = c.strict ? exchange->queryStrict(toDriver(kFrame)) : exchange->query(toDriver(kFrame)); });
  });
  std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(code, c.code);
  if (c.code == 0) {
    EXPECT_EQ(fromDriver(answer), c.answer);
  }
  if (*c.printed) {
    EXPECT_NE(out.find(c.printed), std::string::npos) << out;
  } else {
    // An empty fragment is a check of its own: the query must print nothing at all.
    EXPECT_EQ(out, "");
  }
}

const Bytes kAbc = {0x41, 0x42, 0x43};
// Three data bytes, so the length byte is 0x02. The check is 0x3A ^ 0x02 ^ 0x41 ^ 0x42 ^ 0x43 ^
// 0x03 = 0x7B. A last block like this one is acknowledged with ETX.
const Bytes kLastAbc = {0x3A, 0x02, 0x41, 0x42, 0x43, 0x03, 0x7B};
// The terminator 0x17 says that more blocks follow, and the library asks for the next one with ACK
// instead of ETX.
const Bytes kMoreA = {0x3A, 0x00, 0x41, 0x17, 0x6C};
const Bytes kLastB = {0x3A, 0x00, 0x42, 0x03, 0x7B};
// The right check byte is 0x7B, so 0x00 makes the block fail its check.
const Bytes kBadAbc = block(kAbc, kEtxByte, 0x00);
const Bytes kOddAbc = block(kAbc, 0x05);  // good check, unknown terminator
constexpr int kLenient = false, kStrict = true;

// Failures before the first block keep their own code, such as 64, 42 or -10002. Once a block has
// started, a failure becomes -10000 and the inner code goes to stdout. A block with a bad check is
// answered with NAK and its data dropped, so a repeat is not stored twice. The third bad block is
// still answered with NAK before the query fails. Strict mode refuses stray bytes and unknown
// terminators that the lenient mode skips or has repeated.
INSTANTIATE_TEST_SUITE_P(
    Exchanges, SerialQueryTest,
    ::testing::Values(
        QueryCase{"EotIsAnEmptyAnswer", kLenient, {{kWire, {kEotByte}}}, {}, 0, ""},
        QueryCase{"StrictEotIsAnEmptyAnswer", kStrict, {{kWire, {kEotByte}}}, {}, 0, ""},
        QueryCase{"OneLastBlock", kLenient, {{kWire, kLastAbc}, {{kEtxByte}, {}}}, kAbc, 0, ""},
        QueryCase{"StrictOneLastBlock", kStrict, {{kWire, kLastAbc}, {{kEtxByte}, {}}}, kAbc, 0, ""},
        QueryCase{
            "TwoBlocks", kLenient, {{kWire, kMoreA}, {{kAckByte}, kLastB}, {{kEtxByte}, {}}}, {0x41, 0x42}, 0, ""},
        QueryCase{
            "StrictTwoBlocks", kStrict, {{kWire, kMoreA}, {{kAckByte}, kLastB}, {{kEtxByte}, {}}}, {0x41, 0x42}, 0, ""},
        QueryCase{"StrayRepliesBeforeTheAnswerAreSkipped",
                  kLenient,
                  {{kWire, concat({0x55, 0x11, 0x00}, kLastAbc)}, {{kEtxByte}, {}}},
                  kAbc,
                  0,
                  ""},
        QueryCase{"StrictRefusesAStrayReply", kStrict, {{kWire, {0x55}}}, {}, -10002, ""},
        QueryCase{"StrayBytesAfterAnAcknowledgedBlockAreSkipped",
                  kLenient,
                  {{kWire, kMoreA}, {{kAckByte}, concat({0x55, 0x06}, kLastB)}, {{kEtxByte}, {}}},
                  {0x41, 0x42},
                  0,
                  ""},
        QueryCase{"StrictRefusesStrayBytesAfterAnAcknowledgedBlock",
                  kStrict,
                  {{kWire, kMoreA}, {{kAckByte}, concat({0x55}, kLastB)}},
                  {},
                  -10000,
                  "Torvo error -10002"},
        QueryCase{"BadCheckIsRefusedAndTheRepeatKeptOnce",
                  kLenient,
                  {{kWire, kBadAbc}, {{kNakByte}, kLastAbc}, {{kEtxByte}, {}}},
                  kAbc,
                  0,
                  ""},
        QueryCase{"StrictBadCheckIsRefusedAndTheRepeatKeptOnce",
                  kStrict,
                  {{kWire, kBadAbc}, {{kNakByte}, kLastAbc}, {{kEtxByte}, {}}},
                  kAbc,
                  0,
                  ""},
        QueryCase{"EotAfterARefusedBlockEndsWithoutItsData",
                  kLenient,
                  {{kWire, kMoreA}, {{kAckByte}, block({0x42}, kEtxByte, 0x00)}, {{kNakByte}, {kEotByte}}},
                  {0x41},
                  0,
                  ""},
        QueryCase{"ThreeBadBlocksFail",
                  kLenient,
                  {{kWire, kBadAbc}, {{kNakByte}, kBadAbc}, {{kNakByte}, kBadAbc}, {{kNakByte}, {0x3A}}},
                  {},
                  -10000,
                  "Torvo error -10002"},
        QueryCase{"OddTerminatorIsReportedAndRefused",
                  kLenient,
                  {{kWire, kOddAbc}, {{kNakByte}, kLastAbc}, {{kEtxByte}, {}}},
                  kAbc,
                  0,
                  "Odpoved na potvrdenie prijatia bloku: "},
        QueryCase{"StrictRefusesAnOddTerminator", kStrict, {{kWire, kOddAbc}}, {}, -10000, "Torvo error -10002"},
        QueryCase{"UnexpectedByteAfterARefusalFails",
                  kLenient,
                  {{kWire, kBadAbc}, {{kNakByte}, {0x55}}},
                  {},
                  -10000,
                  "Torvo error -10002"},
        QueryCase{"SilenceInsideABlockFails",
                  kLenient,
                  {{kWire, {0x3A, 0x05, 0x41}}},
                  {},
                  -10000,
                  "Torvo error 64",
                  kFastWaits},
        QueryCase{"RefusedThreeTimes",
                  kLenient,
                  {{kWire, {kNakByte, 0x21}}, {kWire, {kNakByte, 0x21}}, {kWire, {kNakByte, 0x2A}}},
                  {},
                  42,
                  ""},
        QueryCase{"StrictRefusedThreeTimes",
                  kStrict,
                  {{kWire, {kNakByte, 0x21}}, {kWire, {kNakByte, 0x21}}, {kWire, {kNakByte, 0x2A}}},
                  {},
                  42,
                  ""},
        QueryCase{"AnsweredAfterARefusal",
                  kLenient,
                  {{kWire, {kNakByte, 0x21}}, {kWire, kLastAbc}, {{kEtxByte}, {}}},
                  kAbc,
                  0,
                  ""},
        QueryCase{"SilenceEndsWith64", kLenient, {{kWire, {}}}, {}, 64, "", kFastWaits}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SerialDriverTest, UnpluggedDeviceInsideABlockEndsWith10000) {
  int code = 0;
  ::testing::internal::CaptureStdout();
  {
    DeviceThread dev([&] {
      device.receive(kWire.size());
      // The length byte 0x05 announces six data bytes but only one follows, so the query is in the
      // middle of a block when the line goes.
      device.send({0x3A, 0x05, 0x41});
      // Lets the library read the start of the block first, because the case is about a loss
      // inside a block, reported as -10000 with -10201 only printed.
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      device.hangUp();
    });
    code = codeOf([&] { exchange->query(toDriver(kFrame)); });
  }
  std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(code, -10000);
  EXPECT_NE(out.find("Torvo error -10201"), std::string::npos) << out;
}

// The check byte covers the bytes as the device sent them, in code page 852, so the conversion has
// to come after the block was checked.
TEST_F(SerialDriverTest, ChannelAnswerComesBackInTheHostCodePage) {
  protocol::DeviceChannel channel(*driver);
  channel.converter.enabled = true;  // as the open exports set it for a serial link
  std::string answer;
  // 0xE6 is S caron in code page 852, 0x8A in Windows-1250; 0x41 is the same in both.
  play({{kWire, block({0xE6, 0x41}, kEtxByte)}, {{kEtxByte}, {}}},
       [&] { answer = channel.exchange(toDriver(kFrame)); });
  EXPECT_EQ(fromDriver(answer), (Bytes{0x8A, 0x41}));
}

// ---- sendBlocks ---------------------------------------------------------------------------------

Bytes pattern(size_t n) {
  Bytes b(n);
  // Since 7 is odd, the values repeat only after 256 bytes, so a lost or swapped byte within a
  // block shows. The sequence starts 0x01, 0x08, 0x0F, and index 256 gives 1793, which is 0x01
  // again.
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i * 7 + 1);
  return b;
}

// One scripted upload of `size` pattern bytes. `isLast` decides whether its final block ends in
// ETX or in 0x17, the sign that more will follow.
struct UploadCase {
  const char* name;
  size_t size;
  bool isLast;
  std::vector<Step> steps;
  int code;
  SerialWaits waits = kPatientWaits;
};

class SerialUploadTest : public SerialDriverTest, public ::testing::WithParamInterface<UploadCase> {};

TEST_P(SerialUploadTest, BlocksAndReplies) {
  const UploadCase& c = GetParam();
  openDriver(c.waits);
  int code = 0;
  ::testing::internal::CaptureStdout();
  play(c.steps, [&] { code = codeOf([&] { exchange->sendBlocks(toDriver(pattern(c.size)), c.isLast); }); });
  std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(code, c.code);
  // Output and failure go together: a successful upload prints nothing, a failed one must print
  // something.
  EXPECT_EQ(out.empty(), c.code == 0) << out;
}

// The two slices below are built from this vector at start-up, so it has to be defined before
// them. They carry the length bytes 0xFF for 256 bytes and 0x2B for 44.
const Bytes kHead = pattern(300);
const Bytes kFirst256 = Bytes(kHead.begin(), kHead.begin() + 256);
const Bytes kLast44 = Bytes(kHead.begin() + 256, kHead.end());

// 300 bytes go out as 256 + 44, and each block needs an ACK before the next. ETX or EOT from the
// device ends the upload as a success although 44 bytes were not sent. Any other reply makes the
// library send the same block again, up to three times in all, and then the upload fails with
// -10000; the code byte after the reply does not matter, as the 0x00 case shows.
INSTANTIATE_TEST_SUITE_P(
    Uploads, SerialUploadTest,
    ::testing::Values(UploadCase{"EmptySendsNothing", 0, true, {}, 0},
                      UploadCase{"OneLastBlock", 3, true, {{block(pattern(3), kEtxByte), {kAckByte}}}, 0},
                      UploadCase{"SplitsAt256WithEtxLast",
                                 300,
                                 true,
                                 {{block(kFirst256, 0x17), {kAckByte}}, {block(kLast44, kEtxByte), {kAckByte}}},
                                 0},
                      UploadCase{"NotLastEndsBothInEtb",
                                 300,
                                 false,
                                 {{block(kFirst256, 0x17), {kAckByte}}, {block(kLast44, 0x17), {kAckByte}}},
                                 0},
                      UploadCase{"DeviceEndsTheUploadWithEtx", 300, true, {{block(kFirst256, 0x17), {kEtxByte}}}, 0},
                      UploadCase{"DeviceEndsTheUploadWithEot", 300, true, {{block(kFirst256, 0x17), {kEotByte}}}, 0},
                      UploadCase{"RefusedBlockIsSentAgain",
                                 3,
                                 true,
                                 {{block(pattern(3), kEtxByte), {kNakByte, 0x21}},
                                  {block(pattern(3), kEtxByte), {0x55, 0x00}},
                                  {block(pattern(3), kEtxByte), {kAckByte}}},
                                 0},
                      UploadCase{"ThreeRefusalsFail",
                                 3,
                                 true,
                                 {{block(pattern(3), kEtxByte), {kNakByte, 0x21}},
                                  {block(pattern(3), kEtxByte), {kNakByte, 0x21}},
                                  {block(pattern(3), kEtxByte), {kNakByte, 0x21}}},
                                 -10000},
                      UploadCase{"SilenceFails", 3, true, {{block(pattern(3), kEtxByte), {}}}, -10000, kFastWaits}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kasolink::link
