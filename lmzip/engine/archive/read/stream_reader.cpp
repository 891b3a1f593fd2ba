// An archive read front to back from a pipe (see stream_reader.h).
#include "lmzip/engine/archive/read/stream_reader.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "lmzip/engine/archive/errors.h"
#include "lmzip/engine/archive/format/zip_format.h"
#include "lmzip/engine/archive/read/entry_decryption.h"
#include "lmzip/engine/archive/read/entry_stages.h"
#include "lmzip/engine/codec/methods.h"
#include "lmzip/engine/crypto/winzip_aes.h"

namespace lmzip::engine {

// The input as a stream that goes forward and back within the last kKeep bytes behind the
// furthest point asked for: enough for the headers' own seeks and for the descriptor behind a
// decoder's last piece.
class LookbackStream : public platform::TStream {
 public:
  static constexpr size_t kCapacity = size_t(1) << 20;
  static constexpr size_t kKeep = size_t(256) << 10;

  explicit LookbackStream(ByteSource& input) : input(input), buffer(kCapacity) {}
  size_t Read(void* buf, size_t size) override {
    size_t done = 0;
    while (done < size) {
      const uint8_t* p;
      const size_t n = view(pos, size - done, p);
      if (n == 0) break;
      std::memcpy(static_cast<uint8_t*>(buf) + done, p, n);
      done += n;
      pos += n;
    }
    return done;
  }
  size_t Write(const void*, size_t) override { return 0; }
  // Going back further than the window is a fault of the reader, never of the input.
  void Seek(uint64_t position) override {
    if (position < base) throw EFatalUnzipError("Cannot go back in a pipe");
    pos = position;
  }
  uint64_t Position() const override { return pos; }
  uint64_t Size() override { return base + fill; }
  bool failed() const { return sourceFailed; }

  // Up to `want` (at most kKeep) bytes at `at` in one piece: their count, 0 at the end of the input.
  size_t view(uint64_t at, size_t want, const uint8_t*& data) {
    want = std::min(want, kKeep);
    while (base + fill < at + want && refill(at)) {
    }
    if (at < base || at >= base + fill) return 0;
    data = buffer.data() + (at - base);
    return static_cast<size_t>(std::min<uint64_t>(want, base + fill - at));
  }

 private:
  bool refill(uint64_t at) {
    if (ended) return false;
    if (fill == buffer.size() || at > base + fill) {
      const uint64_t anchor = std::min(at, base + fill);
      const uint64_t keepFrom = anchor - std::min<uint64_t>(anchor - base, kKeep);
      const size_t drop = static_cast<size_t>(keepFrom - base);
      std::memmove(buffer.data(), buffer.data() + drop, fill - drop);
      fill -= drop;
      base = keepFrom;
    }
    const ptrdiff_t n = input.read(buffer.data() + fill, buffer.size() - fill);
    if (n <= 0) {
      sourceFailed = n < 0;
      ended = true;
      return false;
    }
    fill += static_cast<size_t>(n);
    return true;
  }

