// Command line of kasolink-sim: every option and its errors.
#include "sim/options.h"

#include <gtest/gtest.h>

#include <ostream>

namespace kasolink::sim {
namespace {

// The list is taken by value, so the program name can be put in front of it, where argv[0] is
// expected. The array has no closing null pointer as the argv of main has: only the count marks
// its end.
ParseResult parse(std::vector<const char*> args, ServerOptions& options, std::string& error) {
  args.insert(args.begin(), "kasolink-sim");
  return parseOptions(static_cast<int>(args.size()), args.data(), options, error);
}

TEST(OptionsTest, DefaultsListenOnLoopbackPort64000) {
  ServerOptions o;
  std::string error;
  ASSERT_EQ(parse({}, o, error), ParseResult::Run);
  EXPECT_EQ(o.host, "127.0.0.1");
  EXPECT_EQ(o.port, "64000");
  EXPECT_FALSE(o.allowRemote);
  EXPECT_FALSE(o.pty);
}

// Values follow their option as the next argument. The brackets around an IPv6 host are dropped,
// and port 0 is accepted.
TEST(OptionsTest, ReadsEveryOption) {
  ServerOptions o;
  std::string error;
  ASSERT_EQ(parse({"--tcp",    "[::1]:0",        "--pty",   "--state",        "s.txt", "--images",
                   "pictures", "--refuse",       "0x24:42", "--refuse",       "2a:7",  "--corrupt-block",
                   "2",        "--silent-after", "0",       "--hangup-after", "3",     "--delay",
                   "250",      "--busy",         "--baud",  "115200"},
                  o, error),
            ParseResult::Run)
      << error;
  EXPECT_EQ(o.host, "::1");
  EXPECT_EQ(o.port, "0");
  EXPECT_TRUE(o.pty);
  EXPECT_EQ(o.stateFile, "s.txt");
  EXPECT_EQ(o.imagesDir, "pictures");
  // A repeated --refuse adds to the map. The command is read as hex with or without 0x, the code
  // as decimal: 2a:7 gives the key 0x2A and the value 7.
  EXPECT_EQ(o.faults.refuse, (std::map<uint8_t, uint8_t>{{0x24, 42}, {0x2A, 7}}));
  EXPECT_EQ(o.faults.corruptBlock, 2u);
  // Zero is a legal count here, while the NegativeCount case below has -1 refused.
  EXPECT_EQ(o.faults.silentAfter, 0u);
  EXPECT_EQ(o.faults.hangupAfter, 3u);
  EXPECT_EQ(o.faults.delayMs, 250);
  EXPECT_TRUE(o.faults.busy);
  EXPECT_EQ(o.ptyBaud, 115200u);
}

// The message is a part of the expected error text, found with a substring search, so a case can
// leave out the rest of the wording.
struct BadArgs {
  const char* name;
  std::vector<const char*> args;
  const char* message;
};

// Test names in ctest show the case name, not the bytes of the case.
void PrintTo(const BadArgs& c, std::ostream* os) { *os << c.name; }

class OptionErrors : public ::testing::TestWithParam<BadArgs> {};

TEST_P(OptionErrors, NameTheOptionAndValue) {
  ServerOptions o;
  std::string error;
  EXPECT_EQ(parse(GetParam().args, o, error), ParseResult::Error);
  EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

// Port 70000 is above 65535, and command 0x124 does not fit in one byte. A code of 0 is refused
// too. The case names become test names, where GoogleTest takes only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, OptionErrors,
    ::testing::Values(BadArgs{"Unknown", {"--fast"}, "unknown option --fast"},
                      BadArgs{"MissingValue", {"--delay"}, "--delay needs a value"},
                      BadArgs{"ImagesWithoutFolder", {"--images"}, "--images needs a value"},
                      BadArgs{"TcpWithoutPort", {"--tcp", "localhost"}, "expected HOST:PORT"},
                      BadArgs{"PortTooLarge", {"--tcp", "127.0.0.1:70000"}, "bad port 70000"},
                      BadArgs{"RefuseWithoutCode", {"--refuse", "0x24"}, "expected CMD:CODE"},
                      BadArgs{"RefuseCodeZero", {"--refuse", "0x24:0"}, "expected CMD:CODE"},
                      BadArgs{"RefuseCommandTooLarge", {"--refuse", "0x124:5"}, "expected CMD:CODE"},
                      BadArgs{"NegativeCount", {"--silent-after", "-1"}, "not a number in range: -1"},
                      BadArgs{"DelayTooLong", {"--delay", "9999999"}, "not a number in range"},
                      BadArgs{"BaudTooLow", {"--baud", "10"}, "--baud: expected 50 to 4000000, got 10"},
                      BadArgs{"BaudTooHigh", {"--baud", "5000000"}, "not a number in range"}),
    [](const auto& info) { return std::string(info.param.name); });

// A valid option before --help does not turn the result into Run.
TEST(OptionsTest, HelpWins) {
  ServerOptions o;
  std::string error;
  EXPECT_EQ(parse({"--busy", "--help"}, o, error), ParseResult::Help);
}

}  // namespace
}  // namespace kasolink::sim
