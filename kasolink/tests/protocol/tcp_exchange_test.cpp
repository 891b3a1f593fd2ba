// The exchange operations on the TCP link, driven directly against the scripted device on loopback:
// frames, check bytes, block chains and retry sequences byte for byte.
#include <gtest/gtest.h>

#include <chrono>

#include "link/tcp_driver.h"
#include "link/torvo06fm_exception.h"
#include "protocol/link_exchange.h"
#include "testkit/scripted_device.h"

namespace kasolink::link {
namespace {

using link::Torvo06FMException;
using protocol::LinkExchange;
using namespace testkit;
using Clock = std::chrono::steady_clock;

// The code a failing operation ends with (0 when it succeeded).
template <class Op>
int codeOf(Op&& op) {
  // Only the link's own exception is turned into a code; any other type escapes and fails the
  // test.
  try {
    op();
    return 0;
  } catch (const Torvo06FMException& e) {
    return e.code;
  }
}

// Gives each test its own scripted device and an open driver connected to it. Tests script the
// device's replies first, run an operation on the exchange, then look at the units the device
// recorded.
class TcpExchangeTest : public ::testing::Test {
 protected:
  void SetUp() override { driver.open(); }

  std::vector<std::string> unitHex() {
    std::vector<std::string> out;
    for (const Unit& u : device.units()) out.push_back(toHex(u.bytes));
    return out;
  }

