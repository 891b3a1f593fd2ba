// Answers handed on block by block (AnswerSink): the caps of the in-memory and the streamed forms,
// an exchange attempt that starts over after a time-out part way through an answer, the text
// conversion applied block by block, and the two file forms (a file written as the answer arrives,
// a spool that moves to an unnamed temporary file past 1 MiB).
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>

#include "api/answer_files.h"
#include "kasolink.h"
#include "link/link_driver.h"
#include "link/torvo06fm_exception.h"
#include "protocol/answer_sink.h"
#include "protocol/data_block.h"
#include "protocol/device_channel.h"
#include "protocol/frame_format.h"
#include "protocol/link_exchange.h"
#include "testkit/link_fixture.h"

namespace kasolink {
namespace {

using link::Torvo06FMException;
using protocol::AnswerSink;
using protocol::StringSink;

int codeOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const Torvo06FMException& e) {
    return e.code;
  }
  return KASOLINK_OK;
}

// A TCP-style link in memory: reads come from a script that may hold waits that expire; what the
// library sends is recorded.
class ScriptedLink : public link::LinkDriver {
 public:
  ScriptedLink() : LinkDriver("scripted", link::silentTrace()) { isOpen = true; }
  void open() override {}
  void close() override {}
  size_t write(const std::string& bytes) override {
    sent += bytes;
    return bytes.size();
  }
  uint8_t readByte(bool, uint32_t) override {
    if (replies.empty() || replies.front().empty()) {
      if (!replies.empty()) replies.pop_front();
      throw Torvo06FMException(KASOLINK_ERR_TIMEOUT);
    }
    const uint8_t b = static_cast<uint8_t>(replies.front()[at]);
    if (++at == replies.front().size()) {
      replies.pop_front();
      at = 0;
    }
    return b;
  }
  void sendByte(uint8_t byte) override { sent.push_back(static_cast<char>(byte)); }
  void discardInput() override {}
  link::LinkKind kind() const override { return link::LinkKind::Tcp; }

  void reply(std::string bytes) {
    if (!bytes.empty()) replies.push_back(std::move(bytes));
  }
  void silence(int times) { replies.insert(replies.end(), times, std::string()); }

  // Pieces of the device's bytes; an empty piece stands for a wait that expires.
  std::deque<std::string> replies;
  size_t at = 0;
  std::string sent;
};

const std::string kFrame("\x1C\x01\x9F\x04", 4);

TEST(AnswerSinkTest, RefusesABlockPastItsCapAndCountsWhatItTook) {
  StringSink sink(10);
  sink.take("12345");
  sink.take("67890");
  EXPECT_EQ(sink.size(), 10u);
  EXPECT_EQ(codeOf([&] { sink.take("x"); }), KASOLINK_ERR_PROTOCOL);
  EXPECT_EQ(sink.answer, "1234567890") << "the refused block is not kept";
  sink.restart();
  EXPECT_EQ(sink.size(), 0u);
  EXPECT_EQ(sink.answer, "");
}

TEST(AnswerSinkTest, JoiningSinkJoinsPiecesInOrder) {
  protocol::JoiningSink sink;
  std::string expected;
  // Blocks of odd sizes, so that pieces end in the middle of a block.
  for (size_t i = 0; expected.size() < 3 * protocol::JoiningSink::kPieceBytes + 100; ++i) {
    std::string block(1 + i % 256, static_cast<char>(i));
    sink.take(block);
    expected += block;
  }
  EXPECT_EQ(sink.size(), expected.size());
  EXPECT_TRUE(sink.join() == expected);
  EXPECT_EQ(sink.join(), "") << "join empties the sink";
  sink.take("old");
  sink.restart();
  sink.take(std::string("new\0", 4));
  EXPECT_EQ(sink.join(), std::string("new\0", 4));
  protocol::JoiningSink capped(4);
  capped.take("abcd");
  EXPECT_EQ(codeOf([&] { capped.take("e"); }), KASOLINK_ERR_PROTOCOL);
}

