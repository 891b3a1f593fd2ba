#include "gateway/log.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace kasolink::gateway {

void logLine(Level level, const std::string& message) {
  static const bool journal = std::getenv("JOURNAL_STREAM") != nullptr;
  static std::mutex lock;
  std::lock_guard<std::mutex> hold(lock);
  if (journal) std::fprintf(stderr, "<%d>", static_cast<int>(level));
  std::fprintf(stderr, "kasolink-gateway: %s\n", message.c_str());
  std::fflush(stderr);
}

}  // namespace kasolink::gateway
