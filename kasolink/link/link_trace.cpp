// The trace that keeps nothing.
#include "link/link_trace.h"

namespace kasolink::link {
namespace {

class SilentTrace final : public LinkTrace {
 public:
  void sent(const uint8_t*, size_t) override {}
  void received(const uint8_t*, size_t) override {}
  void diagnostic(const std::string&) override {}
};

}  // namespace

LinkTrace& silentTrace() {
  static SilentTrace trace;
  return trace;
}

}  // namespace kasolink::link
