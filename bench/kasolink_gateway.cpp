// kasolink-gateway under load: 1,000 receipts posted by 8 terminals at once through the gateway
// against kasolink-sim without delay, against the same receipts driven straight through the
// library in one process. Prints receipts per second of both, the gateway's overhead per receipt,
// and how long the printer stood idle between jobs while more were queued.
#include <kasolink.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "gateway_process.h"
#include "sim_process.h"

using Clock = std::chrono::steady_clock;
using nlohmann::json;

namespace {

// Also the modulus that assigns receipts to terminals in the direct run and in the final check, so
// item names agree everywhere.
constexpr int kTerminals = 8;

double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Serves as the item name on the receipt and as the job's id at the gateway, so it must be unique
// per receipt. Adding 10000 keeps the width constant up to receipt 89999: terminal 1, receipt 9
// gives T1-10009.
std::string item(int terminal, int receipt) {
  return "T" + std::to_string(terminal) + "-" + std::to_string(10000 + receipt);
}

// The receipts through the library, one after another, as a single host would print them.
double direct(int receipts, const std::vector<std::string>& simArgs) {
  simtest::SimProcess sim(simArgs);
  // Returning 0 marks a failed run, which main tests for. The selling day is opened before the
  // clock starts, as in the gateway run.
  if (!sim.started() || openFM(sim.tcp.c_str()) != 0 || sellingDayBegin(1, 0) != 0) return 0;
  const auto start = Clock::now();
  for (int r = 0; r < receipts; ++r) {
    const std::string name = item(r % kTerminals, r);
    // Each call returns 0 on success, so the chain stops at the first one that fails.
    if (paragonBegin(1, 1, 0, 0, 0, 0, 0) || itemSale(1, 2, name.c_str(), 1.00, 'A', 1.0, 1.00, "ks") ||
        payment(1, 3, 1, 1.00, 0.0, 0.0, "Hotovost") || paragonEnd(1, 4, 0)) {
      std::fprintf(stderr, "direct: receipt %d failed\n", r);
      closeFM();
      return 0;
    }
  }
  const double took = seconds(start);
  closeFM();
  return took;
}

struct GatewayRun {
  double seconds = 0;
  json stats;
};

// On an early return `seconds` is still 0, which main takes as failure. Locals are destroyed in
// reverse order, so the gateway object goes before the simulator and the folder it was given.
GatewayRun throughGateway(int receipts, const std::vector<std::string>& simArgs) {
  GatewayRun run;
  gwtest::TempFolder dir;
  const std::string token = gwtest::writeToken(dir.path + "/token");
  simtest::SimProcess sim(simArgs);
  gwtest::GatewayProcess gateway(gwtest::gatewayArgs(dir, sim.tcp));
  if (!sim.started() || !gateway.started()) return run;
  gwtest::Client client(gateway.port, token);
  client.postJob("day", json::array({{{"call", "sellingDayBegin"}, {"args", {0}}}}));
  // The day must be open before any receipt is posted. Waiting here also keeps this job out of the
  // timing, and the counters read next serve as the baseline.
  if (client.waitFinished("day").value("state", "") != "done") return run;
  const json before = client.get("/v1/printers/shop").body["stats"];
  std::atomic<int> refused{0};
  const auto start = Clock::now();
  std::vector<std::thread> terminals;
  for (int t = 0; t < kTerminals; ++t) {
    terminals.emplace_back([&, t] {
      gwtest::Client own(gateway.port, token);
      // Steps by the number of terminals so each receipt is posted exactly once: terminal 3 takes
      // 3, 11, 19 and so on.
      for (int r = t; r < receipts; r += kTerminals) {
        // 202 only says the job was accepted; whether it finished is checked after the clock
        // stops. The counter is atomic because all the threads share it.
        if (own.postJob(item(t, r), gwtest::receiptCalls(item(t, r))).status != 202) ++refused;
      }
    });
  }
  for (auto& t : terminals) t.join();
  for (;;) {
    const json printer = client.get("/v1/printers/shop").body;
    // Both conditions are needed, because the last job leaves the queue while it is still running.
    // A reply without a queue length counts as 1 and keeps the loop waiting.
    if (printer.value("queue", 1) == 0 && printer["running"].is_null()) {
      run.stats = printer["stats"];
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  run.seconds = seconds(start);
  // The counters are cumulative, so the baseline is subtracted: 1 job before and 1001 after leaves
  // 1000.
  for (const char* key : {"jobs", "deviceSeconds", "gapSeconds"})
    run.stats[key] = run.stats[key].get<double>() - before[key].get<double>();
  int done = 0;
  // Asks for every receipt by the id it was posted under. A shortfall is reported on stderr, and
  // the timing is still returned.
  for (int r = 0; r < receipts; ++r)
    done += client.get("/v1/jobs/" + item(r % kTerminals, r)).body.value("state", "") == "done";
  if (refused || done != receipts)
    std::fprintf(stderr, "gateway: %d posts refused, %d of %d done\n", refused.load(), done, receipts);
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  const int receipts = argc > 1 ? std::atoi(argv[1]) : 1000;
  const int delayMs = argc > 2 ? std::atoi(argv[2]) : 0;
  std::vector<std::string> simArgs;
  if (delayMs > 0) simArgs = {"--delay", std::to_string(delayMs)};
  setLogginOff();
  std::printf("kasolink-gateway: %d receipts (4 calls each) from %d terminals, kasolink-sim with %d ms delay\n",
              receipts, kTerminals, delayMs);
  // The two runs follow one another, each with its own simulator started with the same arguments,
  // so they do not compete for the machine.
  const double plain = direct(receipts, simArgs);
  const GatewayRun gw = throughGateway(receipts, simArgs);
  if (plain <= 0 || gw.seconds <= 0) {
    std::fprintf(stderr, "a run failed\n");
    return 1;
  }
  const double device = gw.stats.value("deviceSeconds", 0.0), gap = gw.stats.value("gapSeconds", 0.0);
  std::printf("  library directly, one host:   %8.0f receipts/s  (%.3f ms a receipt)\n", receipts / plain,
              1000 * plain / receipts);
  std::printf("  through the gateway:          %8.0f receipts/s  (%.3f ms a receipt, posting included)\n",
              receipts / gw.seconds, 1000 * gw.seconds / receipts);
  std::printf("  gateway / direct time:        %8.2f\n", gw.seconds / plain);
  // Direct 2.0 s and gateway 2.5 s give a ratio of 1.25 above and 25 % here.
  std::printf("  overhead per receipt:         %8.1f %%  (gateway's time a receipt over the direct one, less 1)\n",
              100 * (gw.seconds / plain - 1));
  std::printf(
      "  printer busy in library calls: %7.1f %% of the gateway run (the counter reads of each\n"
      "                                          receipt included)\n",
      100 * device / gw.seconds);
  // The gap total comes from the gateway's own counter, less the baseline, and is spread over all
  // receipts: 0.5 s over 1000 is 0.500 ms each.
  std::printf("  printer idle between jobs while one was queued: %.3f s in all, %.3f ms a receipt\n", gap,
              1000 * gap / receipts);
  return 0;
}
