// Sales fixtures: one row through the public export and the scripted device.
#include "commands/sales_rig.h"

#include "kasolink.h"

namespace kasolink::commands {

using testkit::toHex;
using testkit::withCheck;

void SalesRigTest::expectRow(const SalesCase& row) {
  SCOPED_TRACE(row.name);
  // Drops earlier traffic so that the unit count below covers this call alone.
  device.clear();
  const size_t linesBefore = callLogLines().size();
  EXPECT_EQ(row.call(), 0);
  const auto units = device.units();
  ASSERT_EQ(units.size(), 1u);
  EXPECT_TRUE(units[0].checkOk);
  EXPECT_EQ(toHex(units[0].bytes), toHex(withCheck(row.frame)));
  const auto lines = callLogLines();
  ASSERT_EQ(lines.size(), linesBefore + 1) << callLog();
  EXPECT_EQ(lines.back(), row.log);
}

void SalesRigTest::reopen() {
  closeFM();
  // ASSERT leaves only this helper, not the calling test.
  ASSERT_EQ(openFM(device.address().c_str()), 0);
}

void SalesExportTest::expectRefusal(const SalesCase& row) {
  device.script({testkit::nak(0x2A)});
  // 42 is the scripted 0x2A in decimal.
  EXPECT_EQ(row.call(), 42);
  const auto units = device.units();
  ASSERT_EQ(units.size(), 1u) << "a refusal is not repeated on TCP";
  EXPECT_EQ(toHex(units[0].bytes), toHex(withCheck(row.frame)));
}

void SalesExportTest::expectNotReady(const SalesCase& row) {
  closeFM();
  // Counted after closeFM, which writes a log line of its own; counting earlier would make the
  // difference two.
  const size_t linesBefore = callLogLines().size();
  EXPECT_EQ(row.call(), KASOLINK_ERR_NOT_READY);
  // Checks raw bytes rather than units, so even an incomplete frame would be noticed.
  EXPECT_TRUE(device.received().empty());
  const auto lines = callLogLines();
  ASSERT_EQ(lines.size(), linesBefore + 1) << callLog();
  EXPECT_EQ(lines.back(), row.log);
}

}  // namespace kasolink::commands
