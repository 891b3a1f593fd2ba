// Output stage of the legacy decoders: a sliding window of the last `history` bytes in front of a
// chunk that is handed to the ByteSink when full. Back references that reach before the start of
// the data read zeros, as the original encoders' zero-filled windows did.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "lmzip/engine/io/byte_io.h"

namespace lmzip::engine {

class OutputWindow {
 public:
  OutputWindow(ByteSink& sink, size_t history, size_t chunk = 32768)
      : sink(sink), history(history), buf(history + chunk, 0), pos(history), flushFrom(history) {}

  // False once the sink refused output.
  bool put(uint8_t byte) {
    if (pos == buf.size() && !flush()) return false;
    buf[pos++] = byte;
    ++total;
    return true;
  }
  // Copies `length` bytes from `distance` back (1 = the previous byte).
  bool copy(size_t distance, size_t length) {
    if (distance > history) return false;
    while (length--) {
      if (pos == buf.size() && !flush()) return false;
      buf[pos] = buf[pos - distance];
      ++pos;
      ++total;
    }
    return true;
  }
  bool flush() {
    if (pos > flushFrom && !sink.write(buf.data() + flushFrom, pos - flushFrom)) return false;
    std::memmove(buf.data(), buf.data() + pos - history, history);
    pos = flushFrom = history;
    return true;
  }
  uint64_t written() const { return total; }

 private:
  ByteSink& sink;
  size_t history;
  std::vector<uint8_t> buf;
  size_t pos;
  size_t flushFrom;
  uint64_t total = 0;
};

}  // namespace lmzip::engine
