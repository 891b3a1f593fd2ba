// The example host program kasolink-example-receipt, run as a user would against the real
// simulator: its output, its exit status, and its messages when a call fails.
#include <sys/wait.h>

#include <csignal>
#include <cstdio>

#include "e2e/sim_link.h"

namespace kasolink::e2e {
namespace {

struct ExampleRun {
  int status = -1;     // exit status, -1 when it did not exit normally
  std::string output;  // standard output and standard error
};

// Runs the example with `arguments` (test-made words, no shell characters).
ExampleRun runExample(const std::string& arguments, const char* program = KASOLINK_EXAMPLE_BIN) {
  ExampleRun run;
  const std::string command = std::string(program) + " " + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.output.append(buffer, n);
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

class ExampleTest : public SimLinkTest {
 protected:
  // The simulator alone: the example opens its own link.
  void startSim(std::vector<std::string> options = {}) {
    sim = std::make_unique<simtest::SimProcess>(std::move(options));
    ASSERT_TRUE(sim->started()) << sim->firstLine;
  }
};

TEST_F(ExampleTest, SellsAndReadsBackTheReceipt) {
  startSim();
  const ExampleRun run =
      runExample("--log " + temp.file("log.txt") + " --raw-log " + temp.file("raw.txt") + " " + sim->tcp);
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("--- last receipt"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("--- journal"), std::string::npos);
  EXPECT_NE(run.output.find("Chléb žitný"), std::string::npos) << "read back and shown in UTF-8";
  EXPECT_EQ(amountAfter(lastReceipt(run.output), "TOTAL EUR"), "6.07");
  EXPECT_EQ(amountAfter(lastReceipt(run.output), "CHANGE"), "2.93");
  ASSERT_TRUE(sim->waitForPaper("Receipt ID"));
  EXPECT_EQ(amountAfter(sim->paper(), "TOTAL EUR"), "6.07");
  const std::string log = testkit::readFile(temp.file("log.txt"));
  EXPECT_EQ(log.rfind("openFM port name " + sim->tcp + "\n", 0), 0u) << log;
  EXPECT_NE(log.find("getJournal device 1, result "), std::string::npos);
  EXPECT_EQ(testkit::readFile(temp.file("raw.txt")).rfind("C: 1c 01 29 ", 0), 0u);
}

// The second example: its logo printed after loading (the word in the frame readable on the
// paper), its QR code and the display text.
TEST_F(ExampleTest, LogoExamplePrintsTheLogoAndAQrCode) {
  startSim();
  const std::string bitmap = temp.file("logo.bmp");
  const ExampleRun run =
      runExample("--log " + temp.file("log.txt") + " --bitmap " + bitmap + " " + sim->tcp, KASOLINK_EXAMPLE_LOGO_BIN);
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("Path: " + bitmap + "\nOK\n"), std::string::npos) << run.output;
  EXPECT_EQ(testkit::readFile(bitmap).rfind("BM", 0), 0u) << "the bitmap is kept where it was asked for";
  ASSERT_TRUE(sim->waitForPaper("[display 0] Dakujeme za nakup")) << sim->paper();
  const std::string paper = sim->paper();
  EXPECT_NE(paper.find("[logo NV 1]"), std::string::npos);
  EXPECT_NE(paper.find("#  #   #  ###   ####  ###  #      ###  #   # #   #  #"), std::string::npos) << paper;
  EXPECT_NE(paper.find("[QR code]"), std::string::npos);
  EXPECT_NE(paper.find("https://kasolink.example/receipt/0001-00"), std::string::npos);
}

TEST_F(ExampleTest, RefusedCloseIsReportedAndTheReceiptCancelled) {
  startSim({"--refuse", "0x22:77"});
  const ExampleRun run = runExample("--log " + temp.file("log.txt") + " " + sim->tcp);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("kasolink-example-receipt: paragonEnd failed with code 77"), std::string::npos)
      << run.output;
  EXPECT_TRUE(sim->waitForPaper("CANCELLED RECEIPT")) << sim->paper();
}

TEST_F(ExampleTest, UnreachableDeviceAndUsageErrors) {
  startSim();
  const std::string address = sim->tcp;
  ASSERT_EQ(sim->stop(SIGTERM), 0);
  sim.reset();
  const struct {
    std::string arguments;
    int status;
    const char* message;
  } cases[] = {
      {"--log " + temp.file("log.txt") + " " + address, 1, "openFM failed with code -1"},
      {"", 2, "no PORT given"},
      {"--bogus 127.0.0.1", 2, "unexpected argument '--bogus'"},
      {"127.0.0.1 127.0.0.2", 2, "unexpected argument '127.0.0.2'"},
      {"--help", 0, "Usage: kasolink-example-receipt"},
  };
  for (const auto& c : cases) {
    const ExampleRun run = runExample(c.arguments);
    EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << c.arguments << "\n" << run.output;
  }
}

}  // namespace
}  // namespace kasolink::e2e
