// One call of liblzma's lzma_code on the pump's buffers, shared by the LZMA and xz codecs.
#pragma once

#include <lzma.h>

#include "lmzip/engine/codec/stream_pump.h"

namespace lmzip::engine {

// Runs lzma_code (finishing once the input ended) and moves the buffers past what it took and
// gave. Data, format, option and memory errors are BadData; a call without progress is left to
// the pump, which then reports a cut-short stream.
inline StepResult lzmaStep(lzma_stream& s, PumpBuffers& b) {
  s.next_in = b.in;
  s.avail_in = b.inAvail;
  s.next_out = b.out;
  s.avail_out = b.outAvail;
  const lzma_ret rc = lzma_code(&s, b.inputEnded ? LZMA_FINISH : LZMA_RUN);
  b.in = s.next_in;
  b.inAvail = s.avail_in;
  b.out = s.next_out;
  b.outAvail = s.avail_out;
  if (rc == LZMA_STREAM_END) return StepResult::StreamEnd;
  return rc == LZMA_OK || rc == LZMA_BUF_ERROR ? StepResult::Continue : StepResult::BadData;
}

// Frees a liblzma stream when it goes out of scope.
struct LzmaStreamGuard {
  lzma_stream& s;
  ~LzmaStreamGuard() { lzma_end(&s); }
};

}  // namespace lmzip::engine
