// Command-line parsing of kasolink-sim.
#include "sim/options.h"

#include <charconv>
#include <cstring>

namespace kasolink::sim {

// Turns the argument list into ServerOptions, walking it once from left to right. parseOptions
// matches each option by exact text and draws values through two local helpers, which advance the
// same index. Every numeric value ends up in toNumber, and the CMD:CODE form goes through
// parseRefuse first. The first bad option or value ends the walk, and what earlier options stored
// stays in place. When an option that takes a value is repeated, the later value replaces the
// earlier one, except that refusals add up per command.
const char* const kUsage =
    "Usage: kasolink-sim [OPTION]...\n"
    "Plays a fiscal receipt printer on TCP (and optionally a pseudo-terminal), printing every\n"
    "finished document to standard output, 40 columns wide. The first output line names the\n"
    "listening address (and the pseudo-terminal): \"listening tcp HOST:PORT [pty PATH]\".\n"
    "\n"
    "  --tcp HOST:PORT     listen there (default 127.0.0.1:64000; port 0 picks a free port)\n"
    "  --allow-remote      allow a HOST that is not a loopback address\n"
    "  --pty               also serve a pseudo-terminal (a serial link)\n"
    "  --baud N            pace the pseudo-terminal as a serial line of N baud (10 bits a\n"
    "                      byte), in both directions; without it the terminal runs at full speed\n"
    "  --state FILE        keep the journal, counters and settings in FILE between runs\n"
    "  --images DIR        also save every printed logo, graphic and QR code in DIR as a\n"
    "                      PNG file (NNNN-what.png; DIR is created when missing)\n"
    "  --refuse CMD:CODE   refuse command CMD (hex, e.g. 0x24) with device code CODE (1-255);\n"
    "                      may be repeated\n"
    "  --corrupt-block N   send the N-th answer block of each link with a wrong check byte\n"
    "  --silent-after N    answer N frames per link, then nothing at all\n"
    "  --hangup-after N    answer N frames per link, then close the connection\n"
    "  --delay MS          wait MS milliseconds before each answer\n"
    "  --busy              while waiting, answer the host's pokes with XOFF (busy); without\n"
    "                      --delay, every answer then waits 4000 ms\n"
    "  --help              show this help\n"
    "\n"
    "SIGINT or SIGTERM stops the simulator cleanly (the state file is saved).\n";

namespace {

// Accepts the text only if all of it is one number: "12x" stops from_chars before the end and
// fails. For an unsigned type from_chars takes no sign, blank or 0x prefix, and a number too large
// for 64 bits comes back as an error code. A number above max also fails, but value has been
// overwritten by then, so callers use it only after true.
bool toNumber(const std::string& text, uint64_t max, uint64_t& value, int base = 10) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value, base);
  return ec == std::errc() && ptr == end && value <= max;
}

// Splits at the first colon and reads the command as hex but the code as decimal: "0x24:16"
// refuses command 36 with code 16.
bool parseRefuse(const std::string& text, FaultOptions& faults) {
  const size_t colon = text.find(':');
  if (colon == std::string::npos) return false;
  std::string command = text.substr(0, colon);
  // from_chars does not take a 0x prefix even in base 16, so it is cut off here. The size test
  // leaves a bare "0x" whole, which then fails as a number.
  if (command.size() > 2 && command[0] == '0' && (command[1] == 'x' || command[1] == 'X')) command.erase(0, 2);
  uint64_t cmd = 0, code = 0;
  // Both numbers are limited to 255, so the narrowing to uint8_t below loses nothing. Code 0 is
  // turned down.
  if (!toNumber(command, 255, cmd, 16) || !toNumber(text.substr(colon + 1), 255, code) || code == 0) return false;
  faults.refuse[static_cast<uint8_t>(cmd)] = static_cast<uint8_t>(code);
  return true;
}

}  // namespace

