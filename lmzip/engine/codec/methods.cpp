// Method table: stored, shrunk, reduced with factors 1-4, imploded, deflated, Deflate64, and the
// methods of the distribution's libraries (bzip2, LZMA, Zstandard, xz).
#include "lmzip/engine/codec/methods.h"

#include "lmzip/engine/codec/deflate64.h"
#include "lmzip/engine/codec/inflate.h"
#include "lmzip/engine/codec/legacy_decoders.h"
#include "lmzip/engine/codec/library_codecs.h"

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
  // One decoder per thread: its input buffer and output window are reused from entry to entry. It
  // reads the entry in the source's pieces and hands its output on in window-sized pieces, so an
  // entry of any size decodes in the same few hundred KB, which stay in the cache for the CRC.
  // A sink that decodes another deflated entry on the same thread while it takes this one's output
  // (a progress event that runs one) gets a decoder of its own, not this one's buffers.
  thread_local Inflater inflater;
  thread_local bool busy = false;
  if (busy) return Inflater().run(in, out);
  busy = true;  // sources and sinks never throw into a codec
  const DecodeStatus status = inflater.run(in, out);
  busy = false;
  return status;
}

DecodeStatus decodeDeflated64(ByteSource& in, ByteSink& out, const MethodParameters&) {
  return inflate64Stream(in, out);
}

DecodeStatus decodeBzip2(ByteSource& in, ByteSink& out, const MethodParameters& e) {
  return bunzip2(in, out, e.endUnknown);
}

// General purpose flag bit 1 of an LZMA entry: its data ends with the end marker.
constexpr uint16_t kLzmaEndMarkerFlag = 0x0002;

DecodeStatus decodeLzma(ByteSource& in, ByteSink& out, const MethodParameters& e) {
  return unlzma(in, out, (e.flags & kLzmaEndMarkerFlag) != 0, e.uncompressedSize);
}

DecodeStatus decodeZstd(ByteSource& in, ByteSink& out, const MethodParameters& e) {
  return unzstd(in, out, e.endUnknown);
}

DecodeStatus decodeXz(ByteSource& in, ByteSink& out, const MethodParameters& e) {
  return unxz(in, out, e.uncompressedSize, e.endUnknown);
}

constexpr CompressionMethodInfo kMethods[] = {
    {0, "Stored", copyStored},
    {1, "Shrunk", decodeShrunk},
    {2, "Reduced1", decodeReduced},
    {3, "Reduced2", decodeReduced},
    {4, "Reduced3", decodeReduced},
    {5, "Reduced4", decodeReduced},
    {6, "Imploded", decodeImploded},
    {8, "Deflated", decodeDeflated},
    {9, "Deflate64", decodeDeflated64},
    {12, "BZip2", decodeBzip2},
    {14, "LZMA", decodeLzma},
    {93, "Zstd", decodeZstd},
    {95, "XZ", decodeXz},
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
    case 7:
      return "Tokenized";
    case 10:
      return "PKWARE-DCL";
    case 18:
      return "IBM-TERSE";
    case 19:
      return "IBM-LZ77";
    case 94:
      return "MP3";
    case 96:
      return "JPEG";
    case 97:
      return "WavPack";
    case 98:
      return "PPMd";
    case 99:
      return "AES";
    default:
      return "Unknown";
  }
}

std::string unsupportedMethodText(uint16_t id) {
  return std::string("Unknown Compression Method (") + compressionMethodName(id) + ", method " + std::to_string(id) +
         ")";
}

}  // namespace lmzip::engine
