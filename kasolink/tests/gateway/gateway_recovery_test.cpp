// Exactly once across a kill -9 and link faults: the gateway against the real simulator, its job
// database reopened by a new gateway process.
#include <gtest/gtest.h>
#include <kasolink.h>

#include <thread>

#include "gateway/job_store.h"
#include "gateway_process.h"
#include "sim_process.h"

using gwtest::Client;
using gwtest::GatewayProcess;
using gwtest::TempFolder;
using kasolink::gateway::Job;
using kasolink::gateway::JobStore;
using nlohmann::json;

namespace {

const json kOpenDay = json::array({{{"call", "sellingDayBegin"}, {"args", {0}}}});

std::string item(int i) { return "Zbozi-" + std::to_string(100 + i); }

// Runs calls straight through the library (the test as another host on the printer).
void directly(const std::string& port, const std::function<void()>& calls) {
  setLogginOff();
  ASSERT_EQ(openFM(port.c_str()), 0);
  calls();
  closeFM();
}

// On the device, as another host: the day opened, a receipt selling `completed` completed, and
// one selling `begun` left open after its first item.
void completeOneReceiptAndBeginAnother(const std::string& port, const char* completed, const char* begun) {
  directly(port, [&] {
    ASSERT_EQ(sellingDayBegin(1, 0), 0);
    ASSERT_EQ(paragonBegin(1, 1, 0, 0, 0, 0, 0), 0);
    ASSERT_EQ(itemSale(1, 2, completed, 1.00, 'A', 1.0, 1.00, "ks"), 0);
    ASSERT_EQ(payment(1, 3, 1, 1.00, 0.0, 0.0, "Hotovost"), 0);
    ASSERT_EQ(paragonEnd(1, 4, 0), 0);
    ASSERT_EQ(paragonBegin(1, 1, 0, 0, 0, 0, 0), 0);
    ASSERT_EQ(itemSale(1, 2, begun, 1.00, 'A', 1.0, 1.00, "ks"), 0);
  });
}

struct KillRun {
  const char* what;
  std::vector<std::string> simArgs;
  int receipts;
  bool prefilled;   // the jobs stored before the first start (a full queue from the start)
  int killAfter[2];  // the gateway is killed once these receipts are on the paper
};

// Killed twice with jobs queued and running, then started again on the same database: every
// receipt completed once, none lost, none left open.
void killTwiceThenCheck(const KillRun& run) {
  TempFolder dir;
  const std::string token = gwtest::writeToken(dir.path + "/token");
  simtest::SimProcess sim(run.simArgs);
  ASSERT_TRUE(sim.started());
  const auto args = gwtest::gatewayArgs(dir, sim.tcp);
  if (run.prefilled) {
    JobStore store(dir.path + "/jobs.sqlite");
    Job job, existing;
    job.printer = "shop";
    job.id = "day";
    job.calls = kOpenDay;
    ASSERT_EQ(store.add(job, existing), JobStore::Added::New);
    for (int i = 0; i < run.receipts; ++i) {
      job.id = item(i);
      job.calls = gwtest::receiptCalls(item(i));
      ASSERT_EQ(store.add(job, existing), JobStore::Added::New);
    }
  }
  for (int round = 0; round < 2; ++round) {
    GatewayProcess gateway(args);
    ASSERT_TRUE(gateway.started()) << gateway.errors();
    Client client(gateway.port, token);
    if (round == 0 && !run.prefilled) {
      ASSERT_EQ(client.postJob("day", kOpenDay).status, 202);
      for (int i = 0; i < run.receipts; ++i)
        ASSERT_EQ(client.postJob(item(i), gwtest::receiptCalls(item(i))).status, 202);
    }
    ASSERT_TRUE(sim.waitForPaper(item(run.killAfter[round]) + " ", 20000)) << gateway.errors();
    EXPECT_EQ(gateway.stop(SIGKILL), 128 + SIGKILL);
  }
  GatewayProcess gateway(args);
  ASSERT_TRUE(gateway.started()) << gateway.errors();
  Client client(gateway.port, token);
  // The terminals post again after the outage: nothing is queued twice.
  for (int i = 0; i < run.receipts; ++i) {
    const int status = client.postJob(item(i), gwtest::receiptCalls(item(i))).status;
    EXPECT_TRUE(status == 200) << item(i) << " " << status;
  }
  for (int i = 0; i < run.receipts; ++i) EXPECT_EQ(client.waitFinished(item(i)).value("state", ""), "done") << item(i);
  const std::string paper = sim.paper();
  for (int i = 0; i < run.receipts; ++i) EXPECT_EQ(gwtest::completedReceiptsWith(paper, item(i)), 1) << item(i);
  // The device's journal holds as many completed receipts as were sold, and none is left open.
  ASSERT_EQ(client
                .postJob("check", json::array({{{"call", "getVariable"}, {"args", {"RCPOPEN"}}},
                                               {{"call", "getJournal_ResultObject"}, {"args", json::array()}}}))
                .status,
            202);
  const json check = client.waitFinished("check");
  EXPECT_EQ(check["calls"][0].value("result", ""), "0");
  const std::string journal = check["calls"][1].value("result", "");
  for (int i = 0; i < run.receipts; ++i) EXPECT_NE(journal.find(item(i)), std::string::npos) << item(i);
}

TEST(GatewayRecoveryTest, KilledWithJobsQueuedAndOneRunningEveryReceiptCompletesOnce) {
  killTwiceThenCheck({"a device taking its time, jobs posted", {"--delay", "15"}, 24, false, {3, 12}});
}

// A device without delay prints many receipts while a commit is synced: the gateway takes them
// several at a time, and the kills fall among receipts taken together.
TEST(GatewayRecoveryTest, KilledWhileReceiptsTakenTogetherRunEveryReceiptCompletesOnce) {
  killTwiceThenCheck({"a fast device, a full queue", {}, 300, true, {60, 180}});
}

// What a new gateway finds on the device decides a job left running: the two cases set up
// exactly, whatever the timing of a kill.
TEST(GatewayRecoveryTest, ARunningJobIsSettledByTheDevicesReceiptCounter) {
  TempFolder dir;
  const std::string token = gwtest::writeToken(dir.path + "/token");
  simtest::SimProcess sim({});
  ASSERT_TRUE(sim.started());
  const std::string db = dir.path + "/jobs.sqlite";
  // The receipt of job "printed" completed by the device (receipt 1), its answer never seen; the
  // receipt of job "open" begun, one item sold, then the gateway died.
  completeOneReceiptAndBeginAnother(sim.tcp, "Hotove", "Otvorene");
  {
    JobStore store(db);
    Job job, existing;
    job.printer = "shop";
    for (const auto& [id, name, mark] : {std::tuple{"printed", "Hotove", 0}, std::tuple{"open", "Otvorene", 1}}) {
      job.id = id;
      job.calls = gwtest::receiptCalls(name);
      ASSERT_EQ(store.add(job, existing), JobStore::Added::New);
      store.markRunning(id, mark);
    }
  }
  GatewayProcess gateway(gwtest::gatewayArgs(dir, sim.tcp));
  ASSERT_TRUE(gateway.started()) << gateway.errors();
  Client client(gateway.port, token);
  const json printed = client.waitFinished("printed");
  EXPECT_EQ(printed.value("state", ""), "done");
  EXPECT_NE(printed.value("note", "").find("nothing was sent again"), std::string::npos) << printed.dump();
  EXPECT_EQ(client.waitFinished("open").value("state", ""), "done");
  const std::string paper = sim.paper();
  EXPECT_EQ(gwtest::completedReceiptsWith(paper, "Hotove"), 1);    // not printed again
  EXPECT_EQ(gwtest::countOf(paper, "CANCELLED RECEIPT"), 1);       // the open one, cancelled
  EXPECT_EQ(gwtest::completedReceiptsWith(paper, "Otvorene"), 1);  // and run again
}

// Jobs taken together and found running: the first completed its receipt, the second began its
// own, the third never started (its mark is the number the second would have taken). The first is
// done without being sent again, the second's receipt is cancelled and it runs again, and the
// third runs after it: each receipt completed once.
TEST(GatewayRecoveryTest, ReceiptsTakenTogetherAreSettledInTheirOrder) {
  TempFolder dir;
  const std::string token = gwtest::writeToken(dir.path + "/token");
  simtest::SimProcess sim({});
  ASSERT_TRUE(sim.started());
  const std::string db = dir.path + "/jobs.sqlite";
  completeOneReceiptAndBeginAnother(sim.tcp, "Prvy", "Druhy");
  {
    JobStore store(db);
    kasolink::gateway::WorkerCommit take;
    take.printer = "shop";
    take.receiptMark = 0;
    Job job, existing;
    job.printer = "shop";
    for (const char* name : {"Prvy", "Druhy", "Treti", "Stvrty"}) {
      job.id = name;
      job.calls = gwtest::receiptCalls(name);
      ASSERT_EQ(store.add(job, existing), JobStore::Added::New);
    }
    take.claim = 3;  // the fourth stays queued
    const std::vector<Job> taken = store.commit(take);
    ASSERT_EQ(taken.size(), 3u);
    for (size_t i = 0; i < taken.size(); ++i) EXPECT_EQ(taken[i].receiptMark, static_cast<int64_t>(i));
  }
  GatewayProcess gateway(gwtest::gatewayArgs(dir, sim.tcp));
  ASSERT_TRUE(gateway.started()) << gateway.errors();
  Client client(gateway.port, token);
  const json first = client.waitFinished("Prvy");
  EXPECT_EQ(first.value("state", ""), "done");
  EXPECT_NE(first.value("note", "").find("nothing was sent again"), std::string::npos) << first.dump();
  for (const char* name : {"Druhy", "Treti", "Stvrty"}) EXPECT_EQ(client.waitFinished(name).value("state", ""), "done");
  const std::string paper = sim.paper();
  for (const char* name : {"Prvy", "Druhy", "Treti", "Stvrty"})
    EXPECT_EQ(gwtest::completedReceiptsWith(paper, name), 1) << name;
  EXPECT_EQ(gwtest::countOf(paper, "CANCELLED RECEIPT"), 1);  // the second's first try
  // The receipts were completed in the order of the jobs.
  EXPECT_LT(paper.rfind("Druhy "), paper.find("Treti "));
  EXPECT_LT(paper.find("Treti "), paper.find("Stvrty "));
}

// The link fails in the middle of a receipt (the device hangs up): the job fails with the link's
// code, the receipt is cancelled on the device, nothing is completed twice and later receipts
// start clean.
TEST(GatewayRecoveryTest, AHangupInTheMiddleOfAReceiptCancelsItAndLaterReceiptsStartClean) {
  TempFolder dir;
  const std::string token = gwtest::writeToken(dir.path + "/token");
  // Frames of the first link: sellingDayBegin; RCPOPEN, RCPNUM, paragonBegin, itemSale; then the
  // payment is not answered.
  simtest::SimProcess sim({"--hangup-after", "5"});
  ASSERT_TRUE(sim.started());
  GatewayProcess gateway(gwtest::gatewayArgs(dir, sim.tcp));
  ASSERT_TRUE(gateway.started()) << gateway.errors();
  Client client(gateway.port, token);
  ASSERT_EQ(client.postJob("day", kOpenDay).status, 202);
  ASSERT_EQ(client.waitFinished("day").value("state", ""), "done");
  ASSERT_EQ(client.postJob("cut", gwtest::receiptCalls("Prerusene")).status, 202);
  const json cut = client.waitFinished("cut");
  EXPECT_EQ(cut.value("state", ""), "failed") << cut.dump();
  EXPECT_EQ(cut.value("code", 0), KASOLINK_ERR_LINK) << cut.dump();
  EXPECT_EQ(cut["calls"][2].value("code", 0), KASOLINK_ERR_LINK) << cut.dump();
  EXPECT_EQ(gwtest::countOf(sim.paper(), "CANCELLED RECEIPT"), 1);
  EXPECT_EQ(gwtest::completedReceiptsWith(sim.paper(), "Prerusene"), 0);
  // Every later link hangs up after five frames too: each receipt then ends failed or done, none
  // twice, and no receipt stays open between them.
  for (int i = 0; i < 3; ++i) ASSERT_EQ(client.postJob(item(i), gwtest::receiptCalls(item(i))).status, 202);
  for (int i = 0; i < 3; ++i) {
    const std::string state = client.waitFinished(item(i)).value("state", "");
    EXPECT_TRUE(state == "done" || state == "failed") << item(i) << " " << state;
    EXPECT_EQ(gwtest::completedReceiptsWith(sim.paper(), item(i)), state == "done" ? 1 : 0) << item(i);
  }
  const std::string status = client.get("/v1/printers/shop").text;
  EXPECT_NE(status.find("\"queue\":0"), std::string::npos) << status;
}

}  // namespace
