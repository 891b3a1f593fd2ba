// Raw deflate decoder after RFC 1951: the streaming decoder of inflate_stream.h with deflate's
// window and lengths. See inflate.h for the contract and huffman_table.h for the layout of the
// lookup tables.
#include "lmzip/engine/codec/inflate.h"

#include "lmzip/engine/codec/inflate_stream.h"

namespace lmzip::engine {

using namespace inflate;

namespace {

struct DeflateFormat {
  static constexpr size_t kHistory = 32768;
  static constexpr size_t kMaxMatch = 258;
  static constexpr size_t kChunk = kInflateChunk;
  static constexpr bool kLongLengths = false;
};

}  // namespace

struct Inflater::State : StreamInflater<DeflateFormat> {};

Inflater::Inflater() : state(std::make_unique<State>()) {}
Inflater::~Inflater() = default;

DecodeStatus Inflater::run(ByteSource& in, ByteSink& out) { return state->run(in, out); }

DecodeStatus inflateStream(ByteSource& in, ByteSink& out) {
  Inflater inflater;
  return inflater.run(in, out);
}

const char* decodeStatusText(DecodeStatus status) {
  switch (status) {
    case DecodeStatus::Ok:
      return "ok";
    case DecodeStatus::BadData:
      return "invalid compressed data";
    case DecodeStatus::Truncated:
      return "compressed data ends too early";
    case DecodeStatus::SourceFailed:
      return "reading the compressed data failed";
    case DecodeStatus::SinkStopped:
      return "output refused";
  }
  return "unknown";
}

}  // namespace lmzip::engine
