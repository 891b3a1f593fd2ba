// bzip2 (zip method 12) through libbz2.
#include <bzlib.h>

#include <algorithm>

#include "lmzip/engine/codec/library_codecs.h"
#include "lmzip/engine/codec/stream_pump.h"

namespace lmzip::engine {
namespace {

// Points libbz2's stream at the pump's buffers, runs `call` and moves the buffers past what it
// took and gave.
template <class Call>
int bzStep(bz_stream& s, PumpBuffers& b, Call&& call) {
  s.next_in = const_cast<char*>(reinterpret_cast<const char*>(b.in));
  s.avail_in = static_cast<unsigned>(b.inAvail);
  s.next_out = reinterpret_cast<char*>(b.out);
  s.avail_out = static_cast<unsigned>(b.outAvail);
  const int rc = call();
  b.in = reinterpret_cast<const uint8_t*>(s.next_in);
  b.inAvail = s.avail_in;
  b.out = reinterpret_cast<uint8_t*>(s.next_out);
  b.outAvail = s.avail_out;
  return rc;
}

}  // namespace

DecodeStatus bunzip2(ByteSource& in, ByteSink& out, bool firstStreamOnly) {
  bz_stream s{};
  if (BZ2_bzDecompressInit(&s, 0, 0) != BZ_OK) return DecodeStatus::BadData;
  bool betweenStreams = false;  // one stream ended; another may follow
  const DecodeStatus status = pumpStream(in, out, [&](PumpBuffers& b) {
    if (betweenStreams) {
      if (b.inAvail == 0) return b.inputEnded ? StepResult::StreamEnd : StepResult::Continue;
      betweenStreams = false;
    }
    const int rc = bzStep(s, b, [&] { return BZ2_bzDecompress(&s); });
    if (rc == BZ_STREAM_END) {
      if (firstStreamOnly) return StepResult::StreamEnd;
      BZ2_bzDecompressEnd(&s);
      s = bz_stream{};
      if (BZ2_bzDecompressInit(&s, 0, 0) != BZ_OK) return StepResult::BadData;
      betweenStreams = true;
      return StepResult::Continue;
    }
    return rc == BZ_OK ? StepResult::Continue : StepResult::BadData;
  });
  BZ2_bzDecompressEnd(&s);
  return status;
}

DecodeStatus bzip2Compress(int level, ByteSource& in, ByteSink& out) {
  bz_stream s{};
  if (BZ2_bzCompressInit(&s, std::clamp(level, 1, 9), 0, 0) != BZ_OK) return DecodeStatus::BadData;
  const DecodeStatus status = pumpStream(in, out, [&](PumpBuffers& b) {
    const int rc = bzStep(s, b, [&] { return BZ2_bzCompress(&s, b.inputEnded ? BZ_FINISH : BZ_RUN); });
    if (rc == BZ_STREAM_END) return StepResult::StreamEnd;
    return rc == BZ_RUN_OK || rc == BZ_FINISH_OK ? StepResult::Continue : StepResult::BadData;
  });
  BZ2_bzCompressEnd(&s);
  return status;
}

}  // namespace lmzip::engine
