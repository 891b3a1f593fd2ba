// The library's link trace: raw byte log and standard output.
#include "api/link_trace.h"

#include <cstdio>

#include "api/raw_log.h"

namespace kasolink::api {
namespace {

class LibraryTrace final : public link::LinkTrace {
 public:
  void sent(const uint8_t* bytes, size_t count) override { rawLog(bytes, count, kTagSent); }
  void received(const uint8_t* bytes, size_t count) override { rawLog(bytes, count, kTagReceived); }
  void diagnostic(const std::string& line) override {
    std::fputs(line.c_str(), stdout);
    std::fputs("\n", stdout);
    std::fflush(stdout);
  }
};

}  // namespace

link::LinkTrace& libraryTrace() {
  static LibraryTrace trace;
  return trace;
}

}  // namespace kasolink::api
