// Command-line options of kasolink-gateway.
#pragma once

#include <string>
#include <vector>

#include "gateway/printer_worker.h"

namespace kasolink::gateway {

extern const char* const kUsage;

struct Options {
  std::string host = "127.0.0.1";
  int port = 8750;
  bool allowRemote = false;
  std::vector<PrinterConfig> printers;
  std::string database;
  std::string tokenFile;
  std::string callLog;  // the library's call log; off when empty
};

enum class ParseResult { Run, Help, Error };

ParseResult parseOptions(int argc, char** argv, Options& options, std::string& error);
bool isLoopback(const std::string& host);

}  // namespace kasolink::gateway