  ByteSource& input;
  std::vector<uint8_t> buffer;
  uint64_t base = 0;  // input position of buffer[0]
  size_t fill = 0;
  uint64_t pos = 0;
  bool ended = false;
  bool sourceFailed = false;
};

namespace {

constexpr uint64_t kUnknown = UINT64_MAX;

// A data descriptor's values and length.
struct Descriptor {
  uint32_t crc = 0;
  uint64_t compressed = 0;
  uint64_t uncompressed = 0;
  unsigned length = 0;
};

// The descriptor forms at `p` (`n` bytes there): with or without signature, 32- or 64-bit sizes.
// `accept` picks the one that fits what is known of the entry.
// The form of `wide` sizes comes first (an entry with a Zip64 field in its local header has them).
template <class Accept>
bool readDescriptor(const uint8_t* p, size_t n, bool wideFirst, Accept&& accept, Descriptor& out) {
  for (const bool signature : {true, false}) {
    if (signature && (n < 4 || loadLe32(p) != kDataDescriptorSignature)) continue;
    const uint8_t* q = p + (signature ? 4 : 0);
    const size_t have = n - (signature ? 4 : 0);
    for (const bool wide : {wideFirst, !wideFirst}) {
      const size_t need = wide ? 20 : 12;
      if (have < need) continue;
      Descriptor d;
      d.crc = loadLe32(q);
      d.compressed = wide ? loadLe64(q + 4) : loadLe32(q + 4);
      d.uncompressed = wide ? loadLe64(q + 12) : loadLe32(q + 8);
      d.length = static_cast<unsigned>(need + (signature ? 4 : 0));
      if (accept(d)) {
        out = d;
        return true;
      }
    }
  }
  return false;
}

// The AES cipher of data whose end shows only after the decoder read past it: bytes are decrypted
// as they come, but taken into the authentication code only once they lie kLag behind the
// furthest read (a decoder reads at most one piece beyond its end), the rest once the end is known.
class TrailingAuthentication : public DataCipher {
 public:
  static constexpr uint64_t kLag = 2 * kChunkSize;
  TrailingAuthentication(WinZipAes& aes, LookbackStream& stream, uint64_t from)
      : aes(aes), stream(stream), done(from), read(from) {}
  void encrypt(uint8_t*, size_t) override {}
  void decrypt(uint8_t* data, size_t size) override {
    aes.decryptOnly(data, size);
    read += size;
    if (read >= done + kLag) authenticateTo(read - kLag);
  }
  // False when the bytes up to `to` are no longer (or not yet) there.
  bool authenticateTo(uint64_t to) {
    while (done < to) {
      const uint8_t* p;
      const size_t n = stream.view(done, static_cast<size_t>(std::min<uint64_t>(to - done, kChunkSize)), p);
      if (n == 0) return false;
      aes.authenticateEncrypted(p, n);
      done += n;
    }
    return true;
  }

