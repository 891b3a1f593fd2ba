// The --state file: a round trip keeps the journal and the settings, malformed files are refused
// with the line named, passwords never reach the file, and writing replaces the file atomically.
#include "sim/state_file.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <stdlib.h>
#include <unistd.h>
#include <ostream>

#include <fstream>
#include <sstream>

#include "sim/device.h"

namespace kasolink::sim {
namespace {

// Saved simulator state is exercised at three levels: a DeviceState turned into text and parsed
// back, broken text handed to the parser, and real files in a temporary directory. The round trip
// starts from this hand-filled state, whose values include blanks, percent signs, line breaks, a
// high byte and NUL bytes. The last test runs a Device on a state file and then lets a second
// Device load what the first one left behind.
DeviceState sampleState() {
  DeviceState s;
  s.password = "top-secret";
  s.counters.lastDocument = 2;
  s.counters.lastReceipt = 1;
  s.counters.dayOpen = true;
  s.counters.drawer[1] = 1250;
  s.settings.headers[3] = "Line with blanks %and% \x9E";
  s.settings.vat[5] = VatRate{true, 7, "6.5421"};
  s.settings.paymentTypes[7] = PaymentType{"Meal ticket", 5, true};
  Document d;
  d.number = 2;
  d.type = 'P';
  d.time = 1767261600;
  d.receiptNumber = 1;
  d.day = 1;
  d.serial = "0001-0001";
  d.total = 1250;
  d.paper = "RECEIPT\nTOTAL 12.50\n";
  // The length is passed because the text holds a NUL byte: 4 letters, the NUL, '2' and the line
  // break make 7. The literal is split so that the '2' is not read as part of the octal escape
  // before it.
  d.records = std::string(
      "HEAD\0"
      "2\n",
      7);
  s.journal.push_back(d);
  s.closures.push_back(Closure{1, 1767261700, 1250, {1250, 0, 0, 0, 0, 0, 0, 0}, 1, 1, 2});
  s.unsentPackets.push_back(Packet{1, 2});
  // Split after the fourth byte because a hex escape takes every hex digit that follows, so
  // "\x00a" would be one escape. 4 bytes plus 8 letters give the length 12.
  s.images["NV"][1] = std::string(
      "\x01\x00\x01\x00"
      "abcdefgh",
      12);
  return s;
}

TEST(StateFileTest, RoundTripKeepsJournalAndSettingsButNoPassword) {
  const DeviceState original = sampleState();
  const std::string text = serializeState(original);
  EXPECT_EQ(text.find("top-secret"), std::string::npos);
  DeviceState loaded;
  std::string error;
  ASSERT_TRUE(parseState(text, loaded, error)) << error;
  EXPECT_TRUE(loaded.password.empty());
  EXPECT_EQ(loaded.counters.lastDocument, 2u);
  EXPECT_TRUE(loaded.counters.dayOpen);
  EXPECT_EQ(loaded.counters.drawer[1], 1250);
  EXPECT_EQ(loaded.settings.headers, original.settings.headers);
  EXPECT_EQ(loaded.settings.vat[5].reverseConstant, "6.5421");
  EXPECT_EQ(loaded.settings.paymentTypes.at(7).name, "Meal ticket");
  // Fatal on purpose of the next lines: indexing an empty journal would be undefined.
  ASSERT_EQ(loaded.journal.size(), 1u);
  EXPECT_EQ(loaded.journal[0].paper, original.journal[0].paper);
  EXPECT_EQ(loaded.journal[0].records, original.journal[0].records);
  EXPECT_EQ(loaded.journal[0].serial, "0001-0001");
  ASSERT_EQ(loaded.closures.size(), 1u);
  EXPECT_EQ(loaded.closures[0].vatTotals[0], 1250);
  EXPECT_EQ(loaded.unsentPackets.size(), 1u);
  // operator[] on the loaded map creates an empty entry when the image is absent, so a lost image
  // shows up as a failed comparison and not as a crash.
  EXPECT_EQ(loaded.images["NV"][1], original.images.at("NV").at(1));
  // Serializing the loaded state again must give identical text, which also covers saved values
  // that have no check of their own above.
  EXPECT_EQ(serializeState(loaded), text);
}

// One malformed text; `message` needs to be only a part of the reported error. `name` becomes the
// test name, so it must be unique and made of letters, digits or underscores.
struct BadFile {
  const char* name;
  std::string text;
  const char* message;
};

// Test names in ctest show the case name, not the bytes of the case.
void PrintTo(const BadFile& c, std::ostream* os) { *os << c.name; }

class StateFileRejects : public ::testing::TestWithParam<BadFile> {};

TEST_P(StateFileRejects, NamesTheProblem) {
  DeviceState loaded;
  std::string error;
  EXPECT_FALSE(parseState(GetParam().text, loaded, error));
  EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

const std::string kHead = "kasolink-sim-state 1\n";

INSTANTIATE_TEST_SUITE_P(
    Malformed, StateFileRejects,
    ::testing::Values(BadFile{"Empty", "", "not a kasolink-sim state file"},
                      BadFile{"OtherVersion", "kasolink-sim-state 2\n", "not a kasolink-sim state file"},
                      BadFile{"TokenWithoutMarker", kHead + "=counter lastDocument 1\n", "line 2: bad token"},
                      BadFile{"CutEscape", kHead + "=text =dkp =ab%4\n", "line 2: bad token"},
                      BadFile{"BadHexEscape", kHead + "=text =dkp =%G1\n", "line 2: bad token"},
                      BadFile{"NumberWithLetters", kHead + "=counter =lastDocument =12x\n", "line 2"},
                      BadFile{"UnknownCounter", kHead + "=counter =bogus =1\n", "unknown counter"},
                      BadFile{"VatLetterOutOfRange", kHead + "=vat =9 =1 =20 =\n", "line 2"},
                      BadFile{"DocWithTooFewFields", kHead + "=doc =1 =P =0\n", "line 2"},
                      BadFile{"ColumnsOutOfRange", kHead + "=setting =columns =2\n", "bad column count"},
                      BadFile{"UnknownRecord", kHead + "\n=bogus\n", "line 3"}),
    [](const auto& info) { return std::string(info.param.name); });

class StateFileOnDisk : public ::testing::Test {
 protected:
  // mkdtemp writes the generated name into its argument, hence a local array and not a string
  // literal. Each test gets a directory of its own, which lets entries() expect exact counts.
  void SetUp() override {
    char pattern[] = "/tmp/kasolink-sim-state-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override { (void)!system(("rm -rf '" + dir + "'").c_str()); }
  // Counts the names that do not begin with a dot, which leaves out "." and "..".
  size_t entries() const {
    size_t n = 0;
    DIR* d = opendir(dir.c_str());
    while (dirent* e = readdir(d)) n += e->d_name[0] != '.';
    closedir(d);
    return n;
  }
  std::string dir;
};

TEST_F(StateFileOnDisk, ReplacesTheFileAndLeavesNoTemporary) {
  const std::string path = dir + "/state";
  std::string error;
  ASSERT_TRUE(writeFileAtomically(path, "old", error)) << error;
  // The second write meets an existing file, so this is the replacing case; the count below shows
  // that one file is left in the directory.
  ASSERT_TRUE(writeFileAtomically(path, "new content", error)) << error;
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "new content");
  EXPECT_EQ(entries(), 1u);
}

TEST_F(StateFileOnDisk, FailureNamesTheFileAndKeepsNothingHalfWritten) {
  std::string error;
  // The parent directory does not exist, so the write fails at its temporary file, and the error
  // has to say so.
  EXPECT_FALSE(writeFileAtomically(dir + "/missing/state", "x", error));
  EXPECT_NE(error.find("temporary"), std::string::npos) << error;
  EXPECT_EQ(entries(), 0u);
}

// The file does not exist at the first load, which must still succeed. The inner scope destroys
// the first Device before the second one loads the same path.
TEST_F(StateFileOnDisk, DeviceJournalSurvivesARestart) {
  const std::string path = dir + "/device.state";
  std::string error;
  {
    Device device;
    ASSERT_TRUE(device.loadStateFile(path, error)) << error;
    Frame f;
    for (const std::pair<uint8_t, std::vector<std::string>>& step :
         std::vector<std::pair<uint8_t, std::vector<std::string>>>{
             {0x29, {"0"}},
             {0x20, {"1", "0", "0", "0", "0", "0"}},
             {0x24, {"1", "Tea", "1.20", "A", "1.000", "1.20", "ks "}},
             {0x30, {"1", "1", "1.20", "0", "0", ""}},
             {0x22, {"1", "0"}}}) {
      f.command = step.first;
      f.fields = step.second;
      // Stops the test at the first refused command, since the later steps build on the earlier
      // ones.
      ASSERT_EQ(device.handle(f).kind, Reply::Kind::Ack);
    }
  }
  Device restarted;
  ASSERT_TRUE(restarted.loadStateFile(path, error)) << error;
  // A failed ASSERT returns from this lambda only: it protects journal[0], while the test body
  // carries on after inspect().
  restarted.inspect([](DeviceState& s) {
    ASSERT_EQ(s.journal.size(), 1u);
    EXPECT_NE(s.journal[0].paper.find("Tea"), std::string::npos);
    EXPECT_EQ(s.counters.lastReceipt, 1u);
  });
  // The unnamed stream is closed at the end of this statement, so the text is in the file before
  // the next Device loads it.
  std::ofstream(path) << "garbage";
  Device broken;
  EXPECT_FALSE(broken.loadStateFile(path, error));
  EXPECT_NE(error.find(path), std::string::npos) << error;
}

}  // namespace
}  // namespace kasolink::sim
