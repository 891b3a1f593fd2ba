// Result codes of the codecs. Decoders and the deflate encoder never throw: they report one of
// these, and the stage above them turns it into the engine's exceptions (from the failing source or
// sink) or, when reading, into a failed CRC check. The encoder reports only Ok, SourceFailed and
// SinkStopped.
#pragma once

namespace lmzip::engine {

enum class DecodeStatus {
  Ok,            // the stream ended where its format says it ends
  BadData,       // invalid block type, invalid code, bad table, distance before the data start
  Truncated,     // the input ended before the stream did
  SourceFailed,  // the byte source reported a failure (its own error explains why)
  SinkStopped,   // the byte sink refused more output (size limit, write error, cancel)
};

const char* decodeStatusText(DecodeStatus status);

}  // namespace lmzip::engine