 private:
  WinZipAes& aes;
  LookbackStream& stream;
  uint64_t done;  // authenticated up to here
  uint64_t read;  // decrypted up to here
};

// Whether the descriptor `d` read at `p` (`n` bytes there) ends an entry: with its signature, or
// without one when the next record's signature follows it (twelve zero bytes of stored data would
// otherwise read as the descriptor of an empty entry).
bool endsEntry(const uint8_t* p, size_t n, const Descriptor& d) {
  if (d.length == 16 || d.length == 24) return true;
  if (n < d.length + 4) return false;
  const uint32_t next = loadLe32(p + d.length);
  return next == kLocalHeaderSignature || next == kCentralRecordSignature;
}

// LZMA stops at its end marker only when flag bit 1 says there is one.
bool endsItself(uint16_t method, uint16_t flags) {
  switch (method) {
    case 8:
    case 9:
    case 12:
    case 93:
    case 95:
      return true;
    case 14:
      return (flags & 0x0002) != 0;
    default:
      return false;
  }
}

}  // namespace

StreamReader::StreamReader(ByteSource& input, int oemCodePage)
    : stream(std::make_unique<LookbackStream>(input)), oemCodePage(oemCodePage) {}

StreamReader::~StreamReader() = default;

uint64_t StreamReader::position() const { return stream->Position(); }

void StreamReader::fatal(const TZipHeaderInfo& e, const std::string& why) const {
  throw EFatalUnzipError(e.FullName() + ": " + why);
}

bool StreamReader::next(TZipHeaderInfo& e) {
  if (finished) return false;
  for (;;) {
    const uint64_t at = stream->Position();
    uint8_t sig[4];
    const size_t n = stream->Read(sig, sizeof sig);
    if (stream->failed()) throw EFatalUnzipError("Cannot read the input");
    if (n == 0 && at == 0) throw EFatalUnzipError("the input is empty: not a zip archive");
    if (n < 4) {
      throw EFatalUnzipError("the archive ends at byte " + std::to_string(at + n) +
                             ", before its central directory (cut short?)");
    }
    switch (loadLe32(sig)) {
      case kLocalHeaderSignature:
        stream->Seek(at);
        if (!e.ReadLocalHeader(*stream, oemCodePage)) {
          throw EFatalUnzipError("the archive ends inside the local header at byte " + std::to_string(at) +
                                 " (cut short?)");
        }
        return true;
      case kCentralRecordSignature:
      case kEndRecordSignature:
      case kZip64EndRecordSignature:
        stream->Seek(at);
        readThroughDirectory();
        finished = true;
        return false;
      case kDataDescriptorSignature:
        if (at == 0) continue;  // the mark in front of a split archive's first volume
        [[fallthrough]];
      default:
        throw EFatalUnzipError(at == 0 ? std::string("not a zip archive (no local header at its start)")
                                       : "no local header at byte " + std::to_string(at));
    }
  }
}

void StreamReader::readThroughDirectory() {
  // Each record: its fixed part, then the lengths in it that say how much follows.
  struct Record {
    uint32_t signature;
    unsigned fixed;
    std::function<uint64_t(const uint8_t*)> rest;
  };
  const Record records[] = {
      {kCentralRecordSignature, kCentralRecordSize,
       [](const uint8_t* p) -> uint64_t { return uint64_t(loadLe16(p + 28)) + loadLe16(p + 30) + loadLe16(p + 32); }},
      {kZip64EndRecordSignature, 12, [](const uint8_t* p) { return loadLe64(p + 4); }},
      {kZip64LocatorSignature, kZip64LocatorSize, [](const uint8_t*) -> uint64_t { return 0; }},
      {kEndRecordSignature, kEndRecordSize, [](const uint8_t* p) -> uint64_t { return loadLe16(p + 20); }},
  };
  for (;;) {
    const uint64_t at = stream->Position();
    uint8_t fixed[kCentralRecordSize];
    if (!stream->ReadExact(fixed, 4)) break;
    const Record* record = nullptr;
    for (const Record& r : records) {
      if (r.signature == loadLe32(fixed)) record = &r;
    }
    if (!record) throw EFatalUnzipError("no central directory record at byte " + std::to_string(at));
    if (!stream->ReadExact(fixed + 4, record->fixed - 4)) break;
    const uint64_t end = stream->Position() + record->rest(fixed);
    // Skipped as a read, so that a cut shows.
    const uint8_t* p;
    size_t n = 1;
    while (stream->Position() < end && (n = stream->view(stream->Position(), kChunkSize, p)) > 0) {
      stream->Seek(std::min<uint64_t>(end, stream->Position() + n));
    }
    if (stream->Position() < end) break;
    if (record->signature == kEndRecordSignature) return;
  }
  throw EFatalUnzipError("the archive ends inside its central directory (cut short?)");
}

StreamReader::Result StreamReader::readData(TZipHeaderInfo& e, ByteSink* output, std::string& password,
                                            const AskPassword& ask) {
  const uint64_t dataStart = stream->Position();
  {
    const uint8_t* extra;
    const size_t n = stream->view(dataStart - e.LocalExtraLength, e.LocalExtraLength, extra);
    wideDescriptor = n == e.LocalExtraLength &&
                     findExtraBlock(std::string_view(reinterpret_cast<const char*>(extra), n), kExtraZip64);
  }
  // A streamed entry's header may hold sizes the writer meant to keep (Info-ZIP's zip - gives a
  // stored encrypted entry the size without its encryption header): where the data shows its own
  // end, the descriptor decides.
  const bool findsOwnEnd = e.DataMethod() == 0 || endsItself(e.DataMethod(), e.Flags);
  const bool sizesKnown = !e.HasDataDescriptor() || (e.CompressedSize != 0 && !findsOwnEnd);
  Result result;
  const auto skipKnown = [&](const std::string& problem) {
    stream->Seek(dataStart + e.CompressedSize);
    skipDescriptor(e);
    result.problem = problem;
    return result;
  };
  const CompressionMethodInfo* method = findCompressionMethod(e.DataMethod());
  if (!method) {
    if (sizesKnown) return skipKnown(unsupportedMethodText(e.DataMethod()));
    fatal(e, unsupportedMethodText(e.DataMethod()) + ", and only its data descriptor would tell where it ends");
  }
  if (e.IsAes()) {
    if (!sizesKnown && e.Aes.status != AesFieldStatus::Ok) fatal(e, aesFieldProblem(e.Aes));
    if (const std::string problem = aesEntryProblem(e); sizesKnown && !problem.empty()) return skipKnown(problem);
  }
  if (!sizesKnown && !findsOwnEnd) {
    fatal(e, std::string(method->name) +
                 " data does not show where it ends, and its size is only in its data descriptor: read the "
                 "archive from a file");
  }
  std::unique_ptr<DataCipher> cipher;
  if (needsPassword(e)) {
    TZipHeaderInfo framed = e;
    if (!sizesKnown) framed.CompressedSize = kUnknown;  // the header check needs no size
    for (;;) {
      cipher = openEntryCipher(framed, *stream, dataStart, password);
      if (cipher || !ask || !ask(e, password)) break;
    }
    if (!cipher) {
      if (sizesKnown) return skipKnown("wrong password");
      fatal(e, "without its password the end of its data cannot be found (its size is only in its data descriptor)");
    }
  }
  EntryOutcome outcome;
  if (sizesKnown)
    outcome = decodeKnownSize(e, *method, dataStart, cipher.get(), output);
  else if (e.DataMethod() == 0)
    outcome = scanStored(e, dataStart, cipher.get(), output);
  else
    outcome = decodeToOwnEnd(e, *method, dataStart, cipher.get(), output);
  result.writeFailed = outcome.writeFailed;
  const EntryVerdict verdict = judgeEntry(e, outcome);
  result.ok = verdict == EntryVerdict::Intact && !outcome.writeFailed;
  result.problem = outcome.writeFailed ? "Cant write uncompressed data" : entryProblemText(e, outcome, verdict);
  return result;
}

void StreamReader::skipData(TZipHeaderInfo& e, std::string& password, const AskPassword& ask) {
  if (e.HasDataDescriptor()) {
    readData(e, nullptr, password, ask);
    return;
  }
  const uint64_t end = stream->Position() + e.CompressedSize;
  stream->Seek(end);
  const uint8_t* p;
  if (e.CompressedSize > 0 && stream->view(end - 1, 1, p) == 0) fatal(e, "the input ends inside its data (cut short?)");
}

EntryOutcome StreamReader::decodeKnownSize(TZipHeaderInfo& e, const CompressionMethodInfo& method, uint64_t dataStart,
                                           DataCipher* cipher, ByteSink* output) {
  const EncryptionFrame frame = cipher ? encryptionFrame(e) : EncryptionFrame{};
  const uint64_t compressed = e.CompressedSize - frame.header;
  stream->Seek(dataStart + frame.header);
  // The window ends at the data's end: a pipe ending sooner is a premature end.
  ArchiveWindow window(*stream, compressed, beforeChunk, [] { return nullptr; });
  // A descriptor with the sizes but a header without the uncompressed size: no limit before it.
  TZipHeaderInfo open = e;
  if (e.HasDataDescriptor() && e.UncompressedSize == 0) open.UncompressedSize = kUnknown;
  EntryOutcome outcome;
  try {
    outcome = decodeEntryData(open, method, window, compressed - frame.trailer, cipher, output, nullptr);
  } catch (const EFatalUnzipError&) {
    fatal(e, "the input ends inside its data (cut short?)");
  }
  // Whatever the decoder left unread.
  stream->Seek(dataStart + e.CompressedSize);
  skipDescriptor(e);
  return outcome;
}

EntryOutcome StreamReader::decodeToOwnEnd(TZipHeaderInfo& e, const CompressionMethodInfo& method, uint64_t dataStart,
                                          DataCipher* cipher, ByteSink* output) {
  const uint64_t header = cipher ? encryptionFrame(e).header : 0;
  stream->Seek(dataStart + header);
  ArchiveWindow window(*stream, kUnknown, beforeChunk, nullptr);
  TZipHeaderInfo open = e;
  open.CompressedSize = 0;
  open.UncompressedSize = kUnknown;
  std::unique_ptr<TrailingAuthentication> trailing;
  const bool aes = cipher && e.IsAes();
  if (aes) {
    trailing = std::make_unique<TrailingAuthentication>(*static_cast<WinZipAes*>(cipher), *stream, dataStart + header);
    open.CompressionMethod = e.Aes.method;  // the code is checked here, once its place is known
  }
  EntryOutcome outcome =
      decodeEntryData(open, method, window, kUnknown, aes ? trailing.get() : cipher, output, nullptr);
  if (outcome.writeFailed) return outcome;
  if (outcome.status == DecodeStatus::Truncated) fatal(e, "the input ends inside its data (cut short?)");
  // The decoder read at most its last piece beyond its end: the descriptor is among those bytes,
  // the one whose CRC and sizes are what was decoded.
  const uint64_t reached = stream->Position();
  const uint64_t from = std::max(dataStart, reached - std::min<uint64_t>(reached, LookbackStream::kKeep / 2));
  const bool noCrc = aes && !e.Aes.checksCrc();
  uint64_t at = from;
  Descriptor d;
  bool found = false;
  for (; !found && outcome.status == DecodeStatus::Ok && at <= reached; ++at) {
    const uint8_t* p;
    const size_t n = stream->view(at, 28, p);
    const auto fits = [&](const Descriptor& c) {
      return (noCrc ? c.crc == 0 : c.crc == outcome.crc) && c.compressed == at - dataStart &&
             c.uncompressed == outcome.written && endsEntry(p, n, c);
    };
    found = n > 0 && readDescriptor(p, n, wideDescriptor, fits, d);
  }
  if (found) {
    --at;
  } else {
    // Damaged data (or a wrong password that passed the header check): the descriptor that gives
    // its own place as the compressed size, with its signature or a header behind it, ends the
    // entry, which is then reported as it is, and the entries behind it are read on.
    for (at = from; !found; ++at) {
      if (beforeChunk && (at & 0xFFFF) == 0) beforeChunk();
      const uint8_t* p;
      const size_t n = stream->view(at, 28, p);
      if (n < 12) {
        fatal(e, outcome.status == DecodeStatus::Ok
                     ? "no data descriptor behind its data matches what was decoded"
                     : std::string(decodeStatusText(outcome.status)) + ": the end of its data cannot be found");
      }
      const auto placed = [&](const Descriptor& c) { return c.compressed == at - dataStart && endsEntry(p, n, c); };
      found = readDescriptor(p, n, wideDescriptor, placed, d);
    }
    --at;
    if (outcome.status == DecodeStatus::Ok && outcome.written == d.uncompressed && (noCrc || outcome.crc == d.crc))
      outcome.status = DecodeStatus::BadData;  // decoded whole, yet ending elsewhere
  }
  if (aes) {
    const uint64_t codeAt = at - kAesCodeSize;
    outcome.authentic = codeAt >= dataStart + header && trailing->authenticateTo(codeAt) &&
                        authenticAt(*static_cast<WinZipAes*>(cipher), codeAt);
  }
  e.Crc32 = d.crc;
  e.CompressedSize = d.compressed;
  e.UncompressedSize = d.uncompressed;
  stream->Seek(at + d.length);
  return outcome;
}

EntryOutcome StreamReader::scanStored(TZipHeaderInfo& e, uint64_t dataStart, DataCipher* cipher, ByteSink* output) {
  const EncryptionFrame frame = cipher ? encryptionFrame(e) : EncryptionFrame{};
  const uint64_t dataFrom = dataStart + frame.header;
  CheckingSink sink(output, kUnknown, nullptr);
  std::vector<uint8_t> plain;
  // The data is passed on up to where a descriptor could begin (less an AES code in front of it).
  uint64_t committed = dataFrom;
  const auto commitTo = [&](uint64_t to) {
    while (committed < to) {
      const uint8_t* p;
      const size_t n = stream->view(committed, static_cast<size_t>(std::min<uint64_t>(to - committed, kChunkSize)), p);
      if (n == 0) return false;
      plain.assign(p, p + n);
      if (cipher) cipher->decrypt(plain.data(), n);
      committed += n;
      if (!sink.write(plain.data(), n)) return false;
    }
    return true;
  };
  const bool noCrc = e.IsAes() && !e.Aes.checksCrc();
  uint64_t at = dataFrom;
  Descriptor d;
  bool found = false;
  while (!found) {
    if (beforeChunk) beforeChunk();
    const uint8_t* p;
    const size_t n = stream->view(at, kChunkSize, p);
    if (n < 8) fatal(e, "the input ends inside its data (cut short?)");
    // Where a descriptor may begin: its signature, or (one without) the compressed size that
    // gives the place itself.
    size_t i = 0;
    while (i + 8 <= n && loadLe32(p + i) != kDataDescriptorSignature &&
           loadLe32(p + i + 4) != static_cast<uint32_t>(at + i - dataStart)) {
      ++i;
    }
    if (i + 8 > n) {  // a descriptor may begin in the last seven bytes
      at += n - 7;
      if (at >= dataFrom + frame.trailer && !commitTo(at - frame.trailer)) break;
      continue;
    }
    at += i;
    if (at >= dataFrom + frame.trailer) {
      if (!commitTo(at - frame.trailer)) break;
      const uint8_t* q;
      const size_t m = stream->view(at, 28, q);
      const auto fits = [&](const Descriptor& c) {
        return (noCrc ? c.crc == 0 : c.crc == sink.crc()) && c.compressed == at - dataStart &&
               c.uncompressed == sink.written() && endsEntry(q, m, c);
      };
      found = readDescriptor(q, m, wideDescriptor, fits, d);
    }
    if (!found) ++at;  // data that only looks like a descriptor
  }
  EntryOutcome outcome{};
  outcome.status = DecodeStatus::Ok;
  outcome.crc = sink.crc();
  outcome.written = sink.written();
  outcome.writeFailed = sink.writeFailed;
  outcome.authentic = true;
  if (!found) return outcome;  // the output refused the data
  if (cipher && e.IsAes()) outcome.authentic = authenticAt(*static_cast<WinZipAes*>(cipher), at - kAesCodeSize);
  e.Crc32 = d.crc;
  e.CompressedSize = d.compressed;
  e.UncompressedSize = d.uncompressed;
  stream->Seek(at + d.length);
  return outcome;
}

bool StreamReader::authenticAt(WinZipAes& aes, uint64_t codeAt) {
  const uint8_t* code;
  return stream->view(codeAt, kAesCodeSize, code) == kAesCodeSize && aes.authenticate(code);
}

void StreamReader::skipDescriptor(TZipHeaderInfo& e) {
  if (!e.HasDataDescriptor()) return;
  const uint64_t at = stream->Position();
  const uint8_t* p;
  const size_t n = stream->view(at, 24, p);
  Descriptor d;
  // The sizes are known: the form whose compressed size matches; its CRC and uncompressed size
  // stand where the header left them open.
  const auto fits = [&](const Descriptor& c) {
    return c.compressed == e.CompressedSize && (e.UncompressedSize == 0 || c.uncompressed == e.UncompressedSize);
  };
  if (n == 0 || !readDescriptor(p, n, wideDescriptor, fits, d)) return;  // none after all: the next header follows
  if (e.Crc32 == 0) e.Crc32 = d.crc;
  e.UncompressedSize = d.uncompressed;
  stream->Seek(at + d.length);
}

}  // namespace lmzip::engine
