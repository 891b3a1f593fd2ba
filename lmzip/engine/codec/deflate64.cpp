// Deflate64 decoder: the streaming inflate decoder with Deflate64's window and lengths.
#include "lmzip/engine/codec/deflate64.h"

#include <memory>

#include "lmzip/engine/codec/inflate_stream.h"

namespace lmzip::engine {
namespace {

struct Deflate64Format {
  static constexpr size_t kHistory = 65536;
  static constexpr size_t kMaxMatch = 65538;
  static constexpr size_t kChunk = 2 * 65536;  // room for a whole longest match behind the limit
  static constexpr bool kLongLengths = true;
};

}  // namespace

DecodeStatus inflate64Stream(ByteSource& in, ByteSink& out) {
  auto state = std::make_unique<inflate::StreamInflater<Deflate64Format>>();
  return state->run(in, out);
}

}  // namespace lmzip::engine
