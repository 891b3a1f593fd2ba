// LinkTrace: the one hook through which a link reports what it does, given to it when it is
// created: every byte it sends or receives (the library writes them to the raw byte log) and the
// diagnostic lines meant for an operator (the library prints them on the host's standard output).
// The exchanges running on a link report through the same hook, so a link and its protocol never
// need to know where their traces end up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kasolink::link {

class LinkTrace {
 public:
  virtual ~LinkTrace() = default;
  virtual void sent(const uint8_t* bytes, size_t count) = 0;
  virtual void received(const uint8_t* bytes, size_t count) = 0;
  // One line of text, given without its line break.
  virtual void diagnostic(const std::string& line) = 0;
};

// A trace that keeps and prints nothing: for links nobody watches (fuzz targets, tools).
LinkTrace& silentTrace();

}  // namespace kasolink::link
