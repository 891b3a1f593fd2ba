// In-memory zip archives for tests (see zip_builder.h).
#include "support/zip_builder.h"

#include "lmzip/engine/codec/crc32.h"
#include "lmzip/engine/crypto/zip_crypto.h"
#include "lmzip/engine/io/byte_io.h"

namespace lmzip::testing {
namespace {

void put16(Bytes& b, uint32_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
void put32(Bytes& b, uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}
void putText(Bytes& b, const std::string& s) { b.insert(b.end(), s.begin(), s.end()); }

}  // namespace

ZipEntrySpec zipEntry(const std::string& name, const Bytes& data, uint16_t method) {
  ZipEntrySpec e;
  e.name = name;
  e.data = data;
  e.method = method;
  return e;
}

std::string unicodePathExtra(const std::string& raw, const std::string& utf8) {
  Bytes b;
  put16(b, 0x7075);
  put16(b, static_cast<uint32_t>(5 + utf8.size()));
  b.push_back(1);  // version
  put32(b, engine::crc32(0, raw.data(), raw.size()));
  putText(b, utf8);
  return std::string(b.begin(), b.end());
}

Bytes buildZip(const std::vector<ZipEntrySpec>& entries, const std::string& comment) {
  Bytes out, central;
  for (const auto& e : entries) {
    const uint32_t crc = e.storedCrc.value_or(engine::crc32(0, e.data.data(), e.data.size()));
    Bytes payload = e.method == 8 ? zlibDeflateRaw(e.data, 6) : e.data;
    uint16_t flags = e.flags;
    if (e.dataDescriptor) flags |= 8;
    if (e.password) {
      flags |= 1;
      engine::ZipCrypto crypto(*e.password);
      Bytes header(12, 0x5A);
      header[11] = engine::cryptCheckByte(flags, crc, e.dosDateTime);
      header[10] = uint8_t(crc >> 16);
      crypto.encrypt(header.data(), header.size());
      crypto.encrypt(payload.data(), payload.size());
      payload.insert(payload.begin(), header.begin(), header.end());
    }
    const uint32_t size = e.storedSize.value_or(static_cast<uint32_t>(e.data.size()));
    const uint32_t offset = static_cast<uint32_t>(out.size());
    put32(out, 0x04034B50);
    put16(out, 20);
    put16(out, flags);
    put16(out, e.method);
    put32(out, e.dosDateTime);
    const bool wide = e.dataDescriptor &&
                      (e.descriptorForm == DescriptorForm::Signed64 || e.descriptorForm == DescriptorForm::Unsigned64);
    const std::string localExtra =
        wide ? std::string("\x01\x00\x10\x00", 4) + std::string(16, '\0') + e.localExtra : e.localExtra;
    put32(out, e.dataDescriptor ? 0 : crc);
    put32(out, wide ? 0xFFFFFFFF : e.dataDescriptor ? 0 : static_cast<uint32_t>(payload.size()));
    put32(out, wide ? 0xFFFFFFFF : e.dataDescriptor ? 0 : size);
    put16(out, static_cast<uint32_t>(e.name.size()));
    put16(out, static_cast<uint32_t>(localExtra.size()));
    putText(out, e.name);
    putText(out, localExtra);
    out.insert(out.end(), payload.begin(), payload.end());
    if (e.dataDescriptor) {
      if (e.descriptorForm == DescriptorForm::Signed32 || e.descriptorForm == DescriptorForm::Signed64)
        put32(out, 0x08074B50);
      put32(out, crc);
      put32(out, static_cast<uint32_t>(payload.size()));
      if (wide) put32(out, 0);
      put32(out, size);
      if (wide) put32(out, 0);
    }
    put32(central, 0x02014B50);
    put16(central, (uint32_t(e.host) << 8) | 20);
    put16(central, 20);
    put16(central, flags);
    put16(central, e.method);
    put32(central, e.dosDateTime);
    put32(central, crc);
    put32(central, static_cast<uint32_t>(payload.size()));
    put32(central, size);
    put16(central, static_cast<uint32_t>(e.name.size()));
    put16(central, static_cast<uint32_t>(e.centralExtra.size()));
    put16(central, static_cast<uint32_t>(e.comment.size()));
    put16(central, 0);
    put16(central, 0);
    put32(central, e.externalAttributes);
    put32(central, offset);
    putText(central, e.name);
    putText(central, e.centralExtra);
    putText(central, e.comment);
  }
  const uint32_t centralOffset = static_cast<uint32_t>(out.size());
  out.insert(out.end(), central.begin(), central.end());
  put32(out, 0x06054B50);
  put16(out, 0);
  put16(out, 0);
  put16(out, static_cast<uint32_t>(entries.size()));
  put16(out, static_cast<uint32_t>(entries.size()));
  put32(out, static_cast<uint32_t>(central.size()));
  put32(out, centralOffset);
  put16(out, static_cast<uint32_t>(comment.size()));
  putText(out, comment);
  return out;
}

}  // namespace lmzip::testing
