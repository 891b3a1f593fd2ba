// A journal answer longer than the 16 MiB the library holds in memory, from the scripted device:
// the file forms write it block by block and succeed, the in-memory form of the same answer is
// refused with the protocol code. About 65,000 block exchanges per read: several seconds each.
#include <gtest/gtest.h>

#include <string>

#include "kasolink.h"
#include "testkit/link_fixture.h"

namespace {

using namespace kasolink::testkit;

// A journal of more than 16 MiB: the file forms write it block by block and succeed; the
// in-memory form of the same answer is refused with the protocol code.
class LargeJournalTest : public LinkFixture {
 protected:
  static std::string largeAnswer() {
    std::string answer((16u << 20) + 1000, '\0');
    for (size_t i = 0; i < answer.size(); ++i) answer[i] = static_cast<char>('a' + (i * 7 + i / 4096) % 26);
    return answer;
  }
};

TEST_F(LargeJournalTest, FileFormsTakeWhatTheInMemoryFormRefuses) {
  const std::string answer = largeAnswer();
  const std::string after = temp.file("after.bin"), before = temp.file("before.bin");
  device.script(answerChain(answer));
  EXPECT_EQ(getJournal_str_tofile(1, after.c_str()), 0);
  EXPECT_TRUE(readFile(after) == answer) << "file opened after the answer";
  device.clear();
  device.script(answerChain(answer));
  EXPECT_EQ(saveJournalToFile(1, 'Z', 1, before.c_str()), 0);
  EXPECT_TRUE(readFile(before) == answer) << "file opened before the command";
  device.clear();
  ResultObject* r = createResultObject();
  device.script(answerChain(answer));
  EXPECT_EQ(getJournal_ResultObject(1, r), KASOLINK_ERR_PROTOCOL);
  EXPECT_EQ(getResultObjectLength(r), 0);
  destroyResultObject(r);
}

}  // namespace
