// Runs the real kasolink-gateway program for a test, on a free loopback port, against a printer
// port of the test's choosing; a token file and the job database in a folder of the test.
#pragma once

#include <httplib.h>
#include <sys/types.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace gwtest {

// A fresh folder under the system's temporary folder, removed with its files at the end.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  std::string path;
};

// Writes a token file of mode 0600 into the folder; returns the token.
std::string writeToken(const std::string& file);

class GatewayProcess {
 public:
  // Starts kasolink-gateway with the arguments as given (no --listen added when `args` has one).
  explicit GatewayProcess(std::vector<std::string> args);
  ~GatewayProcess();
  GatewayProcess(const GatewayProcess&) = delete;
  GatewayProcess& operator=(const GatewayProcess&) = delete;

  bool started() const { return port > 0; }
  int stop(int signal);        // the exit status, or 128 + signal when killed
  int wait();                  // waits for an exit by itself
  std::string errors() const;  // what it wrote on standard error

  int port = 0;
  std::string firstLine;

 private:
  pid_t pid_ = -1;
  std::string errFile_;
};

// The gateway's standard start for a test: printer "shop" at `simAddress`.
std::vector<std::string> gatewayArgs(const TempFolder& dir, const std::string& simAddress);

// A client with the token; answers parsed as JSON.
class Client {
 public:
  Client(int port, std::string token);
  struct Reply {
    int status = 0;
    nlohmann::json body;
    std::string text;
  };
  Reply post(const std::string& path, const std::string& body);
  Reply get(const std::string& path);
  Reply del(const std::string& path);
  Reply postJob(const std::string& id, const nlohmann::json& calls, const std::string& printer = "shop");
  // Waits until the job is done, failed or cancelled; its last state.
  nlohmann::json waitFinished(const std::string& id, int timeoutMs = 30000);
  httplib::Client& http() { return http_; }

 private:
  Reply of(const httplib::Result& result);
  httplib::Client http_;
  std::string token_;
};

// A receipt of one item named `item` (total 1.00, paid in cash), as a job's calls.
nlohmann::json receiptCalls(const std::string& item);
// How often `item` is on a completed (not cancelled) receipt of the paper.
int completedReceiptsWith(const std::string& paper, const std::string& item);
int countOf(const std::string& text, const std::string& what);

}  // namespace gwtest
