// kasolink-sim as a program, driven over real loopback sockets and a real pseudo-terminal with
// hand-built frames: replies and NAK codes, block chains and their check bytes, uploads, paper,
// fault options, hostile input, the state file and clean shutdown.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <random>
#include <sstream>

#include "sim_process.h"
#include "wire_util.h"

namespace simtest {
namespace {

using Fields = std::vector<std::string>;

const Fields kBegin{"1", "0", "0", "0", "0", "0"};

// A connected client of `sim`; fails the test when the connection cannot be made.
std::unique_ptr<WireClient> client(SimProcess& sim) {
  auto c = std::make_unique<WireClient>(sim.connect());
  EXPECT_TRUE(c->ok()) << "cannot connect to " << sim.tcp;
  return c;
}

// Reads and drops whatever the simulator sends until it has been quiet for `quietMs`.
void drain(WireClient& c, int quietMs = 300) {
  // readByte gives a negative number when no byte comes in time. The wait starts afresh for each
  // byte, so a steady stream keeps this loop reading.
  while (c.readByte(quietMs) >= 0) {
  }
}

// The day must be open already. With a quantity of 1.000 one price serves as item total, unit
// price and payment, so the receipt balances. A failed ASSERT leaves only this function, and the
// calling test goes on.
void sellReceipt(WireClient& c, const std::string& name, const std::string& price) {
  ASSERT_EQ(c.command(0x20, kBegin).kind, Answer::Ack);
  ASSERT_EQ(c.command(0x24, {"1", name, price, "A", "1.000", price, "ks "}).kind, Answer::Ack);
  ASSERT_EQ(c.command(0x30, {"2", "1", price, "0", "0", "cash"}).kind, Answer::Ack);
  ASSERT_EQ(c.command(0x22, {"3", "0"}).kind, Answer::Ack);
}

class SimProcessTest : public ::testing::Test {
 protected:
  void start(std::vector<std::string> args = {}) {
    sim = std::make_unique<SimProcess>(std::move(args));
    ASSERT_TRUE(sim->started()) << "first line: " << sim->firstLine;
  }
  std::unique_ptr<SimProcess> sim;
};

// ---- Replies and device codes ----

struct ReplyCase {
  const char* name;
  std::string wire;
  Answer::Kind kind;
  int code;
};

TEST_F(SimProcessTest, AnswersEachFrameWithItsReply) {
  start();
  auto c = client(*sim);
  const std::string dayBegin = frame(0x29, {"0"});
  // The cases share one connection and one device, so their order matters. The first opens the
  // day; that is why the same frame is later refused with 21 and DAYOPEN answers 1.
  const ReplyCase cases[] = {
      {"good frame", checked(dayBegin), Answer::Ack, 0},
      {"bad check byte", dayBegin + static_cast<char>(xorOf(dayBegin) ^ 1), Answer::Nak, 1},
      {"unknown command", checked(frame(0x01, {})), Answer::Nak, 2},
      {"wrong field count", checked(frame(0x22, {"1"})), Answer::Nak, 3},
      {"state refusal", checked(dayBegin), Answer::Nak, 21},
      {"value refusal", checked(frame(0xA7, {"not-an-address"})), Answer::Nak, 10},
      {"reading command", checked(frame(0x92, {"DAYOPEN"})), Answer::Data, 0},
      {"empty answer", checked(frame(0x93, {})), Answer::Eot, 0},
      {"other device number", checked(frame(0xE0, {}, 0x07)), Answer::Ack, 0},
  };
  for (const ReplyCase& r : cases) {
    ASSERT_TRUE(c->send(r.wire)) << r.name;
    const Answer a = c->readAnswer();
    EXPECT_EQ(a.kind, r.kind) << r.name;
    if (r.kind == Answer::Nak) {
      EXPECT_EQ(a.code, r.code) << r.name;
    }
    if (r.kind == Answer::Data) {
      EXPECT_EQ(a.data, "1\r\n") << r.name;
    }
  }
}

TEST_F(SimProcessTest, PrintsTheReceiptWithTotalsOfItemsAndPayments) {
  start();
  auto c = client(*sim);
  ASSERT_EQ(c->command(0x29, {"0"}).kind, Answer::Ack);
  ASSERT_EQ(c->command(0x20, kBegin).kind, Answer::Ack);
  // The items and the discount give 2.40 + 1.10 - 0.40 = 3.10. The card pays 1.00, which leaves
  // 2.10 for cash, and 5.00 handed over gives 2.90 change.
  ASSERT_EQ(c->command(0x24, {"1", "Coffee", "2.40", "A", "2.000", "1.20", "pc "}).kind, Answer::Ack);
  ASSERT_EQ(c->command(0x24, {"2",
                              "K\xF4"
                              "la",
                              "1.10", "B", "1.000", "1.10", "pc "})
                .kind,
            Answer::Ack);
  ASSERT_EQ(c->command(0x26, {"3", "", "1", "0.40", ""}).kind, Answer::Ack);
  ASSERT_EQ(c->command(0x30, {"4", "2", "1.00", "0", "0", "card"}).kind, Answer::Ack);
  ASSERT_EQ(c->command(0x30, {"5", "1", "2.10", "5.00", "0", "cash"}).kind, Answer::Ack);
  ASSERT_EQ(c->command(0x22, {"6", "0"}).kind, Answer::Ack);
  // The replies come over the socket while the paper arrives separately, so the test waits for
  // this text before it takes its copy of the paper.
  ASSERT_TRUE(sim->waitForPaper("Receipt ID")) << sim->paper();
  const std::string paper = sim->paper();
  EXPECT_NE(paper.find("TOTAL EUR                           3.10\n"), std::string::npos) << paper;
  EXPECT_NE(paper.find("CHANGE                              2.90\n"), std::string::npos) << paper;
  EXPECT_NE(paper.find("Kôla"), std::string::npos) << "Windows-1250 o-circumflex as UTF-8";
}

// ---- Block chains ----

TEST_F(SimProcessTest, LongAnswerArrivesAsCheckedBlockChain) {
  start();
  auto c = client(*sim);
  ASSERT_EQ(c->command(0x29, {"0"}).kind, Answer::Ack);
  for (int i = 0; i < 3; ++i) sellReceipt(*c, "Item " + std::to_string(i), "1.00");
  const Answer journal = c->command(0x9F, {});
  ASSERT_EQ(journal.kind, Answer::Data);
  EXPECT_GE(journal.blocks, 3);
  EXPECT_EQ(journal.badBlocks, 0);
  // A block holds up to 256 bytes and the division rounds up: 600 bytes would give (600 + 255) /
  // 256 = 3.
  EXPECT_EQ(static_cast<int>((journal.data.size() + 255) / 256), journal.blocks);
  for (int i = 0; i < 3; ++i) EXPECT_NE(journal.data.find("Item " + std::to_string(i)), std::string::npos);
  const Answer last = c->command(0x93, {});
  // 0x93 returns the latest document, so its bytes have to be the tail of the journal.
  EXPECT_EQ(journal.data.substr(journal.data.size() - last.data.size()), last.data);
}

TEST_F(SimProcessTest, RefusedBlockIsSentAgainAndTheChainEndsWithEtx) {
  start();
  auto c = client(*sim);
  ASSERT_EQ(c->command(0x29, {"0"}).kind, Answer::Ack);
  sellReceipt(*c, "Bread", "1.00");
  ASSERT_TRUE(c->send(checked(frame(0x9F, {}))));
  // A block is 3A, a length byte holding the size less one, the data, an end byte and a check
  // byte. A length byte of 255 thus means 256 data bytes, and 258 bytes are read after it. A read
  // that times out adds FF instead of stopping.
  auto readBlock = [&] {
    std::string b;
    for (int i = 0; i < 2; ++i) b += static_cast<char>(c->readByte(2000));
    const int length = static_cast<unsigned char>(b[1]) + 1;
    for (int i = 0; i < length + 2; ++i) b += static_cast<char>(c->readByte(2000));
    return b;
  };
  const std::string first = readBlock();
  ASSERT_EQ(first[0], '\x3A');
  ASSERT_EQ(first[first.size() - 2], '\x17') << "more than one block expected";
  // The check byte is the XOR of the bytes before it, from the 3A up to and including the end
  // byte.
  EXPECT_EQ(xorOf(first.substr(0, first.size() - 1)), static_cast<uint8_t>(first.back()));
  ASSERT_TRUE(c->send("\x15"));  // as if its check byte were wrong
  EXPECT_EQ(readBlock(), first);
  std::string last;
  // 06 asks for the next block. The end byte, second from the last, is 17 while more blocks follow
  // and 03 in the last one. The limit of 100 keeps a chain without an end from holding up the
  // test.
  for (int n = 0; n < 100; ++n) {
    ASSERT_TRUE(c->send("\x06"));
    last = readBlock();
    if (last[last.size() - 2] == '\x03') break;
  }
  ASSERT_EQ(last[last.size() - 2], '\x03');
  // The last block is answered with 03, where the earlier ones got 06.
  ASSERT_TRUE(c->send("\x03"));
  EXPECT_EQ(c->readByte(300), -1) << "nothing follows the last block";
  EXPECT_EQ(c->command(0xE0, {}).kind, Answer::Ack);
}

TEST_F(SimProcessTest, BlockRefusedThreeTimesEndsWithEot) {
  start();
  auto c = client(*sim);
  ASSERT_TRUE(c->send(checked(frame(0x92, {"VERSION"}))));
  for (int attempt = 0; attempt < 3; ++attempt) {
    std::string b;
    for (int i = 0; i < 2; ++i) b += static_cast<char>(c->readByte(2000));
    // After the length byte come its value plus one data bytes, the end byte and the check byte,
    // hence + 3. The refusal is sent only when the whole block has been read.
    for (int i = 0; i < static_cast<unsigned char>(b[1]) + 3; ++i) c->readByte(2000);
    ASSERT_TRUE(c->send("\x15"));
  }
  EXPECT_EQ(c->readByte(2000), 0x04);
}

// ---- Uploads ----

TEST_F(SimProcessTest, QrTextUploadIsPrintedAndBadBlocksAreRefused) {
  start();
  auto c = client(*sim);
  const std::string text = "QR:" + std::string(297, 'q');  // 300 bytes: blocks of 256 and 44
  ASSERT_EQ(c->command(0xED, {}).kind, Answer::Ack);
  std::string bad = block(text.substr(0, 256), false);
  // One flipped bit in the check byte is enough for a refusal, which comes as 15 and a code byte,
  // here 5.
  bad.back() = static_cast<char>(bad.back() ^ 0x40);
  ASSERT_TRUE(c->send(bad));
  EXPECT_EQ(c->readByte(2000), 0x15);
  EXPECT_EQ(c->readByte(2000), 5);
  // After the refusal the upload starts again at the first block. Each of the two blocks gets its
  // own 06.
  EXPECT_EQ(c->upload(text), "\x06\x06");
  ASSERT_TRUE(sim->waitForPaper("[QR code]"));
  EXPECT_TRUE(sim->waitForPaper("QR:qqqq"));
  // An empty upload (nothing sent after the ACK) ends at the next frame.
  ASSERT_EQ(c->command(0xED, {}).kind, Answer::Ack);
  EXPECT_EQ(c->command(0xE0, {}).kind, Answer::Ack);
}

// ---- Flow control ----

TEST_F(SimProcessTest, PokeIsAnsweredWithXonWhenNothingIsPending) {
  start();
  auto c = client(*sim);
  ASSERT_TRUE(c->send("\x11"));
  EXPECT_EQ(c->readByte(2000), 0x11);
}

TEST_F(SimProcessTest, BusyDeviceAnswersPokeWithXoffThenReplies) {
  start({"--busy", "--delay", "3000"});
  auto c = client(*sim);
  ASSERT_TRUE(c->send(checked(frame(0xE0, {}))));
  EXPECT_EQ(c->readByte(300), -1) << "answered before its delay";
  // The reply is due after 3000 ms, so the poke arrives while the device is still working. 13
  // answers the poke, and the next byte is the reply itself, with no 11 between them.
  ASSERT_TRUE(c->send("\x11"));
  EXPECT_EQ(c->readByte(1000), 0x13);
  EXPECT_EQ(c->readByte(10000), 0x06);
}

TEST_F(SimProcessTest, SlowDeviceStaysSilentToPokesWhileNotBusy) {
  start({"--delay", "800"});
  auto c = client(*sim);
  ASSERT_TRUE(c->send(checked(frame(0xE0, {}))));
  // The poke goes out while the reply is still held back. The first byte read must be the reply,
  // so a 13 or 11 before it would fail the test.
  ASSERT_TRUE(c->send("\x11"));
  EXPECT_EQ(c->readByte(10000), 0x06) << "the poke must not be answered during the delay";
}

// ---- Fault options ----

TEST_F(SimProcessTest, RefuseOptionAnswersTheGivenCode) {
  // The two options refuse two commands at the same time, and E0 is read as hex without 0x. E1 has
  // no entry and is answered normally.
  start({"--refuse", "0x29:42", "--refuse", "E0:7"});
  auto c = client(*sim);
  Answer a = c->command(0x29, {"0"});
  EXPECT_EQ(a.kind, Answer::Nak);
  EXPECT_EQ(a.code, 42);
  a = c->command(0xE0, {});
  EXPECT_EQ(a.code, 7);
  EXPECT_EQ(c->command(0xE1, {}).kind, Answer::Ack);
}

TEST_F(SimProcessTest, CorruptedBlockIsRepeatedGoodAfterNak) {
  start({"--corrupt-block", "1"});
  auto c = client(*sim);
  // The client refuses the bad block and reads it again, which is why the data is complete
  // although one block was bad.
  const Answer a = c->command(0x92, {"VERSION"});
  ASSERT_EQ(a.kind, Answer::Data);
  EXPECT_EQ(a.badBlocks, 1);
  EXPECT_EQ(a.data, "kasolink-sim 1.0\r\n");
  EXPECT_EQ(c->command(0x92, {"VERSION"}).badBlocks, 0) << "only the first block is corrupted";
}

TEST_F(SimProcessTest, SilentAfterStopsAnsweringFramesAndPokes) {
  start({"--silent-after", "1"});
  auto c = client(*sim);
  EXPECT_EQ(c->command(0xE0, {}).kind, Answer::Ack);
  EXPECT_EQ(c->command(0xE0, {}, 1000).kind, Answer::Timeout);
  ASSERT_TRUE(c->send("\x11"));
  EXPECT_EQ(c->readByte(500), -1);
}

TEST_F(SimProcessTest, HangupAfterClosesTheConnection) {
  start({"--hangup-after", "2"});
  auto c = client(*sim);
  EXPECT_EQ(c->command(0xE0, {}).kind, Answer::Ack);
  EXPECT_EQ(c->command(0xE0, {}).kind, Answer::Ack);
  // The first two frames are answered and the third finds the connection closed. The program
  // itself goes on running.
  EXPECT_EQ(c->command(0xE0, {}).kind, Answer::Closed);
  auto again = client(*sim);
  EXPECT_EQ(again->command(0xE0, {}).kind, Answer::Ack) << "a new connection is served again";
}

// ---- Hostile input ----

TEST_F(SimProcessTest, SurvivesRandomBytes) {
  start();
  auto c = client(*sim);
  // A fixed seed gives the same bytes in every run, so a failure can be repeated.
  std::mt19937 random(20261215);
  std::string noise(256 * 1024, '\0');
  for (char& b : noise) b = static_cast<char>(random());
  ASSERT_TRUE(c->send(noise));
  // Answers to frames hidden in the noise may still come, and the noise may end inside a frame
  // that the device drops after a silence: ask until the device's own answer arrives.
  for (int attempt = 0; attempt < 10; ++attempt) {
    drain(*c, 600);
    const Answer a = c->command(0x92, {"VERSION"}, 2000);
    // The kind alone would not do, since a frame in the noise may draw a data answer too: the text
    // has to match as well.
    if (a.kind == Answer::Data && a.data == "kasolink-sim 1.0\r\n") return;
  }
  FAIL() << "the device does not answer after the noise";
}

TEST_F(SimProcessTest, TruncatedFrameIsDroppedAfterSilence) {
  start();
  auto c = client(*sim);
  const std::string f = checked(frame(0x29, {"0"}));
  // Two bytes short, the frame lacks its closing 04 and its check byte.
  ASSERT_TRUE(c->send(f.substr(0, f.size() - 2)));
  EXPECT_EQ(c->readByte(1200), -1) << "a partial frame gets no answer";
  // Had the partial frame been carried out, the day would be open and this command would be
  // refused with 21.
  EXPECT_EQ(c->command(0x29, {"0"}).kind, Answer::Ack) << "and leaves no trace";
}

TEST_F(SimProcessTest, MegabyteFrameIsRefusedAsTooLong) {
  start();
  auto c = client(*sim);
  ASSERT_TRUE(c->send(checked(frame(0xC2, {std::string(2 * 1024 * 1024, 'x')}))));
  const Answer a = c->readAnswer();
  EXPECT_EQ(a.kind, Answer::Nak);
  EXPECT_EQ(a.code, 4);
  EXPECT_EQ(c->command(0xE0, {}).kind, Answer::Ack);
}

TEST_F(SimProcessTest, ServesManyConnectionsOneAfterAnother) {
  start();
  for (int i = 0; i < 200; ++i) {
    auto c = client(*sim);
    ASSERT_EQ(c->command(0xE0, {}).kind, Answer::Ack) << "connection " << i;
  }
  // Connections that leave in the middle of an answer.
  auto seller = client(*sim);
  ASSERT_EQ(seller->command(0x29, {"0"}).kind, Answer::Ack);
  sellReceipt(*seller, "Tea", "1.00");
  for (int i = 0; i < 20; ++i) {
    auto c = client(*sim);
    ASSERT_TRUE(c->send(checked(frame(0x9F, {}))));
    // Only the first byte of the chain is read before the client goes away, so the device is left
    // in the middle of its answer. The seller's query afterwards shows that the one receipt is
    // still counted.
    EXPECT_EQ(c->readByte(2000), 0x3A);
  }
  EXPECT_EQ(seller->command(0x92, {"RCPNUM"}).data, "1\r\n");
}

TEST_F(SimProcessTest, ConnectionsAboveTheLimitAreClosed) {
  start();
  std::vector<std::unique_ptr<WireClient>> open;
  for (int i = 0; i < 12; ++i) open.push_back(client(*sim));
  int served = 0, closed = 0;
  for (auto& c : open) {
    const Answer a = c->command(0xE0, {}, 2000);
    // Each comparison adds 0 or 1. An answer of another kind counts in neither sum, so the two
    // checks together cover the 12 connections: 8 + 4.
    served += a.kind == Answer::Ack;
    closed += a.kind == Answer::Closed;
  }
  EXPECT_EQ(served, 8);
  EXPECT_EQ(closed, 4);
  // The clients are released here, but the program notices that in its own time, so up to 50 tries
  // are made 20 ms apart.
  open.clear();
  for (int i = 0; i < 50; ++i) {
    auto c = client(*sim);
    if (c->command(0xE0, {}, 2000).kind == Answer::Ack) return;  // freed slots are reused
    usleep(20000);
  }
  FAIL() << "no connection served after the others closed";
}

// ---- Pseudo-terminal ----

TEST_F(SimProcessTest, PseudoTerminalSpeaksCodePage852) {
  start({"--pty"});
  ASSERT_FALSE(sim->pty.empty()) << sim->firstLine;
  const int fd = open(sim->pty.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(fd, 0) << sim->pty;
  termios raw{};
  tcgetattr(fd, &raw);
  // Raw mode is set before the first frame. Otherwise the terminal could echo bytes, translate
  // line ends and act on control characters such as 04 and 11, which are part of the protocol.
  cfmakeraw(&raw);
  tcsetattr(fd, TCSANOW, &raw);
  WireClient c(fd);
  ASSERT_EQ(c.command(0x29, {"0"}).kind, Answer::Ack);
  ASSERT_EQ(c.command(0x20, kBegin).kind, Answer::Ack);
  // "Šunka" in code page 852 (S-caron is E6 there, 8A in Windows-1250).
  ASSERT_EQ(c.command(0x24, {"1", "\xE6unka", "3.00", "A", "1.000", "3.00", "kg "}).kind, Answer::Ack);
  ASSERT_EQ(c.command(0x30, {"2", "1", "3.00", "0", "0", ""}).kind, Answer::Ack);
  ASSERT_EQ(c.command(0x22, {"3", "0"}).kind, Answer::Ack);
  EXPECT_TRUE(sim->waitForPaper("Šunka")) << sim->paper();
  const Answer last = c.command(0x93, {});
  EXPECT_NE(last.data.find("\xE6unka"), std::string::npos) << "answers go back in code page 852";
  ASSERT_TRUE(c.send("\x11"));
  EXPECT_EQ(c.readByte(500), -1) << "the serial link has no in-band flow control";
  // TCP and the pseudo-terminal share one device.
  auto tcp = client(*sim);
  EXPECT_EQ(tcp->command(0x92, {"RCPNUM"}).data, "1\r\n");
}

// ---- Program: options, state file, shutdown ----

TEST(SimProgramTest, HelpAndBadOptions) {
  SimProcess help({"--help"}, false);
  EXPECT_EQ(help.firstLine, "Usage: kasolink-sim [OPTION]...");
  EXPECT_EQ(help.stop(0), 0);
  SimProcess bad({"--refuse", "x"}, false);
  // A bad command line exits with 2, while a refused address or state file in the tests below
  // exits with 1.
  EXPECT_EQ(bad.stop(0), 2);
}

TEST(SimProgramTest, RefusesNonLoopbackAddressUnlessAllowed) {
  SimProcess remote({"--tcp", "0.0.0.0:0"}, false);
  EXPECT_FALSE(remote.started());
  EXPECT_EQ(remote.stop(0), 1);
  SimProcess allowed({"--tcp", "0.0.0.0:0", "--allow-remote"}, false);
  EXPECT_TRUE(allowed.started()) << allowed.firstLine;
  EXPECT_EQ(allowed.stop(SIGINT), 0);
}

TEST(SimProgramTest, StateFileKeepsTheJournalBetweenRuns) {
  char dir[] = "/tmp/kasolink-sim-run-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string state = std::string(dir) + "/device.state";
  {
    SimProcess sim({"--state", state});
    ASSERT_TRUE(sim.started()) << sim.firstLine;
    WireClient c(sim.connect());
    ASSERT_EQ(c.command(0xB7, {"", "pin-1234"}).kind, Answer::Ack);
    ASSERT_EQ(c.command(0x29, {"0"}).kind, Answer::Ack);
    sellReceipt(c, "Soup", "4.20");
    // The program is stopped while its client is still connected, and must exit with 0 all the
    // same. The file is read only after this, when the process can no longer be writing it.
    EXPECT_EQ(sim.stop(SIGTERM), 0);
  }
  std::ifstream in(state);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("Soup"), std::string::npos);
  EXPECT_EQ(text.str().find("pin-1234"), std::string::npos) << "passwords never reach the file";
  {
    SimProcess again({"--state", state});
    ASSERT_TRUE(again.started()) << again.firstLine;
    WireClient c(again.connect());
    // A count of 1 from a fresh process can only come from the file.
    EXPECT_EQ(c.command(0x92, {"RCPNUM"}).data, "1\r\n");
    EXPECT_NE(c.command(0x93, {}).data.find("Soup"), std::string::npos);
    EXPECT_EQ(again.stop(SIGINT), 0);
  }
  // The temporary stream closes at the end of the statement, so the file has its new content
  // before the program opens it.
  std::ofstream(state) << "not a state file";
  SimProcess broken({"--state", state});
  EXPECT_FALSE(broken.started());
  EXPECT_EQ(broken.stop(0), 1);
  (void)!system((std::string("rm -rf ") + dir).c_str());
}

}  // namespace
}  // namespace simtest
