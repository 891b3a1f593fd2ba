// Many host threads issuing commands at once: frames never interleave on the wire, every check
// byte is right, and call-log lines never mix.
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "kasolink.h"
#include "testkit/link_fixture.h"

namespace {

using namespace kasolink::testkit;

// Runs eight threads of library calls against the fixture's device and then compares what arrived
// with frames built by hand. The device number and the loop index make each of the 320 frames
// unique, so a mixed, lost or doubled one shows up in the comparison. The results are read only
// after all threads have been joined, and the call log is checked last, line by line.
class ConcurrencyTest : public LinkFixture {};

TEST_F(ConcurrencyTest, EightThreadsNeverInterleaveFrames) {
  constexpr int kThreads = 8;
  constexpr int kPerThread = 40;
  std::vector<std::thread> threads;
  // Each thread writes only its own element, so the counters need no lock. The assertions wait
  // until after the join.
  std::vector<int> failures(kThreads, 0);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &failures] {
      for (int i = 0; i < kPerThread; ++i) {
        // Each thread uses its own device number, so every frame says who sent it.
        const int rc =
            (i % 2 == 0) ? destroyParagon(t, i, "concurrent description text") : paragonBegin(t, i, 1, 2, 3, 4, 5);
        if (rc != 0) ++failures[t];
      }
    });
  }
  for (std::thread& t : threads) t.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(failures[t], 0) << "thread " << t;

  std::set<std::string> expected;
  for (int t = 0; t < kThreads; ++t) {
    for (int i = 0; i < kPerThread; ++i) {
      const std::vector<std::string> fields =
          (i % 2 == 0) ? std::vector<std::string>{std::to_string(i), "concurrent description text"}
                       : std::vector<std::string>{std::to_string(i), "1", "2", "3", "4", "5"};
      // Builds the bytes by hand: for t = 2 and i = 1 they are 1C 02 20, then the fields "1", "1",
      // "2", "3", "4", "5", each ended by a zero byte, then 04 and the check that withCheck adds.
      std::string frame = {'\x1C', static_cast<char>(t), (i % 2 == 0) ? '\x2B' : '\x20'};
      for (const std::string& f : fields) frame += f + '\0';
      expected.insert(withCheck(frame + '\x04'));
    }
  }
  const auto units = device.units();
  ASSERT_EQ(units.size(), size_t{kThreads * kPerThread});
  std::set<std::string> seen;
  for (const Unit& u : units) {
    EXPECT_EQ(u.kind, Unit::Kind::Frame);
    EXPECT_TRUE(u.checkOk) << toHex(u.bytes);
    EXPECT_TRUE(expected.count(u.bytes)) << "unexpected frame " << toHex(u.bytes);
    seen.insert(u.bytes);
  }
  // With 320 units, all of them expected, 320 distinct ones leave no room for a duplicate or a
  // missing frame.
  EXPECT_EQ(seen.size(), expected.size()) << "every frame arrives exactly once";
  EXPECT_EQ(device.badChecks(), 0);

  const auto lines = callLogLines();
  ASSERT_EQ(lines.size(), size_t{1 + kThreads * kPerThread});
  for (size_t i = 1; i < lines.size(); ++i) {
    const bool whole =
        (lines[i].rfind("destroyParagondevice ", 0) == 0 &&
         lines[i].find(", description concurrent description text") != std::string::npos) ||
        (lines[i].rfind("paragonBegin Device ", 0) == 0 && lines[i].find(", graphics header 5") != std::string::npos);
    EXPECT_TRUE(whole) << lines[i];
  }
}

}  // namespace