TEST(AnswerSinkTest, CapsOfTheTwoKinds) {
  EXPECT_EQ(protocol::kMaxAnswerBytes, 16u << 20);
  EXPECT_EQ(protocol::kMaxStreamedAnswerBytes, uint64_t{4} << 30);
  EXPECT_EQ(StringSink().limit, protocol::kMaxAnswerBytes);
  EXPECT_EQ(protocol::JoiningSink().limit, protocol::kMaxAnswerBytes);
  EXPECT_EQ(api::AnswerFile().limit, protocol::kMaxStreamedAnswerBytes);
}

// The device answers one block, then falls silent long enough for the link to give up the
// attempt; the second attempt sends the frame again and gets the whole answer. The sink holds it
// once: what the first attempt delivered is void.
TEST(StreamedQueryTest, AnAttemptStartingOverVoidsWhatTheSinkTook) {
  for (auto reader : {protocol::BlockReader::Lenient, protocol::BlockReader::Strict}) {
    ScriptedLink link;
    link.reply(":");
    link.reply(testkit::block("first", false).substr(1));
    link.silence(3);  // the next block never comes: three waits expire
    link.reply(testkit::block("first", false));
    link.reply(":");
    link.reply(testkit::block("second", true).substr(1));
    StringSink sink;
    protocol::LinkExchange(link).query(kFrame, reader, sink);
    EXPECT_EQ(sink.answer, "firstsecond");
    EXPECT_EQ(link.sent.find(kFrame), 0u);
    EXPECT_NE(link.sent.find(kFrame, 1), std::string::npos) << "the frame was sent again";
  }
}

TEST(StreamedQueryTest, StringAndSinkFormsDeliverTheSameAnswer) {
  std::string answer;
  for (int i = 0; i < 1000; ++i) answer.push_back(static_cast<char>(i * 7));
  const std::string chain = [&] {
    std::string bytes;
    for (size_t at = 0; at < answer.size(); at += 256) {
      bytes += testkit::block(answer.substr(at, 256), at + 256 >= answer.size());
    }
    return bytes;
  }();
  ScriptedLink joined, streamed;
  joined.reply(chain);
  streamed.reply(chain);
  StringSink sink;
  protocol::LinkExchange(streamed).query(kFrame, protocol::BlockReader::Strict, sink);
  EXPECT_EQ(protocol::LinkExchange(joined).queryStrict(kFrame), answer);
  EXPECT_EQ(sink.answer, answer);
  EXPECT_EQ(joined.sent, streamed.sent) << "the same replies to the device";
}

// On a serial link answers come back converted; block by block gives the same bytes as the whole.
TEST(StreamedQueryTest, ConversionBlockByBlockEqualsConversionOfTheWhole) {
  std::string answer;
  for (int i = 0; i < 700; ++i) answer.push_back(static_cast<char>(i));
  std::string chain;
  for (size_t at = 0; at < answer.size(); at += 256) {
    chain += testkit::block(answer.substr(at, 256), at + 256 >= answer.size());
  }
  ScriptedLink whole, blocks, strict;
  whole.reply(chain);
  blocks.reply(chain);
  strict.reply(chain);
  protocol::DeviceChannel channelWhole(whole), channelBlocks(blocks), channelStrict(strict);
  for (auto* c : {&channelWhole, &channelBlocks, &channelStrict}) c->converter.enabled = true;
  const std::string expected = channelWhole.exchange(kFrame);
  EXPECT_NE(expected, answer) << "the answer holds bytes that are converted";
  StringSink lenient, strictSink;
  channelBlocks.exchange(kFrame, lenient);
  channelStrict.exchangeToStream(kFrame, strictSink);
  EXPECT_EQ(lenient.answer, expected);
  EXPECT_EQ(strictSink.answer, expected);
}

