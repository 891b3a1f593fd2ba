// The zip Zstandard method (93) through libzstd.
#include <zstd.h>

#include <algorithm>
#include <memory>

#include "lmzip/engine/codec/library_codecs.h"
#include "lmzip/engine/codec/stream_pump.h"

namespace lmzip::engine {
namespace {

struct DCtxFree {
  void operator()(ZSTD_DCtx* c) const { ZSTD_freeDCtx(c); }
};
struct CCtxFree {
  void operator()(ZSTD_CCtx* c) const { ZSTD_freeCCtx(c); }
};

// Moves the pump's buffers past what a libzstd call took and gave.
void advance(PumpBuffers& b, const ZSTD_inBuffer& in, const ZSTD_outBuffer& out) {
  b.in += in.pos;
  b.inAvail -= in.pos;
  b.out += out.pos;
  b.outAvail -= out.pos;
}

}  // namespace

DecodeStatus unzstd(ByteSource& in, ByteSink& out, bool firstStreamOnly) {
  thread_local std::unique_ptr<ZSTD_DCtx, DCtxFree> ctx(ZSTD_createDCtx());  // as the compressor's, below
  if (!ctx || ZSTD_isError(ZSTD_DCtx_reset(ctx.get(), ZSTD_reset_session_and_parameters))) return DecodeStatus::BadData;
  bool frameDone = false;  // the last call ended a frame; the data may end here
  return pumpStream(in, out, [&](PumpBuffers& b) {
    if (b.inAvail == 0 && b.inputEnded && frameDone) return StepResult::StreamEnd;
    ZSTD_inBuffer input{b.in, b.inAvail, 0};
    ZSTD_outBuffer output{b.out, b.outAvail, 0};
    const size_t rc = ZSTD_decompressStream(ctx.get(), &output, &input);
    advance(b, input, output);
    if (ZSTD_isError(rc)) return StepResult::BadData;
    frameDone = rc == 0;
    return frameDone && firstStreamOnly ? StepResult::StreamEnd : StepResult::Continue;
  });
}

DecodeStatus zstdCompress(int level, ByteSource& in, ByteSink& out) {
  // One context per thread for the whole run: making one allocates and clears its tables, which
  // costs as much as compressing a small file.
  thread_local std::unique_ptr<ZSTD_CCtx, CCtxFree> ctx(ZSTD_createCCtx());
  if (!ctx || ZSTD_isError(ZSTD_CCtx_reset(ctx.get(), ZSTD_reset_session_and_parameters)) ||
      ZSTD_isError(
          ZSTD_CCtx_setParameter(ctx.get(), ZSTD_c_compressionLevel, std::clamp(level, 1, ZSTD_maxCLevel())))) {
    return DecodeStatus::BadData;
  }
  return pumpStream(in, out, [&](PumpBuffers& b) {
    ZSTD_inBuffer input{b.in, b.inAvail, 0};
    ZSTD_outBuffer output{b.out, b.outAvail, 0};
    const size_t rc = ZSTD_compressStream2(ctx.get(), &output, &input, b.inputEnded ? ZSTD_e_end : ZSTD_e_continue);
    advance(b, input, output);
    if (ZSTD_isError(rc)) return StepResult::BadData;
    return b.inputEnded && rc == 0 ? StepResult::StreamEnd : StepResult::Continue;
  });
}

}  // namespace lmzip::engine
