// The gateway against a device that stops answering in the middle of a receipt: the link's full
// time-out (about 18 s) passes before the job fails.
#include <gtest/gtest.h>
#include <kasolink.h>

#include "gateway_process.h"
#include "sim_process.h"

using gwtest::Client;
using gwtest::GatewayProcess;
using gwtest::TempFolder;
using nlohmann::json;

namespace {

TEST(GatewaySlowTest, ASilentDeviceInTheMiddleOfAReceiptFailsTheJobAndTheReceiptIsCancelled) {
  TempFolder dir;
  const std::string token = gwtest::writeToken(dir.path + "/token");
  // sellingDayBegin; RCPOPEN, RCPNUM, paragonBegin, itemSale answered; the payment is not.
  simtest::SimProcess sim({"--silent-after", "5"});
  ASSERT_TRUE(sim.started());
  GatewayProcess gateway(gwtest::gatewayArgs(dir, sim.tcp));
  ASSERT_TRUE(gateway.started()) << gateway.errors();
  Client client(gateway.port, token);
  ASSERT_EQ(client.postJob("day", json::array({{{"call", "sellingDayBegin"}, {"args", {0}}}})).status, 202);
  ASSERT_EQ(client.postJob("mute", gwtest::receiptCalls("Ticho")).status, 202);
  const json mute = client.waitFinished("mute", 60000);
  EXPECT_EQ(mute.value("state", ""), "failed") << mute.dump();
  EXPECT_EQ(mute.value("code", 0), KASOLINK_ERR_TIMEOUT) << mute.dump();
  EXPECT_EQ(gwtest::countOf(sim.paper(), "CANCELLED RECEIPT"), 1);
  // The next receipt runs on a new link, which the device answers again (five frames).
  ASSERT_EQ(client.postJob("next", gwtest::receiptCalls("Dalsi")).status, 202);
  const json next = client.waitFinished("next", 60000);
  EXPECT_TRUE(next.value("state", "") == "done" || next.value("state", "") == "failed") << next.dump();
  EXPECT_EQ(gwtest::completedReceiptsWith(sim.paper(), "Dalsi"), next.value("state", "") == "done" ? 1 : 0);
  EXPECT_EQ(gwtest::completedReceiptsWith(sim.paper(), "Ticho"), 0);
}

}  // namespace
