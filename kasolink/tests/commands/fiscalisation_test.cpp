// Device initialisation and fiscalisation: the five service commands with one password field and
// fiscalization with the password and the DKP text.
#include <gtest/gtest.h>

#include <vector>

#include "commands/sales_cases.h"
#include "commands/sales_rig.h"
#include "kasolink.h"

namespace kasolink::commands {
namespace {

// Each call is a lambda, so nothing is sent while the rows are built; the command runs inside a
// test body. In the first row 1C opens the frame, 01 is the device, F4 the command, 61 62 63 64 is
// "abcd", 00 ends the field and 04 the frame. An empty password still leaves its 00.
std::vector<SalesCase> serviceCases() {
  return {
      {"InitFmExample", [] { return initFM(1, "abcd"); }, hex("1C 01 F4 61 62 63 64 00 04"),
       "initFMDevice 1, servicePassword *****"},
      {"InitFp", [] { return initFP(1, "svc"); }, frame(0xF0, {"svc"}), "initFPDevice 1, servicePassword *****"},
      {"DefiscalizationFm", [] { return defiscalizationFM(1, "svc"); }, frame(0xF1, {"svc"}),
       "defiscalizationFMDevice 1, servicePassword *****"},
      {"InitElj", [] { return initELJ(1, "svc"); }, frame(0xF3, {"svc"}), "initELJDevice 1, servicePassword *****"},
      {"InspectionEnabled", [] { return inspectionEnabled(1, "svc"); }, frame(0xF6, {"svc"}),
       "inspectionEnabledDevice 1, servicePassword *****"},
      {"EmptyPasswordIsOneEmptyField", [] { return initFP(1, ""); }, hex("1C 01 F0 00 04"),
       "initFPDevice 1, servicePassword *****"},
      {"FiscalizationSendsPasswordThenDkp", [] { return fiscalization(1, "heslo", "1234567890123456"); },
       frame(0xB0, {"heslo", "1234567890123456"}), "fiscalizationdevice 1, password *****, dkp 1234567890123456"},
  };
}

class FiscalisationTest : public SalesExportTest {};

TEST_P(FiscalisationTest, SendsFrameAndLogsLine) { expectRow(GetParam()); }
// A refused command still logs its line without the password.
TEST_P(FiscalisationTest, ReturnsTheDeviceRefusalCode) {
  expectRefusal(GetParam());
  // Both passwords are searched for in every row, so a row need not say which one it uses. The
  // refusal must come first, because it is that call's log line which is searched.
  EXPECT_EQ(callLog().find("heslo"), std::string::npos);
  EXPECT_EQ(callLog().find("svc"), std::string::npos);
}
// Without a link the same rows must still log, so the line cannot depend on a device reply.
TEST_P(FiscalisationTest, WithoutLinkLogsAndReturnsNotReady) { expectNotReady(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Fiscalisation, FiscalisationTest, ::testing::ValuesIn(serviceCases()), caseName);

}  // namespace
}  // namespace kasolink::commands
