// Fixtures that run sales-document table rows through the public exports against the scripted
// device: the frame the device received, the call-log line, the return code.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "commands/sales_cases.h"
#include "testkit/link_fixture.h"

namespace kasolink::commands {

class SalesRigTest : public testkit::LinkFixture {
 protected:
  // Runs the row's call on an acknowledging device: it must return 0, send exactly the row's frame
  // (with its check byte) and append exactly the row's log line.
  void expectRow(const SalesCase& row);
  // Closes the link and opens a new one to the same device.
  void reopen();
};

// One export per row: the frame and log line, a device refusal, and a call without a link.
class SalesExportTest : public SalesRigTest, public ::testing::WithParamInterface<SalesCase> {
 protected:
  // The device refuses the frame with code 42: the export returns 42 after sending the frame once.
  void expectRefusal(const SalesCase& row);
  // Without a link the export logs its line, sends nothing and returns KASOLINK_ERR_NOT_READY.
  void expectNotReady(const SalesCase& row);
};

class SalesRoundingTest : public SalesRigTest, public ::testing::WithParamInterface<RoundingCase> {};

inline std::string caseName(const ::testing::TestParamInfo<SalesCase>& info) { return info.param.name; }
inline std::string roundingName(const ::testing::TestParamInfo<RoundingCase>& info) { return info.param.name; }

}  // namespace kasolink::commands
