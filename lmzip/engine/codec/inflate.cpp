// Raw deflate decoder after RFC 1951: the one-call streaming form and the status texts. The decoder
// itself (Inflater, inflateInto, inflateBuffer) is in inflate_buffer.cpp; see inflate.h for the
// contract and huffman_table.h for the layout of the lookup tables.
#include "lmzip/engine/codec/inflate.h"

namespace lmzip::engine {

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
