// kasolink-gateway against the real simulator over real HTTP: several terminals at once with
// repeated posts, the refusals of bad requests, cancelling, the event stream, the start checks and
// a clean stop.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <numeric>
#include <set>
#include <thread>

#include "gateway/job_store.h"
#include "gateway_process.h"
#include "sim_process.h"

using gwtest::Client;
using gwtest::GatewayProcess;
using gwtest::TempFolder;
using nlohmann::json;

namespace {

const json kOpenDay = json::array({{{"call", "sellingDayBegin"}, {"args", {0}}}});

struct Shop {
  Shop(std::vector<std::string> simArgs = {})
      : sim(std::move(simArgs)), token(gwtest::writeToken(dir.path + "/token")) {}
  TempFolder dir;
  simtest::SimProcess sim;
  std::string token;
};

// A shop whose gateway runs; ready() once it has opened the selling day.
struct OpenShop : Shop {
  OpenShop() : gateway(gwtest::gatewayArgs(dir, sim.tcp)), client(gateway.port, token) {}
  ::testing::AssertionResult ready() {
    if (!sim.started() || !gateway.started()) return ::testing::AssertionFailure() << gateway.errors();
    if (client.postJob("day", kOpenDay).status != 202 || client.waitFinished("day").value("state", "") != "done")
      return ::testing::AssertionFailure() << "the selling day did not open: " << gateway.errors();
    return ::testing::AssertionSuccess();
  }
  GatewayProcess gateway;
  Client client;
};

TEST(GatewayTest, FourTerminalsPostingAndRepostingPrintEachReceiptOnce) {
  OpenShop shop;
  ASSERT_TRUE(shop.ready());
  GatewayProcess& gateway = shop.gateway;
  Client& client = shop.client;

  constexpr int kTerminals = 4, kReceipts = 10;
  auto item = [](int t, int r) { return "T" + std::to_string(t) + "-R" + std::to_string(10 + r); };
  // Every answer per id: the first post of an id, whichever terminal sends it, gets 202, every
  // other 200.
  std::mutex lock;
  std::map<std::string, std::vector<int>> answers;
  std::vector<std::thread> terminals;
  for (int t = 0; t < kTerminals; ++t) {
    terminals.emplace_back([&, t] {
      Client own(gateway.port, shop.token);
      auto post = [&](const std::string& id) {
        const int status = own.postJob(id, gwtest::receiptCalls(id)).status;
        std::lock_guard<std::mutex> hold(lock);
        answers[id].push_back(status);
      };
      // Each receipt is posted, then posted again (a retry after a lost answer), and the
      // terminal's neighbour posts it a third time.
      for (int r = 0; r < kReceipts; ++r) {
        post(item(t, r));
        post(item(t, r));
      }
      for (int r = 0; r < kReceipts; ++r) post(item((t + 1) % kTerminals, r));
    });
  }
  for (auto& t : terminals) t.join();
  for (auto& [id, statuses] : answers) {
    std::sort(statuses.begin(), statuses.end());
    EXPECT_EQ(statuses, (std::vector<int>{200, 200, 202})) << id;
  }

  for (int t = 0; t < kTerminals; ++t) {
    for (int r = 0; r < kReceipts; ++r) {
      EXPECT_EQ(client.waitFinished(item(t, r)).value("state", ""), "done") << item(t, r);
    }
  }
  const std::string paper = shop.sim.paper();
  for (int t = 0; t < kTerminals; ++t) {
    for (int r = 0; r < kReceipts; ++r) EXPECT_EQ(gwtest::completedReceiptsWith(paper, item(t, r)), 1) << item(t, r);
  }
  EXPECT_EQ(gwtest::countOf(paper, "CANCELLED RECEIPT"), 0);
  // Each receipt job's mark, the device's last receipt number before it, is the one before its own
  // receipt: 0 .. 39, each once (a restart would settle them by it).
  std::vector<int64_t> marks;
  {
    kasolink::gateway::JobStore store(shop.dir.path + "/jobs.sqlite");
    for (const auto& job : store.withState("shop", "done")) {
      if (job.receiptMark) marks.push_back(*job.receiptMark);
    }
  }
  std::sort(marks.begin(), marks.end());
  std::vector<int64_t> expected(kTerminals * kReceipts);
  std::iota(expected.begin(), expected.end(), 0);
  EXPECT_EQ(marks, expected);
  // The device's own count agrees with the paper.
  ASSERT_EQ(client.postJob("count", json::array({{{"call", "getVariable"}, {"args", {"RCPNUM"}}}})).status, 202);
  const json count = client.waitFinished("count");
  EXPECT_EQ(count["calls"][0].value("result", ""), std::to_string(kTerminals * kReceipts));
}

// Each bad request gets its 4xx and a message, and the gateway goes on serving.
TEST(GatewayTest, BadRequestsAreRefusedWithAMessage) {
  Shop shop;
  ASSERT_TRUE(shop.sim.started());
  GatewayProcess gateway(gwtest::gatewayArgs(shop.dir, shop.sim.tcp));
  ASSERT_TRUE(gateway.started()) << gateway.errors();
  const std::string jobs = "/v1/printers/shop/jobs";
  const std::string good = json({{"id", "ok"}, {"calls", kOpenDay}}).dump();
  auto job = [](const json& calls) { return json({{"id", "bad"}, {"calls", calls}}).dump(); };
  struct Case {
    const char* what;
    std::string token;
    std::string path;
    std::string body;
    int status;
    const char* message;  // part of the answer's "error"
  };
  const std::vector<Case> cases = {
      {"no token", "", jobs, good, 401, "Authorization"},
      {"wrong token", std::string(40, 'x'), jobs, good, 401, "wrong"},
      {"a token's prefix", shop.token.substr(0, 20), jobs, good, 401, "wrong"},
      {"2 MiB body", shop.token, jobs, std::string(2 << 20, ' '), 413, "larger than 1048576"},
      {"truncated JSON", shop.token, jobs, good.substr(0, good.size() / 2), 400, "malformed JSON"},
      {"not an object", shop.token, jobs, "[1, 2]", 400, "JSON object"},
      {"malformed JSON with bytes that are not UTF-8", shop.token, jobs, "{\"id\": \"x\", \xA6\xFF}", 400,
       "malformed JSON"},
      {"a number beyond a double", shop.token, jobs, R"({"id": "x", "calls": [{"call": "sellingDayBegin", "args": [1e999]}]})",
       400, "malformed JSON"},
      {"arrays nested 300,000 deep", shop.token, jobs,
       "{\"id\": \"x\", \"calls\": " + std::string(300000, '[') + std::string(300000, ']') + "}", 400,
       "nested deeper than 8 levels"},
      {"no id", shop.token, jobs, json({{"calls", kOpenDay}}).dump(), 400, "\"id\""},
      {"an id with a slash", shop.token, jobs, json({{"id", "a/b"}, {"calls", kOpenDay}}).dump(), 400, "\"id\""},
      {"no calls", shop.token, jobs, json({{"id", "x"}}).dump(), 400, "\"calls\""},
      {"empty calls", shop.token, jobs, job(json::array()), 400, "\"calls\""},
      {"unknown export", shop.token, jobs, job({{{"call", "printMoney"}, {"args", json::array()}}}), 400,
       "unknown export 'printMoney'"},
      {"an export that is not a command", shop.token, jobs, job({{{"call", "closeFM"}}}), 400,
       "unknown export 'closeFM'"},
      {"a string for an integer", shop.token, jobs, job({{{"call", "sellingDayBegin"}, {"args", {"0"}}}}), 400,
       "argument 1 (saleMode) must be an integer"},
      {"a fraction for an integer", shop.token, jobs, job({{{"call", "sellingDayBegin"}, {"args", {0.5}}}}), 400,
       "(saleMode) must be an integer"},
      {"a number for a text", shop.token, jobs,
       job({{{"call", "itemSale"}, {"args", {2, 7, 1.0, "A", 1.0, 1.0, "ks"}}}}), 400,
       "argument 2 (commodityName) must be a string"},
      {"two letters for a char", shop.token, jobs,
       job({{{"call", "itemSale"}, {"args", {2, "x", 1.0, "AB", 1.0, 1.0, "ks"}}}}), 400,
       "(vat) must be a string of one"},
      {"a character outside Windows-1250", shop.token, jobs,
       job({{{"call", "itemSale"}, {"args", {2, "\xE2\x82\xAC\xE2\x98\x83", 1.0, "A", 1.0, 1.0, "ks"}}}}), 400,
       "Windows-1250"},
      {"too few arguments", shop.token, jobs, job({{{"call", "paragonEnd"}, {"args", {4}}}}), 400,
       "takes 2 arguments (row, graphicsHeader), got 1"},
      {"a file on the gateway's host", shop.token, jobs,
       job({{{"call", "getJournal_str_tofile"}, {"args", {"/etc/passwd"}}}}), 400, "file on the gateway's host"},
      {"two receipts in one job", shop.token, jobs,
       job({{{"call", "paragonBegin"}, {"args", {1, 0, 0, 0, 0, 0}}},
            {{"call", "paragonBegin"}, {"args", {1, 0, 0, 0, 0, 0}}}}),
       400, "at most one receipt"},
      {"unknown printer", shop.token, "/v1/printers/cellar/jobs", good, 404, "no printer named 'cellar'"},
      {"unknown path", shop.token, "/v1/nothing", good, 404, "no such resource"},
  };
  for (const Case& c : cases) {
    Client client(gateway.port, c.token);
    const Client::Reply reply = client.post(c.path, c.body);
    EXPECT_EQ(reply.status, c.status) << c.what << ": " << reply.text;
    EXPECT_NE(reply.body.value("error", "").find(c.message), std::string::npos) << c.what << ": " << reply.text;
  }
  Client client(gateway.port, shop.token);
  EXPECT_EQ(client.get("/v1/jobs/bad").status, 404);  // nothing of the refused jobs was stored
  ASSERT_EQ(client.post(jobs, good).status, 202);
  EXPECT_EQ(client.waitFinished("ok").value("state", ""), "done");
  EXPECT_EQ(gateway.errors().find(shop.token), std::string::npos) << "the token must never be logged";
}

TEST(GatewayTest, AKnownIdWithOtherCallsConflictsAndAQueuedJobCanBeCancelled) {
  TempFolder dir;
  const std::string token = gwtest::writeToken(dir.path + "/token");
  // A printer that is not there: jobs wait in the queue.
  GatewayProcess gateway(gwtest::gatewayArgs(dir, "127.0.0.1:1"));
  ASSERT_TRUE(gateway.started()) << gateway.errors();
  Client client(gateway.port, token);
  ASSERT_EQ(client.postJob("a", gwtest::receiptCalls("Pivo")).status, 202);
  ASSERT_EQ(client.postJob("b", gwtest::receiptCalls("Vino")).status, 202);
  const Client::Reply conflict = client.postJob("a", gwtest::receiptCalls("Voda"));
  EXPECT_EQ(conflict.status, 409) << conflict.text;
  const Client::Reply printer = client.get("/v1/printers/shop");
  EXPECT_EQ(printer.body.value("queue", -1), 2) << printer.text;
  EXPECT_EQ(printer.body.value("link", ""), "failed") << printer.text;
  EXPECT_NE(printer.body.value("lastError", "").find("127.0.0.1:1"), std::string::npos) << printer.text;

  const Client::Reply cancelled = client.del("/v1/jobs/a");
  EXPECT_EQ(cancelled.status, 200) << cancelled.text;
  EXPECT_EQ(cancelled.body.value("state", ""), "cancelled");
  EXPECT_EQ(client.del("/v1/jobs/a").status, 409);
  EXPECT_EQ(client.del("/v1/jobs/zzz").status, 404);
  EXPECT_EQ(client.get("/v1/printers/shop").body.value("queue", -1), 1);
  // A cancelled job is not queued again by a repeated post.
  EXPECT_EQ(client.postJob("a", gwtest::receiptCalls("Pivo")).body.value("state", ""), "cancelled");
}

TEST(GatewayTest, TheEventStreamReportsEachStateChange) {
  Shop shop;
  ASSERT_TRUE(shop.sim.started());
  GatewayProcess gateway(gwtest::gatewayArgs(shop.dir, shop.sim.tcp));
  ASSERT_TRUE(gateway.started()) << gateway.errors();
  std::mutex lock;
  std::string stream;
  std::atomic<bool> enough{false};
  std::atomic<int> status{0};
  std::thread reader([&] {
    Client events(gateway.port, shop.token);
    events.http().Get(
        "/v1/events",
        [&](const httplib::Response& response) {
          status = response.status;
          return true;
        },
        [&](const char* data, size_t length) {
          std::lock_guard<std::mutex> hold(lock);
          stream.append(data, length);
          return !enough && stream.find("\"state\":\"done\"") == std::string::npos;
        });
  });
  // The stream is open once a first job's events arrive on it; posts until then are not counted.
  Client client(gateway.port, shop.token);
  for (int i = 0; status == 0 && i < 100; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_EQ(client.postJob("day", kOpenDay).status, 202);
  const json done = client.waitFinished("day");
  for (int i = 0; i < 100; ++i) {
    {
      std::lock_guard<std::mutex> hold(lock);
      if (stream.find("\"state\":\"done\"") != std::string::npos) break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  enough = true;
  gateway.stop(SIGTERM);  // ends the stream
  reader.join();
  EXPECT_EQ(status, 200);
  std::lock_guard<std::mutex> hold(lock);
  const size_t queued = stream.find(R"("id":"day","printer":"shop","state":"queued")");
  const size_t running = stream.find(R"("id":"day","printer":"shop","state":"running")");
  const size_t finished = stream.find(R"("id":"day","printer":"shop","state":"done")");
  EXPECT_NE(queued, std::string::npos) << stream;
  EXPECT_LT(queued, running) << stream;
  EXPECT_LT(running, finished) << stream;
  EXPECT_NE(finished, std::string::npos) << stream;
  EXPECT_NE(stream.find("id: "), std::string::npos) << stream;
}

// The gateway refuses to start on a token file others could read, and on a public address
// without --allow-remote; the message names the problem, never the token.
TEST(GatewayTest, StartIsRefusedOnAnUnsafeTokenFileOrAddress) {
  TempFolder dir;
  const std::string file = dir.path + "/token";
  const std::string token = gwtest::writeToken(file);
  struct Case {
    const char* what;
    std::function<void()> prepare;
    std::vector<std::string> extra;
    int status;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"readable by the group", [&] { chmod(file.c_str(), 0640); }, {}, 1, "mode 0640"},
      {"readable by all", [&] { chmod(file.c_str(), 0644); }, {}, 1, "mode 0644"},
      {"a link to the file",
       [&] {
         chmod(file.c_str(), 0600);
         std::filesystem::rename(file, file + ".real");
         std::filesystem::create_symlink(file + ".real", file);
       },
       {},
       1,
       "token file"},
      {"a folder",
       [&] {
         std::filesystem::remove(file);
         std::filesystem::create_directory(file);
         chmod(file.c_str(), 0700);
       },
       {},
       1,
       "not a regular file"},
      {"too short",
       [&] {
         std::filesystem::remove(file);
         std::ofstream(file) << "short\n";
         chmod(file.c_str(), 0600);
       },
       {},
       1,
       "16 to 4096 characters"},
      {"missing", [&] { std::filesystem::remove(file); }, {}, 1, "No such file"},
      {"a public address", [&] { gwtest::writeToken(file); }, {"--listen", "0.0.0.0:0"}, 2, "--allow-remote"},
  };
  for (const Case& c : cases) {
    c.prepare();
    std::vector<std::string> args = gwtest::gatewayArgs(dir, "127.0.0.1:1");
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    GatewayProcess gateway(args);
    EXPECT_FALSE(gateway.started()) << c.what;
    EXPECT_EQ(gateway.wait(), c.status) << c.what;
    EXPECT_NE(gateway.errors().find(c.message), std::string::npos) << c.what << ": " << gateway.errors();
    EXPECT_EQ(gateway.errors().find(token), std::string::npos) << c.what;
  }
}

// Under systemd the token comes as a credential (LoadCredential=): a read-only file in
// $CREDENTIALS_DIRECTORY that systemd may leave readable through the group class (its access-control
// entry for the service's dynamic user). Accepted there, not elsewhere, and never writable.
TEST(GatewayTest, ATokenPassedAsASystemdCredentialIsAccepted) {
  TempFolder dir;
  const std::string credentials = dir.path + "/credentials";
  std::filesystem::create_directory(credentials);
  struct Case {
    const char* what;
    std::string file;
    mode_t mode;
    bool starts;
  };
  const std::vector<Case> cases = {
      {"a credential of mode 0400", credentials + "/token", 0400, true},
      {"a credential readable by the group class", credentials + "/token", 0440, true},
      {"a writable credential", credentials + "/token", 0640, false},
      {"a credential readable by others", credentials + "/token", 0404, false},
      {"the same mode outside the credentials", dir.path + "/token", 0440, false},
  };
  setenv("CREDENTIALS_DIRECTORY", credentials.c_str(), 1);
  for (const Case& c : cases) {
    gwtest::writeToken(c.file);
    chmod(c.file.c_str(), c.mode);
    std::vector<std::string> args = gwtest::gatewayArgs(dir, "127.0.0.1:1");
    args[args.size() - 1] = c.file;
    GatewayProcess gateway(args);
    EXPECT_EQ(gateway.started(), c.starts) << c.what << ": " << gateway.errors();
    if (!c.starts) {
      EXPECT_NE(gateway.errors().find("mode 0"), std::string::npos) << c.what << ": " << gateway.errors();
    }
    std::filesystem::remove(c.file);
  }
  unsetenv("CREDENTIALS_DIRECTORY");
}

// A job may begin a receipt and leave it open; the next receipt job cancels it first and prints.
TEST(GatewayTest, AReceiptLeftOpenByAJobIsCancelledBeforeTheNextReceipt) {
  OpenShop shop;
  ASSERT_TRUE(shop.ready());
  Client& client = shop.client;
  ASSERT_EQ(client.postJob("first", gwtest::receiptCalls("Prve")).status, 202);
  json half = gwtest::receiptCalls("Polovica");
  half.erase(3);  // begun, one item sold, neither paid nor ended
  half.erase(2);
  ASSERT_EQ(client.postJob("half", half).status, 202);
  ASSERT_EQ(client.postJob("next", gwtest::receiptCalls("Dalsie")).status, 202);
  EXPECT_EQ(client.waitFinished("half").value("state", ""), "done");
  EXPECT_EQ(client.waitFinished("next").value("state", ""), "done") << client.get("/v1/jobs/next").text;
  const std::string paper = shop.sim.paper();
  EXPECT_EQ(gwtest::completedReceiptsWith(paper, "Prve"), 1);
  EXPECT_EQ(gwtest::completedReceiptsWith(paper, "Polovica"), 0);
  EXPECT_EQ(gwtest::countOf(paper, "CANCELLED RECEIPT"), 1);
  EXPECT_EQ(gwtest::completedReceiptsWith(paper, "Dalsie"), 1);
}

TEST(GatewayTest, SigtermLetsTheRunningReceiptFinishAndExitsWithZero) {
  Shop shop({"--delay", "100"});
  ASSERT_TRUE(shop.sim.started());
  auto args = gwtest::gatewayArgs(shop.dir, shop.sim.tcp);
  {
    GatewayProcess gateway(args);
    ASSERT_TRUE(gateway.started()) << gateway.errors();
    Client client(gateway.port, shop.token);
    ASSERT_EQ(client.postJob("day", kOpenDay).status, 202);
    ASSERT_EQ(client.postJob("r1", gwtest::receiptCalls("Syr")).status, 202);
    ASSERT_EQ(client.postJob("r2", gwtest::receiptCalls("Maslo")).status, 202);
    for (int i = 0; i < 500 && client.get("/v1/jobs/r1").body.value("state", "") != "running"; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(gateway.stop(SIGTERM), 0) << gateway.errors();
  }
  EXPECT_EQ(gwtest::completedReceiptsWith(shop.sim.paper(), "Syr"), 1);
  EXPECT_EQ(gwtest::completedReceiptsWith(shop.sim.paper(), "Maslo"), 0);  // not begun before the stop
  GatewayProcess again(args);
  ASSERT_TRUE(again.started()) << again.errors();
  Client client(again.port, shop.token);
  EXPECT_EQ(client.get("/v1/jobs/r1").body.value("state", ""), "done");
  EXPECT_EQ(client.waitFinished("r2").value("state", ""), "done");
  EXPECT_EQ(gwtest::completedReceiptsWith(shop.sim.paper(), "Maslo"), 1);
}

}  // namespace
