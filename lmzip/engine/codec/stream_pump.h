// The loop between the engine's byte streams and a compression library's buffer-to-buffer calls
// (libbz2, liblzma, libzstd), shared by their decoders and encoders: input is read into one buffer,
// the library's step moves what it can into another, and the output goes to the sink.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "lmzip/engine/codec/decode_status.h"
#include "lmzip/engine/io/byte_io.h"

namespace lmzip::engine {

// The buffers a step works on: it consumes from `in` and fills `out`, advancing both.
struct PumpBuffers {
  const uint8_t* in = nullptr;
  size_t inAvail = 0;
  uint8_t* out = nullptr;
  size_t outAvail = 0;
  bool inputEnded = false;  // the source has nothing more: a decoder must end, an encoder finish
};

enum class StepResult {
  Continue,   // call again (with more input or output room)
  StreamEnd,  // the stream is complete (a decoder saw its end, an encoder finished)
  BadData,    // the library refused the input
};

constexpr size_t kPumpPiece = 65536;

// Calls `step(PumpBuffers&)` until it reports the end or a failure. A step that makes no progress
// after the input ended means the stream is cut short: Truncated. Output produced before a
// failure is still handed to the sink, as inflate does with finished blocks.
template <class Step>
DecodeStatus pumpStream(ByteSource& source, ByteSink& sink, Step&& step) {
  std::unique_ptr<uint8_t[]> inBuf(new uint8_t[kPumpPiece]);
  std::unique_ptr<uint8_t[]> outBuf(new uint8_t[kPumpPiece]);
  PumpBuffers b;
  b.out = outBuf.get();
  b.outAvail = kPumpPiece;
  for (;;) {
    if (b.inAvail == 0 && !b.inputEnded) {
      const ptrdiff_t n = source.read(inBuf.get(), kPumpPiece);
      if (n < 0) return DecodeStatus::SourceFailed;
      b.in = inBuf.get();
      b.inAvail = static_cast<size_t>(n);
      b.inputEnded = n == 0;
    }
    const size_t inBefore = b.inAvail;
    const StepResult r = step(b);
    const size_t produced = kPumpPiece - b.outAvail;
    if (produced > 0) {
      if (!sink.write(outBuf.get(), produced)) return DecodeStatus::SinkStopped;
      b.out = outBuf.get();
      b.outAvail = kPumpPiece;
    }
    if (r == StepResult::StreamEnd) return DecodeStatus::Ok;
    if (r == StepResult::BadData) return DecodeStatus::BadData;
    if (b.inputEnded && produced == 0 && b.inAvail == inBefore) return DecodeStatus::Truncated;
  }
}

}  // namespace lmzip::engine
