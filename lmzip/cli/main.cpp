// lmzip-cli: lists, tests, extracts, adds and deletes zip entries with the lmzip engine. Exit
// status 0 / 1 / 2 as the usage text says.
#include <cstdio>
#include <string>

#include "lmzip/cli/cli.h"
#include "lmzip/cli/cli_options.h"
#include "lmzip/console/interrupt.h"

int main(int argc, char** argv) {
  using namespace lmzip;
  cli::Options options;
  bool help;
  std::string error;
  if (!cli::parseOptions(argc, argv, options, help, error)) {
    std::fprintf(stderr, "lmzip-cli: %s\n%s", error.c_str(), cli::kUsage);
    return 2;
  }
  if (help) {
    std::fputs(cli::kUsage, stdout);
    return 0;
  }
  console::installInterruptHandler();
  try {
    cli::Cli session(options);
    return session.run();
  } catch (const engine::EUserCanceled& e) {
    std::fprintf(stderr, "lmzip-cli: %s: %s\n", options.archive.c_str(), e.what());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "lmzip-cli: %s: %s\n", options.archive.c_str(), e.what());
    return 2;
  }
}
