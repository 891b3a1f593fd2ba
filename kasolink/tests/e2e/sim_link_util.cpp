// The end-to-end fixture (sim_link.h).
#include "e2e/sim_link.h"

#include <signal.h>

#include <sstream>

namespace kasolink::e2e {

void SimLinkTest::start(std::vector<std::string> options) {
  sim = std::make_unique<simtest::SimProcess>(std::move(options));
  ASSERT_TRUE(sim->started()) << "kasolink-sim printed: " << sim->firstLine;
  ASSERT_EQ(openFM(sim->tcp.c_str()), 0) << sim->tcp;
}

void SimLinkTest::startSerial(std::vector<std::string> options) {
  options.push_back("--pty");
  sim = std::make_unique<simtest::SimProcess>(std::move(options));
  ASSERT_TRUE(sim->started()) << "kasolink-sim printed: " << sim->firstLine;
  ASSERT_FALSE(sim->pty.empty()) << "kasolink-sim printed: " << sim->firstLine;
  ASSERT_EQ(openFM(sim->pty.c_str()), 0) << sim->pty;
}

int SimLinkTest::reopen() {
  closeFM();
  return openFM(sim->tcp.c_str());
}

void SimLinkTest::TearDown() {
  LoggedTest::TearDown();
  if (sim) {
    EXPECT_EQ(sim->stop(SIGTERM), 0) << "the simulator stops cleanly";
  }
}

std::string amountAfter(const std::string& paper, const std::string& label) {
  std::istringstream in(paper);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(label, 0) != 0) continue;
    std::istringstream words(line.substr(label.size()));
    std::string word, amount;
    while (words >> word) {
      if (word.find('.') != std::string::npos) amount = word;  // the last number of the line
    }
    return amount;
  }
  return "";
}

std::string lastReceipt(const std::string& paper) {
  const size_t at = paper.rfind("\nRECEIPT");
  return at == std::string::npos ? "" : paper.substr(at + 1);
}

}  // namespace kasolink::e2e
