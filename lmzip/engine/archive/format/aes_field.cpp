// The WinZip AES extra field (0x9901): parsing, its faults as messages, writing (see aes_field.h).
#include "lmzip/engine/archive/format/aes_field.h"

#include "lmzip/engine/codec/methods.h"
#include "lmzip/engine/io/byte_io.h"

namespace lmzip::engine {

namespace {

// Reads, explains and writes the extra field that describes an AES entry. Parsing never throws: it
// records a status, which aesFieldProblem turns into a message and aesMethodName checks before
// using the values.
constexpr uint16_t kAesVendorId = 0x4541;  // "AE" as a little-endian u16

}  // namespace

AesField parseAesField(std::string_view extra) {
  AesField field;
  // Walk the blocks here rather than through findExtraBlock: a 0x9901 block whose length runs past
  // the extra field must read as cut short, not as missing.
  size_t p = 0;
  const auto* bytes = reinterpret_cast<const uint8_t*>(extra.data());
  // Each block starts with a four-byte header, so fewer than four remaining bytes end the walk.
  while (p + 4 <= extra.size()) {
    const uint16_t id = loadLe16(bytes + p);
    const uint16_t length = loadLe16(bytes + p + 2);
    const size_t available = extra.size() - p - 4;
    if (id == kExtraAes) {
      // Both the declared length and the bytes really present must cover seven. A longer block is
      // accepted and its extra bytes are ignored.
      if (length < kAesFieldSize || available < kAesFieldSize) {
        field.status = AesFieldStatus::Truncated;
        return field;
      }
      const uint8_t* d = bytes + p + 4;
      // Values are stored before they are checked, so that the error message can quote a bad
      // version or strength.
      field.version = loadLe16(d);
      field.strength = d[4];
      field.method = loadLe16(d + 5);
      // The first fault found decides the status: vendor, then version, then strength. The
      // compression method is not checked here.
      if (loadLe16(d + 2) != kAesVendorId)
        field.status = AesFieldStatus::BadVendor;
      else if (field.version != kAesVersionAe1 && field.version != kAesVersionAe2)
        field.status = AesFieldStatus::BadVersion;
      else if (!isAesStrength(field.strength))
        field.status = AesFieldStatus::BadStrength;
      else
        field.status = AesFieldStatus::Ok;
      return field;
    }
    // Another block that runs past the end leaves no reliable next position, so the search stops
    // and the field counts as missing.
    if (length > available) break;
    // A block with 5 data bytes at position 0 moves p to 9.
    p += 4 + length;
  }
  field.status = AesFieldStatus::Missing;
  return field;
}

std::string aesFieldProblem(const AesField& field) {
  switch (field.status) {
    case AesFieldStatus::None:
    case AesFieldStatus::Ok:
      return "";
    case AesFieldStatus::Missing:
      return "AES entry (method 99) without its AES extra field (0x9901)";
    case AesFieldStatus::Truncated:
      return "AES extra field (0x9901) cut short: fewer than 7 bytes";
    case AesFieldStatus::BadVendor:
      return "AES extra field (0x9901) with a vendor id other than \"AE\"";
    case AesFieldStatus::BadVersion:
      return "AES extra field (0x9901) with unknown version " + std::to_string(field.version) + " (1 or 2)";
    case AesFieldStatus::BadStrength:
      return "AES extra field (0x9901) with unknown key strength " + std::to_string(field.strength) + " (1, 2 or 3)";
  }
  // Reached only if status holds a value outside the enumeration.
  return "";
}

std::string aesMethodName(const AesField& field) {
  // The strength is converted to key bits only once the status shows it is valid.
  if (field.status != AesFieldStatus::Ok) return "AES (faulty field)";
  return "AES-" + std::to_string(aesKeyBits(field.keyStrength())) + "/" + compressionMethodName(field.method);
}

// For version 2, strength 3 and method 8 the bytes are 01 99 07 00 02 00 41 45 03 08 00.
std::string aesExtraBlock(uint16_t version, AesStrength strength, uint16_t method) {
  uint8_t b[4 + kAesFieldSize];
  storeLe16(b, kExtraAes);
  storeLe16(b + 2, kAesFieldSize);
  storeLe16(b + 4, version);
  storeLe16(b + 6, kAesVendorId);
  b[8] = static_cast<uint8_t>(strength);
  storeLe16(b + 9, method);
  // The size is passed explicitly because the block contains zero bytes, which would end a C
  // string early.
  return std::string(reinterpret_cast<const char*>(b), sizeof b);
}

}  // namespace lmzip::engine
