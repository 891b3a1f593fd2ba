// A link to the scripted device whose channel converts texts as a serial link does (the TCP link
// opens with conversion off), and the check of one table row on it: the frame the device
// received and the call-log line, which keeps the caller's bytes.
#pragma once

#include <gtest/gtest.h>

#include "api/link_state.h"
#include "commands/sales_cases.h"
#include "protocol/device_channel.h"
#include "testkit/link_fixture.h"

namespace kasolink::commands {

class ConvertingLinkTest : public testkit::LinkFixture, public ::testing::WithParamInterface<SalesCase> {
 protected:
  void SetUp() override {
    LinkFixture::SetUp();
    ASSERT_NE(api::g_channel, nullptr);
    api::g_channel->converter.enabled = true;
  }

  void expectConvertedRow(const SalesCase& row) {
    ASSERT_EQ(row.call(), 0);
    const auto units = device.units();
    ASSERT_EQ(units.size(), 1u);
    EXPECT_EQ(testkit::toHex(units[0].bytes), testkit::toHex(testkit::withCheck(row.frame)));
    const auto lines = callLogLines();
    ASSERT_EQ(lines.size(), 2u) << callLog();
    EXPECT_EQ(lines[1], row.log);
  }
};

}  // namespace kasolink::commands
