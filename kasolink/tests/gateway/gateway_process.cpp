// Starting the gateway and speaking to it for the tests (see gateway_process.h).
#include "gateway_process.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "sim_process.h"

namespace gwtest {

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kasolink-gateway-test-XXXXXX").string();
  if (mkdtemp(pattern.data())) path = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  if (!path.empty()) std::filesystem::remove_all(path, ignored);
}

std::string writeToken(const std::string& file) {
  std::random_device random;
  std::string token;
  const char* digits = "0123456789abcdef";
  for (int i = 0; i < 40; ++i) token += digits[random() % 16];
  std::ofstream(file) << token << "\n";
  chmod(file.c_str(), 0600);
  return token;
}

std::vector<std::string> gatewayArgs(const TempFolder& dir, const std::string& simAddress) {
  return {"--listen",     "127.0.0.1:0",      "--printer", "shop=" + simAddress, "--db", dir.path + "/jobs.sqlite",
          "--token-file", dir.path + "/token"};
}

GatewayProcess::GatewayProcess(std::vector<std::string> args) {
  static int serial = 0;
  errFile_ = (std::filesystem::temp_directory_path() /
              ("kasolink-gateway-test-" + std::to_string(getpid()) + "-" + std::to_string(++serial) + ".err"))
                 .string();
  // "listening http://127.0.0.1:PORT"; later output is not read (the gateway writes nothing more
  // to standard output).
  int outFd = -1;
  pid_ = simtest::spawnReadingFirstLine(KASOLINK_GATEWAY_BIN, std::move(args), errFile_, outFd, firstLine);
  if (outFd >= 0) close(outFd);
  const size_t colon = firstLine.rfind(':');
  if (firstLine.rfind("listening http://", 0) == 0 && colon != std::string::npos)
    port = std::stoi(firstLine.substr(colon + 1));
}

GatewayProcess::~GatewayProcess() {
  if (pid_ > 0) stop(SIGKILL);
  unlink(errFile_.c_str());
}

int GatewayProcess::stop(int signal) {
  if (pid_ <= 0) return -1;
  kill(pid_, signal);
  return wait();
}

int GatewayProcess::wait() {
  if (pid_ <= 0) return -1;
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string GatewayProcess::errors() const {
  std::ifstream in(errFile_);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

Client::Client(int port, std::string token) : http_("127.0.0.1", port), token_(std::move(token)) {
  http_.set_read_timeout(60, 0);
  http_.set_keep_alive(true);  // as a browser does
  http_.set_tcp_nodelay(true);
  if (!token_.empty()) http_.set_default_headers({{"Authorization", "Bearer " + token_}});
}

Client::Reply Client::of(const httplib::Result& result) {
  Reply reply;
  if (!result) return reply;
  reply.status = result->status;
  reply.text = result->body;
  reply.body = nlohmann::json::parse(result->body, nullptr, false);
  return reply;
}

Client::Reply Client::post(const std::string& path, const std::string& body) {
  return of(http_.Post(path.c_str(), body, "application/json"));
}

Client::Reply Client::get(const std::string& path) { return of(http_.Get(path.c_str())); }

Client::Reply Client::del(const std::string& path) { return of(http_.Delete(path.c_str())); }

Client::Reply Client::postJob(const std::string& id, const nlohmann::json& calls, const std::string& printer) {
  return post("/v1/printers/" + printer + "/jobs", nlohmann::json({{"id", id}, {"calls", calls}}).dump());
}

nlohmann::json Client::waitFinished(const std::string& id, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  nlohmann::json last;
  while (std::chrono::steady_clock::now() < deadline) {
    Reply r = get("/v1/jobs/" + id);
    if (r.status == 200) {
      last = r.body;
      const std::string state = last.value("state", "");
      if (state == "done" || state == "failed" || state == "cancelled") return last;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return last;
}

nlohmann::json receiptCalls(const std::string& item) {
  return nlohmann::json::array({
      {{"call", "paragonBegin"}, {"args", {1, 0, 0, 0, 0, 0}}},
      {{"call", "itemSale"}, {"args", {2, item, 1.00, "A", 1.0, 1.00, "ks"}}},
      {{"call", "payment"}, {"args", {3, 1, 1.00, 0.0, 0.0, "Hotovost"}}},
      {{"call", "paragonEnd"}, {"args", {4, 0}}},
  });
}

int countOf(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

int completedReceiptsWith(const std::string& paper, const std::string& item) {
  // Documents start with the shop's header; a receipt's first line names it RECEIPT or
  // CANCELLED RECEIPT.
  int n = 0;
  size_t at = 0;
  while ((at = paper.find("RECEIPT ", at)) != std::string::npos) {
    const bool cancelled = at >= 10 && paper.compare(at - 10, 10, "CANCELLED ") == 0;
    size_t next = paper.find("RECEIPT ", at + 8);
    const std::string document = paper.substr(at, next == std::string::npos ? std::string::npos : next - at);
    if (!cancelled && document.find(item + " ") != std::string::npos) ++n;
    at += 8;
  }
  return n;
}

}  // namespace gwtest
