// Method table: stored, shrunk, reduced with factors 1-4, imploded, deflated, Deflate64, and the
// methods of the distribution's libraries (bzip2, LZMA, Zstandard, xz).
#include "lmzip/engine/codec/methods.h"

#include <memory>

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

// Entries whose both sizes are at most this take the whole-buffer path of inflate: their
// compressed data is read into memory and decoded straight into one output buffer.
constexpr uint64_t kWholeBufferLimit = uint64_t(8) << 20;

// A source that hands out bytes already read, then the rest of another source.
class PrefixedSource final : public ByteSource {
 public:
  PrefixedSource(const uint8_t* data, size_t size, ByteSource& rest) : prefix(data, size), rest(rest) {}
  ptrdiff_t read(uint8_t* buf, size_t max) override {
    const ptrdiff_t n = prefix.read(buf, max);
    return n > 0 ? n : rest.read(buf, max);
  }

 private:
  MemorySource prefix;
  ByteSource& rest;
};

DecodeStatus decodeDeflated(ByteSource& in, ByteSink& out, const MethodParameters& e) {
  // One streaming decoder per thread: its tables and window are reused from entry to entry.
  thread_local Inflater inflater;
  if (e.uncompressedSize == 0 || e.uncompressedSize > kWholeBufferLimit || e.compressedSize > kWholeBufferLimit) {
    return inflater.run(in, out);
  }
  // The source gives at most the stored compressed size (less when encrypted: the encryption
  // header is not part of the stream).
  const size_t capacity = static_cast<size_t>(e.compressedSize);
  std::unique_ptr<uint8_t[]> packed(new uint8_t[capacity + 1]);
  size_t have = 0;
  for (;;) {
    const ptrdiff_t n = in.read(packed.get() + have, capacity + 1 - have);
    if (n < 0) return DecodeStatus::SourceFailed;
    if (n == 0) break;
    have += static_cast<size_t>(n);
    if (have > capacity) break;  // more than announced: let the streaming decoder take it all
  }
  if (have <= capacity) {
    const size_t size = static_cast<size_t>(e.uncompressedSize);
    std::unique_ptr<uint8_t[]> unpacked(new uint8_t[size]);
    size_t written = 0;
    if (inflateInto(packed.get(), have, unpacked.get(), size, written) == DecodeStatus::Ok) {
      return out.write(unpacked.get(), written) ? DecodeStatus::Ok : DecodeStatus::SinkStopped;
    }
  }
  // A faulty stream, or one that decodes to more than its entry announces: the streaming decoder
  // goes over it again, so that the stage above sees the same output and status as for any entry.
  PrefixedSource again(packed.get(), have, in);
  return inflater.run(again, out);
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
