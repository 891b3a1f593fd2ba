// Maintenance and backups through the public C interface: the commands that are only acknowledged
// (frames and call-log lines byte for byte, refusals, no link), and the backup and RAMMP reads in
// their output forms (raw copy; file opened before the command), which share the behaviour of the
// reading exports (reading_forms_test.cpp).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/reading_rig.h"
#include "commands/sales_cases.h"
#include "commands/sales_rig.h"
#include "kasolink.h"

namespace kasolink::commands {
namespace {

using testkit::answerChain;

std::vector<SalesCase> maintenanceCases() {
  return {
      {"RestoreBCKP", [] { return restoreBCKP(1, "Servis-1"); }, frame(0x78, {"Servis-1"}),
       "restoreBCKPdevice 1password *****"},
      {"SwReset", [] { return swReset(1, "Servis-1"); }, frame(0x77, {"Servis-1"}), "swResetdevice 1password *****"},
      // The test number is logged under the label "device ".
      {"TestTorvoFM", [] { return testTorvoFM(1, "Servis-1", 3); }, frame(0x7A, {"Servis-1", "3"}),
       "testTorvoFMdevice 1password *****device 3"},
      {"FreeIDPrinted", [] { return freeID(1, true, "42"); }, frame(0x38, {"1", "42"}),
       "freeIDdevice 1print 1freeID 42"},
      {"FreeIDNotPrinted", [] { return freeID(1, false, ""); }, frame(0x38, {"0", ""}), "freeIDdevice 1print 0freeID "},
      {"VerifyCRCELJ", [] { return verifyCRCELJ(1, 17); }, frame(0xF5, {"17"}), "verifyCRCELJdevice 1closureNumber 17"},
      {"CloseELJcard", [] { return closeELJcard(1); }, hex("1C 01 F7 04"), "closeELJcarddevice 1"},
      // The inspection text is sent but not logged.
      {"InspectionE1", [] { return inspectionE1(1, "Kontrola", -2); }, frame(0xF9, {"Kontrola", "-2"}),
       "inspectionE1device 1deltaSI -2"},
      {"ClearErrorStates", [] { return clearErrorStates(1); }, hex("1C 01 E2 04"), "resetStates"},
      {"ClearErrorStatesDevice2", [] { return clearErrorStates(2); }, hex("1C 02 E2 04"), "resetStates"},
      // Passwords go out unchanged, never converted.
      {"PasswordIsRaw", [] { return swReset(1, "\x8A\xE8"); }, frame(0x77, {"\x8A\xE8"}),
       "swResetdevice 1password *****"},
  };
}

class MaintenanceTest : public SalesExportTest {};

TEST_P(MaintenanceTest, SendsFrameAndLogsLine) { expectRow(GetParam()); }
TEST_P(MaintenanceTest, ReturnsTheDeviceRefusalCode) { expectRefusal(GetParam()); }
TEST_P(MaintenanceTest, WithoutLinkLogsAndReturnsNotReady) { expectNotReady(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Maintenance, MaintenanceTest, ::testing::ValuesIn(maintenanceCases()), caseName);

std::vector<ReadingCase> backupCases() {
  return {
      {"GetBCKP", Form::Raw, [](Output& o) { return getBCKP(1, "Servis-1", 0, o.data(), o.size()); },
       frame(0x79, {"Servis-1", "0"}), "getBCKP device 1password *****page 0"},
      {"GetBCKPPage7", Form::Raw, [](Output& o) { return getBCKP(3, "", 7, o.data(), o.size()); },
       frame(0x79, {"", "7"}, 3), "getBCKP device 3password *****page 7"},
      // The file name is not logged.
      {"SaveBCKP", Form::FileBefore, [](Output& o) { return saveBCKP(1, "Servis-1", 2, o.path.c_str()); },
       frame(0x79, {"Servis-1", "2"}), "saveBCKPdevice 1password *****page 2"},
      {"GetRAMMP", Form::Raw, [](Output& o) { return getRAMMP(1, "Servis-1", o.data(), o.size()); },
       frame(0x7B, {"Servis-1"}), "getRAMMP device 1password *****"},
      {"SaveRAMMP", Form::FileBefore, [](Output& o) { return saveRAMMP(1, "Servis-1", o.path.c_str()); },
       frame(0x7B, {"Servis-1"}), "saveRAMMPdevice 1password *****"},
  };
}

INSTANTIATE_TEST_SUITE_P(Maintenance, ReadingExportTest, ::testing::ValuesIn(backupCases()), readingCaseName);
INSTANTIATE_TEST_SUITE_P(Maintenance, ReadingBufferTest, ::testing::ValuesIn(rowsWhere(backupCases(), isBufferForm)),
                         readingCaseName);
INSTANTIATE_TEST_SUITE_P(Maintenance, ReadingFileTest, ::testing::ValuesIn(rowsWhere(backupCases(), isFileForm)),
                         readingCaseName);

// A backup read page by page: one frame per call, nothing kept between the calls.
class BackupPagesTest : public testkit::LinkFixture {};

TEST_F(BackupPagesTest, EachPageIsItsOwnFrame) {
  std::string page0(1024, '0'), page1(300, '1');
  char buffer[1024];
  device.script(answerChain(page0));
  ASSERT_EQ(getBCKP(1, "s", 0, buffer, sizeof buffer), 0);
  EXPECT_EQ(std::string(buffer, 1024), page0);
  ASSERT_TRUE(device.waitForUnits(5));
  device.script(answerChain(page1));
  ASSERT_EQ(getBCKP(1, "s", 1, buffer, sizeof buffer), 0);
  EXPECT_EQ(std::string(buffer, 300), page1);
  EXPECT_EQ(std::string(buffer + 300, 724), page0.substr(300)) << "the rest of the buffer is untouched";
  ASSERT_TRUE(device.waitForUnits(7));
  const auto units = device.units();
  EXPECT_EQ(units[0].bytes, testkit::withCheck(frame(0x79, {"s", "0"})));
  EXPECT_EQ(units[5].bytes, testkit::withCheck(frame(0x79, {"s", "1"})));
}

// A page the device does not have is its refusal; a file opened before the command stays, empty.
TEST_F(BackupPagesTest, MissingPageLeavesAnEmptyFile) {
  const std::string path = temp.file("page9.bin");
  device.script({testkit::nak(33)});
  EXPECT_EQ(saveBCKP(1, "s", 9, path.c_str()), 33);
  EXPECT_EQ(testkit::readFile(path), "");
}

}  // namespace
}  // namespace kasolink::commands
