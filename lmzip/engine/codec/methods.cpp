// Method table: stored, shrunk, reduced with factors 1-4, imploded, deflated.
#include "lmzip/engine/codec/methods.h"

#include "lmzip/engine/codec/inflate.h"
#include "lmzip/engine/codec/legacy_decoders.h"

namespace lmzip::engine {
namespace {

DecodeStatus copyStored(ByteSource& in, ByteSink& out, const MethodParameters&) {
  uint8_t buf[32768];
  for (;;) {
    const ptrdiff_t n = in.read(buf, sizeof buf);
    if (n < 0) return DecodeStatus::SourceFailed;
    if (n == 0) return DecodeStatus::Ok;
    if (!out.write(buf, static_cast<size_t>(n))) return DecodeStatus::SinkStopped;
  }
}

DecodeStatus decodeShrunk(ByteSource& in, ByteSink& out, const MethodParameters& e) {
  return unshrink(in, out, e.uncompressedSize);
}

DecodeStatus decodeReduced(ByteSource& in, ByteSink& out, const MethodParameters& e) {
  return unreduce(in, out, e.method - 1u, e.uncompressedSize);
}

DecodeStatus decodeImploded(ByteSource& in, ByteSink& out, const MethodParameters& e) {
  return explode(in, out, e.flags, e.compressedSize, e.uncompressedSize);
}

DecodeStatus decodeDeflated(ByteSource& in, ByteSink& out, const MethodParameters&) {
  // One decoder per thread: its tables and window are reused from entry to entry.
  thread_local Inflater inflater;
  return inflater.run(in, out);
}

constexpr CompressionMethodInfo kMethods[] = {
    {0, "Stored", copyStored},        {1, "Shrunk", decodeShrunk},     {2, "Reduced1", decodeReduced},
    {3, "Reduced2", decodeReduced},   {4, "Reduced3", decodeReduced},  {5, "Reduced4", decodeReduced},
    {6, "Imploded", decodeImploded},  {8, "Deflated", decodeDeflated},
};

}  // namespace

const CompressionMethodInfo* findCompressionMethod(uint16_t id) {
  for (const auto& m : kMethods) {
    if (m.id == id) return &m;
  }
  return nullptr;
}

const char* compressionMethodName(uint16_t id) {
  if (const auto* m = findCompressionMethod(id)) return m->name;
  switch (id) {
    case 9: return "Deflate64";
    case 12: return "BZip2";
    case 14: return "LZMA";
    case 93: return "Zstd";
    case 99: return "AES";
    default: return "Unknown";
  }
}

}  // namespace lmzip::engine