ParseResult parseOptions(int argc, const char* const* argv, ServerOptions& options, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    // Takes the following argument whatever it looks like, so in "--state --pty" the second word
    // becomes the file name. Advancing i here keeps the loop from reading the value as an option.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = option + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    // Checks the upper limit only; an option with a lower limit tests it afterwards. A missing
    // value keeps the message already set by value().
    auto count = [&](uint64_t max, uint64_t& out) {
      std::string text;
      if (!value(text)) return false;
      if (!toNumber(text, max, out)) {
        error = option + ": not a number in range: " + text;
        return false;
      }
      return true;
    };
    std::string text;
    uint64_t n = 0;
    if (option == "--help" || option == "-h") {
      // Returns at once, so arguments after the help option are not examined, while a bad one
      // before it has already ended in Error.
      return ParseResult::Help;
    } else if (option == "--tcp") {
      if (!value(text)) return ParseResult::Error;
      // The last colon separates the port, because an IPv6 host has colons of its own:
      // "[::1]:64000" splits into "[::1]" and "64000".
      const size_t colon = text.rfind(':');
      if (colon == std::string::npos || colon + 1 == text.size()) {
        error = "--tcp: expected HOST:PORT, got " + text;
        return ParseResult::Error;
      }
      options.host = text.substr(0, colon);
      // The brackets only set an IPv6 address apart from the port, so "[::1]" is stored as "::1".
      if (options.host.size() > 2 && options.host.front() == '[' && options.host.back() == ']') {
        options.host = options.host.substr(1, options.host.size() - 2);
      }
      options.port = text.substr(colon + 1);
      // The port stays stored as text; n serves only to check that it is a number up to 65535.
      // Port 0 passes.
      if (!toNumber(options.port, 65535, n)) {
        error = "--tcp: bad port " + options.port;
        return ParseResult::Error;
      }
    } else if (option == "--allow-remote") {
      // Only recorded here: parsing does not compare the host with the loopback addresses, so the
      // order of this option and --tcp does not matter.
      options.allowRemote = true;
    } else if (option == "--pty") {
      options.pty = true;
    } else if (option == "--baud") {
      if (!count(4000000, n)) return ParseResult::Error;
      // The lower limit also shuts out 0, by which a PacedPort could not divide to get its time
      // per byte. At 50 baud a byte takes 200 ms.
      if (n < 50) {
        error = "--baud: expected 50 to 4000000, got " + std::to_string(n);
        return ParseResult::Error;
      }
      options.ptyBaud = static_cast<uint32_t>(n);
    } else if (option == "--state") {
      if (!value(options.stateFile)) return ParseResult::Error;
    } else if (option == "--images") {
      if (!value(options.imagesDir)) return ParseResult::Error;
    } else if (option == "--refuse") {
      if (!value(text)) return ParseResult::Error;
      if (!parseRefuse(text, options.faults)) {
        error = "--refuse: expected CMD:CODE (hex command, code 1-255), got " + text;
        return ParseResult::Error;
      }
    } else if (option == "--corrupt-block") {
      // The UINT32_MAX limit makes the cast below exact; a larger number is reported rather than
      // cut down.
      if (!count(UINT32_MAX, n)) return ParseResult::Error;
      options.faults.corruptBlock = static_cast<uint32_t>(n);
    } else if (option == "--silent-after") {
      if (!count(UINT32_MAX, n)) return ParseResult::Error;
      options.faults.silentAfter = static_cast<uint32_t>(n);
    } else if (option == "--hangup-after") {
      if (!count(UINT32_MAX, n)) return ParseResult::Error;
      options.faults.hangupAfter = static_cast<uint32_t>(n);
    } else if (option == "--delay") {
      // At most ten minutes, which also fits the int it is stored in.
      if (!count(600000, n)) return ParseResult::Error;
      options.faults.delayMs = static_cast<int>(n);
    } else if (option == "--busy") {
      options.faults.busy = true;
    } else {
      error = "unknown option " + option;
      return ParseResult::Error;
    }
  }
  return ParseResult::Run;
}

}  // namespace kasolink::sim