  // The declaration order matters: the driver needs the device's address and the exchange needs
  // the driver. Destruction runs the other way, so the device outlives both.
  ScriptedDevice device;
  TcpDriver driver{device.address(), silentTrace()};
  protocol::LinkExchange exchange{driver};
};

TEST_F(TcpExchangeTest, SendCommandAppendsCheckByteAndReturnsOnAck) {
  // The check byte is the XOR of the whole frame: 1C ^ 01 ^ 93 ^ 04 = 8A. With no script set, the
  // device acknowledges.
  exchange.sendCommand(hex("1C 01 93 04"));
  EXPECT_EQ(unitHex(), std::vector<std::string>{"1c 01 93 04 8a"});
}

TEST_F(TcpExchangeTest, NakReturnsDeviceCodeAtOnce) {
  device.script({nak(0x21)});
  // The byte after the NAK is passed on as the code: 0x21 is 33.
  EXPECT_EQ(codeOf([&] { exchange.sendCommand(hex("1C 01 2A 04")); }), 33);
  EXPECT_EQ(device.units().size(), 1u) << "a refusal is not repeated on TCP";
}

// A device code of 0 could not be told from success, so it is reported as a protocol error
// instead.
TEST_F(TcpExchangeTest, NakWithCodeZeroIsAProtocolViolation) {
  device.script({nak(0x00)});
  EXPECT_EQ(codeOf([&] { exchange.sendCommand(hex("1C 01 2A 04")); }), KASOLINK_ERR_PROTOCOL);
}

TEST_F(TcpExchangeTest, UnexpectedReplyIsAProtocolViolation) {
  device.script({bytesReply("X")});
  EXPECT_EQ(codeOf([&] { exchange.sendCommand(hex("1C 01 2A 04")); }), KASOLINK_ERR_PROTOCOL);
}

TEST_F(TcpExchangeTest, StrayFlowControlBytesBeforeTheReplyAreDropped) {
  // XON, XOFF and XON again come before the ACK; the command must skip all three and still
  // succeed.
  device.script({bytesReply(hex("11 13 11 06"))});
  EXPECT_EQ(codeOf([&] { exchange.sendCommand(hex("1C 01 2A 04")); }), 0);
}

TEST_F(TcpExchangeTest, LeftoverInputIsDiscardedBeforeTheNextCommand) {
  // The device acknowledges twice; the second ACK must not answer the next command.
  device.script({bytesReply(hex("06 06")), nak(0x05)});
  // This has to succeed on the first 06, leaving the second one unread for the next command to
  // meet.
  ASSERT_EQ(codeOf([&] { exchange.sendCommand(hex("1C 01 2A 04")); }), 0);
  EXPECT_EQ(codeOf([&] { exchange.sendCommand(hex("1C 01 2A 04")); }), 5);
}

// Bytes that arrive after an exchange has ended (a reply repeated on a noisy line) wait in the
// socket, not in the driver's buffer. Each attempt that discards pending input empties both, so
// the operation reads the device's answer to its own frame; queryStrict discards nothing.
struct LeftoverCase {
  const char* name;
  std::string leftover;             // sent by the device after the first command was acknowledged
  std::vector<Step> script;         // the device's answer to the next operation
  int (*operation)(LinkExchange&);  // the next operation: its code, or an answer length
  int code;
};

void PrintTo(const LeftoverCase& c, std::ostream* os) { *os << c.name; }

class TcpLeftoverTest : public TcpExchangeTest, public ::testing::WithParamInterface<LeftoverCase> {};

// A first acknowledged command leaves the link idle, then the leftover bytes are put on the socket
// before the operation under test starts. The expected code shows whether the operation read the
// leftover or the scripted answer.
TEST_P(TcpLeftoverTest, PendingSocketInputIsDiscardedWhereTheProtocolSaysSo) {
  const LeftoverCase& c = GetParam();
  ASSERT_EQ(codeOf([&] { exchange.sendCommand(hex("1C 01 2A 04")); }), 0);
  device.sendNow(c.leftover);
  // Without this wait the leftover could arrive after the operation has discarded its input, and
  // would then be taken as a reply.
  ASSERT_TRUE(device.waitUntilDelivered());
  // Scripted only now, because the first command would otherwise use up the step.
  device.script(c.script);
  EXPECT_EQ(c.operation(exchange), c.code);
}

// These wrappers share one signature, so a case can hold the operation as a plain function
// pointer.
int sendCommandCode(LinkExchange& d) {
  return codeOf([&] { d.sendCommand(hex("1C 01 2A 04")); });
}
int queryCode(LinkExchange& d) {
  return codeOf([&] { d.query(hex("1C 01 93 04")); });
}
int sendBlocksCode(LinkExchange& d) {
  return codeOf([&] { d.sendBlocks("ABC", true); });
}
// The length of queryStrict's answer (an EOT left over answers it with nothing).
int queryStrictLength(LinkExchange& d) { return static_cast<int>(d.queryStrict(hex("1C 01 93 04")).size()); }

// NAK 2A gives 42, while a leftover 06 taken as the reply would give 0. An upload does not pass
// the device code on, so its case expects KASOLINK_ERR_TCP. queryStrict must read the leftover 04
// and return length 0, where the scripted chain would have given 3.
INSTANTIATE_TEST_SUITE_P(
    Leftovers, TcpLeftoverTest,
    ::testing::Values(
        LeftoverCase{"LateAckDoesNotAcknowledgeTheNextCommand", hex("06"), {nak(0x2A)}, sendCommandCode, 42},
        LeftoverCase{"LateFlowControlAndAckAreDiscardedToo", hex("11 13 06"), {nak(0x2A)}, sendCommandCode, 42},
        LeftoverCase{"BurstLongerThanTheReceiveBufferIsDiscardedWhole",
                     std::string(5000, '\x06'),
                     {nak(0x2A)},
                     sendCommandCode,
                     42},
        LeftoverCase{"LateAckIsNotTakenForTheQueryReply", hex("06"), {nak(0x2A)}, queryCode, 42},
        LeftoverCase{"LateAckDoesNotAcceptAnUploadedBlock", hex("06"), {nak(0x2A)}, sendBlocksCode, KASOLINK_ERR_TCP},
        LeftoverCase{"QueryStrictKeepsPendingInput", hex("04"), answerChain("ABC"), queryStrictLength, 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct QueryCase {
  const char* name;
  // One step answers one unit received, including the replies to blocks; the closing 03 is
  // therefore matched by silence().
  std::vector<Step> script;
  std::string answer;
  std::vector<std::string> units;  // what the device received, unit by unit
};

// Test names show the case name instead of the case bytes.
void PrintTo(const QueryCase& c, std::ostream* os) { *os << c.name; }

class TcpQueryTest : public TcpExchangeTest, public ::testing::WithParamInterface<QueryCase> {};

TEST_P(TcpQueryTest, ReadsAnswerAndRepliesToEachBlock) {
  const QueryCase& c = GetParam();
  device.script(c.script);
  // Compared as hex so that NUL and control bytes stay readable in a failure message.
  EXPECT_EQ(toHex(exchange.query(hex("1C 01 93 04"))), toHex(c.answer));
  // The query may return before the device has recorded its last reply byte, so the units are
  // compared only once they have arrived.
  ASSERT_TRUE(device.waitForUnits(c.units.size()));
  EXPECT_EQ(unitHex(), c.units);
}

// A block is 3A, the data length minus one, the data, a terminator (17 when more follows, 03 for
// the last) and the XOR of all that. For "ABC": 3A ^ 02 ^ 41 ^ 42 ^ 43 ^ 03 = 7B. The host answers
// 06 to get the next block, 15 to have one repeated and 03 after the last. An 04 in place of a
// block ends the answer.
INSTANTIATE_TEST_SUITE_P(
    Answers, TcpQueryTest,
    ::testing::Values(QueryCase{"EotIsEmptyAnswer", {eot()}, "", {"1c 01 93 04 8a"}},
                      QueryCase{"OneLastBlock",
                                {bytesReply(hex("3A 02 41 42 43 03 7B")), silence()},
                                "ABC",
                                {"1c 01 93 04 8a", "03"}},
                      QueryCase{"TwoBlocks",
                                {bytesReply(hex("3A 00 41 17 6C")), bytesReply(hex("3A 00 42 03 7B")), silence()},
                                "AB",
                                {"1c 01 93 04 8a", "06", "03"}},
                      QueryCase{"BadBlockRepeatedOnce",
                                {bytesReply(block("ABC", true, true)), bytesReply(block("ABC", true)), silence()},
                                "ABC",
                                {"1c 01 93 04 8a", "15", "03"}},
                      QueryCase{"BadBlockThenEotDropsRefusedData",
                                {bytesReply(block("ABC", true, true)), eot()},
                                "",
                                {"1c 01 93 04 8a", "15"}},
                      // A good check byte with a terminator other than ETB/ETX: refused like a bad block, and
                      // its data is not kept, so the device's repeat appears once.
                      QueryCase{"UnknownTerminatorIsRefusedAndItsRepeatKeptOnce",
                                {bytesReply(hex("3A 00 41 05 7E")), bytesReply(block("A", true)), silence()},
                                "A",
                                {"1c 01 93 04 8a", "15", "03"}},
                      QueryCase{"UnknownTerminatorThenEotDropsRefusedData",
                                {bytesReply(blockEndingIn("AB", 0x05)), eot()},
                                "",
                                {"1c 01 93 04 8a", "15"}},
                      QueryCase{"UnknownTerminatorInTheMiddleOfAChain",
                                {bytesReply(block("A", false)), bytesReply(blockEndingIn("B", 0x00)),
                                 bytesReply(block("B", false)), bytesReply(block("C", true)), silence()},
                                "ABC",
                                {"1c 01 93 04 8a", "06", "15", "06", "03"}},
                      QueryCase{"FlowControlBytesAreDataInsideBlocks",
                                {bytesReply(block("\x11\x13", true)), silence()},
                                "\x11\x13",
                                {"1c 01 93 04 8a", "03"}},
                      QueryCase{"AnswerWithNulBytes",
                                {bytesReply(block(std::string("A\0B", 3), true)), silence()},
                                std::string("A\0B", 3),
                                {"1c 01 93 04 8a", "03"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TcpExchangeTest, QueryStrictRefusesUnknownTerminator) {
  // The check byte is right (3A ^ 00 ^ 41 ^ 05 = 7E), so the terminator alone causes the refusal.
  // query would answer 15 and read on; queryStrict fails.
  device.script({bytesReply(hex("3A 00 41 05 7E"))});
  EXPECT_EQ(codeOf([&] { exchange.queryStrict(hex("1C 01 93 04")); }), KASOLINK_ERR_PROTOCOL);
}

TEST_F(TcpExchangeTest, QueryWithNakReturnsDeviceCode) {
  device.script({nak(0x2A)});
  EXPECT_EQ(codeOf([&] { exchange.query(hex("1C 01 93 04")); }), 42);
}

TEST_F(TcpExchangeTest, ByteAfterAckedBlockMustBeBlockOrEot) {
  // Terminator 17 promises more, so the block is acknowledged with 06; the "Z" that follows is
  // neither 3A nor 04.
  device.script({bytesReply(hex("3A 00 41 17 6C")), bytesReply("Z")});
  EXPECT_EQ(codeOf([&] { exchange.query(hex("1C 01 93 04")); }), KASOLINK_ERR_PROTOCOL);
}

TEST_F(TcpExchangeTest, BlockThatStaysBadEndsAfterThreeAttemptsOfEachQuery) {
  const std::string bad = block("ABC", true, true);
  // The same damaged block answers the command frame and each request to repeat it, so no attempt
  // can succeed.
  device.setResponder([&](const Unit& u) { return u.bytes == "\x03" ? silence() : bytesReply(bad); });
  EXPECT_EQ(codeOf([&] { exchange.query(hex("1C 01 93 04")); }), KASOLINK_ERR_TIMEOUT);
  int frames = 0;
  // Counts command frames only; the 15 replies are units too but must not add to the number of
  // attempts.
  for (const Unit& u : device.units()) frames += u.kind == Unit::Kind::Frame;
  EXPECT_EQ(frames, 3);
}

TEST_F(TcpExchangeTest, LongChainIsJoinedInOrder) {
  std::string data;
  // Steps of 7 wrap through all 256 byte values, so ACK, NAK, EOT and flow control bytes occur as
  // data and must come through unchanged.
  for (int i = 0; i < 5000; ++i) data.push_back(static_cast<char>(i * 7));
  device.script(answerChain(data));
  EXPECT_EQ(exchange.query(hex("1C 01 93 04")), data);
}

struct UploadCase {
  const char* name;
  size_t size;
  bool isLast;
  std::vector<std::pair<uint8_t, uint8_t>> blocks;  // length byte and terminator of each block
};

// Test names show the case name instead of the case bytes.
void PrintTo(const UploadCase& c, std::ostream* os) { *os << c.name; }

class TcpUploadTest : public TcpExchangeTest, public ::testing::WithParamInterface<UploadCase> {};

// Takes each recorded block apart and checks it against the matching slice of the data, with
// offset marking where the next block has to start.
TEST_P(TcpUploadTest, CutsDataIntoCheckedBlocks) {
  const UploadCase& c = GetParam();
  std::string data(c.size, '\0');
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i);
  exchange.sendBlocks(data, c.isLast);
  const std::vector<Unit> units = device.units();
  // Must stop the test on a mismatch, because the loop indexes c.blocks by the number of units.
  ASSERT_EQ(units.size(), c.blocks.size());
  size_t offset = 0;
  for (size_t i = 0; i < units.size(); ++i) {
    const std::string& b = units[i].bytes;
    EXPECT_EQ(units[i].kind, Unit::Kind::Block);
    EXPECT_TRUE(units[i].checkOk);
    EXPECT_EQ(static_cast<uint8_t>(b[1]), c.blocks[i].first);
    // The terminator is the last byte but one; the check byte follows it.
    EXPECT_EQ(static_cast<uint8_t>(b[b.size() - 2]), c.blocks[i].second);
    // Four bytes of a block are framing: 3A, length, terminator and check byte. The rest is data.
    EXPECT_EQ(b.substr(2, b.size() - 4), data.substr(offset, b.size() - 4));
    offset += b.size() - 4;
  }
  // Catches data missing at the end; with empty data the loop does not run and both sides are 0.
  EXPECT_EQ(offset, data.size());
}

// 256 bytes fill one block with length byte FF. 300 bytes split into 256 and 44, and 44 - 1 = 2B.
// When isLast is false, the final block also ends in 17, so a later upload can continue the chain.
// Empty data sends no block at all, even when isLast is true.
INSTANTIATE_TEST_SUITE_P(Sizes, TcpUploadTest,
                         ::testing::Values(UploadCase{"Empty", 0, true, {}},
                                           UploadCase{"OneByte", 1, true, {{0x00, 0x03}}},
                                           UploadCase{"Exactly256", 256, true, {{0xFF, 0x03}}},
                                           UploadCase{"Bytes300Last", 300, true, {{0xFF, 0x17}, {0x2B, 0x03}}},
                                           UploadCase{"Bytes300NotLast", 300, false, {{0xFF, 0x17}, {0x2B, 0x17}}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TcpExchangeTest, UploadStopsWhenDeviceWantsNoMore) {
  // 600 bytes would need three blocks (256, 256, 88), but 03 in reply to the first ends the upload
  // early, without an error.
  device.script({bytesReply(hex("03"))});
  exchange.sendBlocks(std::string(600, 'x'), true);
  EXPECT_EQ(device.units().size(), 1u);
}

TEST_F(TcpExchangeTest, UploadRepeatsBlockAfterOddReplyAndFailsWithTcpCode) {
  device.script({bytesReply("?"), ack()});
  exchange.sendBlocks("abc", true);
  EXPECT_EQ(device.units().size(), 2u) << "an unexpected reply makes the block go again";

  device.script({nak(0x07)});
  // A NAK to a block gives the general TCP code and not the device's 7, unlike sendCommand.
  EXPECT_EQ(codeOf([&] { exchange.sendBlocks("abc", true); }), KASOLINK_ERR_TCP);
}

TEST_F(TcpExchangeTest, HangUpInTheMiddleOfAnAnswerIsALinkFailure) {
  // Length byte 05 announces six data bytes, but only two arrive before the connection closes.
  device.script({hangUp(hex("3A 05 41 42"))});
  const auto start = Clock::now();
  EXPECT_EQ(codeOf([&] { exchange.query(hex("1C 01 93 04")); }), KASOLINK_ERR_LINK);
  // The closed connection must be noticed as such, not waited out like a silent device.
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
}

TEST_F(TcpExchangeTest, EndlessBlockChainIsCutOff) {
  const std::string more = block(std::string(256, 'z'), false);
  // Answers the command and each 06 with another full block ending in 17, so only the query's own
  // limit can end the chain.
  device.setResponder(
      [&](const Unit& u) { return u.kind == Unit::Kind::Frame || u.bytes == "\x06" ? bytesReply(more) : silence(); });
  EXPECT_EQ(codeOf([&] { exchange.query(hex("1C 01 93 04")); }), KASOLINK_ERR_PROTOCOL);
}

TEST_F(TcpExchangeTest, GarbageAnswersNeverCrash) {
  // A fixed seed makes the garbage the same in each run, so a failing round can be repeated.
  uint32_t seed = 12345;
  for (int round = 0; round < 40; ++round) {
    std::string garbage;
    for (int i = 0; i < 40; ++i) {
      seed = seed * 1103515245u + 12345u;
      // Takes bits 16 to 23, since the low bits of such a generator repeat after a short period.
      garbage.push_back(static_cast<char>(seed >> 16));
    }
    // Hanging up after the garbage keeps a query that wants more bytes from waiting for them.
    device.script({hangUp(garbage)});
    const int code = codeOf([&] { exchange.query(hex("1C 01 93 04")); });
    // Other codes are accepted, success included, as random bytes may happen to form a valid
    // reply.
    EXPECT_NE(code, KASOLINK_ERR_TCP) << "round " << round;
    // The device hung up, so the next round needs a new connection.
    driver.close();
    driver.open();
  }
}

// Real-time waits of the poke: about 3 seconds each.
TEST_F(TcpExchangeTest, PokeAnsweredWithXonIsATimeout) {
  // The driver sends 11 when nothing arrives; an 11 in return is no data byte, so the read still
  // ends in a timeout.
  device.setResponder([](const Unit& u) { return u.bytes == "\x11" ? bytesReply("\x11") : silence(); });
  const auto start = Clock::now();
  EXPECT_EQ(codeOf([&] { driver.readByte(false, 0); }), KASOLINK_ERR_TIMEOUT);
  // Slightly under the three seconds, to leave room for timer inaccuracy.
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(2900));
  // One poke only: the XON answer must not set off another.
  EXPECT_EQ(toHex(device.received()), "11");
}

TEST_F(TcpExchangeTest, PokeAnsweredWithXoffKeepsWaiting) {
  // The XOFF is skipped and the 06 behind it is returned as the byte read.
  device.setResponder([](const Unit& u) { return u.bytes == "\x11" ? bytesReply("\x13\x06") : silence(); });
  EXPECT_EQ(driver.readByte(false, 0), 0x06);
}

TEST_F(TcpExchangeTest, RawReadsReturnFlowControlBytes) {
  // A client's connect can finish before the other side accepts, and sendNow needs the accepted
  // connection.
  ASSERT_TRUE(device.waitForConnection());
  device.sendNow("\x11\x41");
  // With true as the first argument, 11 is handed over as data; reads with false drop it.
  EXPECT_EQ(driver.readByte(true, 0), 0x11);
  EXPECT_EQ(driver.readByte(true, 0), 0x41);
}

TEST_F(TcpExchangeTest, ReadBytesStopsAtItsWait) {
  uint8_t buffer[8];
  // A wait of 0 returns at once with a count of 0 when nothing is pending.
  EXPECT_EQ(driver.readBytes(buffer, 8, 0), 0);
  ASSERT_TRUE(device.waitForConnection());
  device.sendNow("abc");
  const auto start = Clock::now();
  // Asks for more than was sent, so the read can only end by its wait: it returns 3 after about
  // 500 ms.
  EXPECT_EQ(driver.readBytes(buffer, 8, 500), 3);
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(450));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 3), "abc");
}

// Port 64000 is filled in when the address has no colon and also when nothing follows the colon.
TEST(TcpAddressTest, SplitsHostAndPort) {
  struct Case {
    const char* name;
    const char* host;
    const char* service;
  } cases[] = {{"10.0.0.5", "10.0.0.5", "64000"},
               {"10.0.0.5:5000", "10.0.0.5", "5000"},
               {"10.0.0.5:", "10.0.0.5", "64000"},
               {"printer.local:7", "printer.local", "7"},
               {"", "", "64000"}};
  for (const Case& c : cases) {
    // New strings for each case, so a result left from the previous one cannot hide an output that
    // was not set.
    std::string host, service;
    TcpDriver::splitAddress(c.name, host, service);
    EXPECT_EQ(host, c.host) << c.name;
    EXPECT_EQ(service, c.service) << c.name;
  }
}

TEST(TcpDriverTest, FailedOpenLeavesDriverClosedAndCloseIsHarmless) {
  int port;
  {
    // Borrows a free port and gives it up at the end of the scope, so that nothing listens there
    // when the driver connects.
    ScriptedDevice gone;
    port = gone.port();
  }
  TcpDriver driver("127.0.0.1:" + std::to_string(port), silentTrace());
  EXPECT_EQ(codeOf([&] { driver.open(); }), KASOLINK_ERR_LINK);
  EXPECT_FALSE(driver.isOpen);
  // Closing a driver that never opened must do nothing and leave isOpen false.
  driver.close();
  EXPECT_FALSE(driver.isOpen);
}

}  // namespace
}  // namespace kasolink::link