// A chain one block longer than the in-memory cap.
std::string chainPastTheCap() {
  const size_t blocks = protocol::kMaxAnswerBytes / 256 + 1;
  const std::string more = testkit::block(std::string(256, 'j'), false);
  std::string chain;
  chain.reserve(more.size() * blocks);
  for (size_t i = 1; i < blocks; ++i) chain += more;
  return chain + testkit::block(std::string(256, 'j'), true);
}

// The in-memory form refuses the chain with the protocol code; a file takes it whole, through
// the channel as the file exports use it.
TEST(StreamedQueryTest, AFileTakesWhatTheInMemoryCapRefuses) {
  const std::string chain = chainPastTheCap();
  ScriptedLink joined, streamed;
  joined.reply(chain);
  streamed.reply(chain);
  protocol::DeviceChannel channel(streamed);
  channel.converter.enabled = false;
  EXPECT_EQ(codeOf([&] { protocol::LinkExchange(joined).queryStrict(kFrame); }), KASOLINK_ERR_PROTOCOL);
  testkit::TempDir temp;
  api::AnswerFile file;
  ASSERT_TRUE(file.open(temp.file("journal.bin")));
  channel.exchangeToStream(kFrame, file);
  ASSERT_TRUE(file.close());
  const std::string written = testkit::readFile(temp.file("journal.bin"));
  EXPECT_EQ(written.size(), protocol::kMaxAnswerBytes + 256);
  EXPECT_EQ(written.find_first_not_of('j'), std::string::npos);
}

class AnswerFileTest : public ::testing::Test {
 protected:
  testkit::TempDir temp;
};

TEST_F(AnswerFileTest, WritesBlocksAndStartsOverEmpty) {
  const std::string path = temp.file("out.bin");
  api::AnswerFile file;
  ASSERT_TRUE(file.open(path));
  file.take(std::string("stale\0", 6));
  file.restart();
  file.take(std::string("new\0data", 8));
  ASSERT_TRUE(file.close());
  EXPECT_EQ(testkit::readFile(path), std::string("new\0data", 8));
}

TEST_F(AnswerFileTest, CannotCreateInAMissingFolder) {
  api::AnswerFile file;
  EXPECT_FALSE(file.open(temp.file("missing/out.bin")));
}

TEST_F(AnswerFileTest, SpoolKeepsSmallAnswersInMemoryAndLargeOnesOnDisk) {
  for (size_t size : {size_t{0}, size_t{100}, api::AnswerSpool::kSpoolMemoryBytes - 1,
                      api::AnswerSpool::kSpoolMemoryBytes, 3 * api::AnswerSpool::kSpoolMemoryBytes + 77}) {
    std::string answer(size, '\0');
    for (size_t i = 0; i < size; ++i) answer[i] = static_cast<char>(i * 13 + i / 256);
    const std::string path = temp.file("spool.bin");
    api::AnswerSpool spool(path);
    for (size_t at = 0; at < size; at += 256) spool.take(std::string_view(answer).substr(at, 256));
    ASSERT_TRUE(spool.save()) << size;
    EXPECT_TRUE(testkit::readFile(path) == answer) << size;
  }
}

TEST_F(AnswerFileTest, SpoolStartingOverAfterItSpilledKeepsOnlyTheNewAnswer) {
  const std::string path = temp.file("spool.bin");
  api::AnswerSpool spool(path);
  const std::string big(2 * api::AnswerSpool::kSpoolMemoryBytes, 'a');
  spool.take(big);
  spool.restart();
  spool.take("short");
  ASSERT_TRUE(spool.save());
  EXPECT_EQ(testkit::readFile(path), "short");
}

TEST_F(AnswerFileTest, SpoolWhoseTargetCannotBeCreatedFailsOnSave) {
  api::AnswerSpool spool(temp.file("missing/out.bin"));
  spool.take(std::string(2 * api::AnswerSpool::kSpoolMemoryBytes, 'b'));  // spills to the temporary folder
  EXPECT_FALSE(spool.save());
}

}  // namespace
}  // namespace kasolink
