// Command-line parsing of kasolink-gateway.
#include "gateway/options.h"

#include <arpa/inet.h>

#include <charconv>
#include <regex>

namespace kasolink::gateway {

const char* const kUsage =
    "Usage: kasolink-gateway --printer NAME=PORT [--printer ...] --db FILE --token-file FILE [OPTION]...\n"
    "Shares fiscal printers among point-of-sale terminals over HTTP: jobs (lists of libkasolink\n"
    "calls) are stored durably in FILE and each runs exactly once on its printer. The first output\n"
    "line names the listening address: \"listening http://HOST:PORT\".\n"
    "\n"
    "  --listen HOST:PORT    listen there (default 127.0.0.1:8750; port 0 picks a free port)\n"
    "  --allow-remote        allow a HOST that is not a loopback address\n"
    "  --printer NAME=PORT   a printer: NAME in URLs (letters, digits, '-', '_'), PORT as openFM\n"
    "                        takes it (host[:port] for TCP, /dev/... for a serial port); may be\n"
    "                        repeated\n"
    "  --db FILE             the job database (SQLite; created when missing)\n"
    "  --token-file FILE     the clients' bearer token: a regular file of the user running the\n"
    "                        gateway, readable by that user only (mode 0600 or 0400)\n"
    "  --call-log FILE       write the library's call log to FILE (default: off)\n"
    "  --help                show this help\n"
    "\n"
    "SIGTERM or SIGINT stops accepting requests, lets the running job finish and exits with 0.\n"
    "Exit status: 0 after a stop, 1 when the gateway cannot start, 2 for a usage error.\n";

namespace {

bool parsePort(const std::string& text, int& port) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || value < 0 || value > 65535) return false;
  port = value;
  return true;
}

}  // namespace

bool isLoopback(const std::string& host) {
  if (host == "localhost") return true;
  in_addr v4{};
  if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  in6_addr v6{};
  return inet_pton(AF_INET6, host.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

ParseResult parseOptions(int argc, char** argv, Options& options, std::string& error) {
  static const std::regex printerName("[A-Za-z0-9_-]{1,64}");
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = option + ": a value is missing";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string text;
    if (option == "--help" || option == "-h") {
      return ParseResult::Help;
    } else if (option == "--listen") {
      if (!value(text)) return ParseResult::Error;
      const size_t colon = text.rfind(':');
      if (colon == std::string::npos || !parsePort(text.substr(colon + 1), options.port)) {
        error = "--listen: expected HOST:PORT, got " + text;
        return ParseResult::Error;
      }
      options.host = text.substr(0, colon);
      if (options.host.size() >= 2 && options.host.front() == '[' && options.host.back() == ']')
        options.host = options.host.substr(1, options.host.size() - 2);
    } else if (option == "--allow-remote") {
      options.allowRemote = true;
    } else if (option == "--printer") {
      if (!value(text)) return ParseResult::Error;
      const size_t equals = text.find('=');
      PrinterConfig printer;
      if (equals != std::string::npos) {
        printer.name = text.substr(0, equals);
        printer.port = text.substr(equals + 1);
      }
      if (!std::regex_match(printer.name, printerName) || printer.port.empty()) {
        error = "--printer: expected NAME=PORT (NAME of letters, digits, '-' and '_'), got " + text;
        return ParseResult::Error;
      }
      for (const PrinterConfig& other : options.printers) {
        if (other.name == printer.name) {
          error = "--printer: the name " + printer.name + " is given twice";
          return ParseResult::Error;
        }
      }
      options.printers.push_back(printer);
    } else if (option == "--db") {
      if (!value(options.database)) return ParseResult::Error;
    } else if (option == "--token-file") {
      if (!value(options.tokenFile)) return ParseResult::Error;
    } else if (option == "--call-log") {
      if (!value(options.callLog)) return ParseResult::Error;
    } else {
      error = "unknown option " + option;
      return ParseResult::Error;
    }
  }
  if (options.printers.empty()) {
    error = "at least one --printer NAME=PORT is needed";
  } else if (options.database.empty()) {
    error = "--db FILE is needed";
  } else if (options.tokenFile.empty()) {
    error = "--token-file FILE is needed";
  } else if (!options.allowRemote && !isLoopback(options.host)) {
    error = "--listen " + options.host + " is not a loopback address: add --allow-remote to serve other machines";
  }
  return error.empty() ? ParseResult::Run : ParseResult::Error;
}

}  // namespace kasolink::gateway
