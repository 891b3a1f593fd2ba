// The WinZip AES extra field (0x9901) of an entry of compression method 99. Its seven data bytes:
//
//   vendor version u16 (1: AE-1, the CRC-32 is stored and checked; 2: AE-2, the CRC field holds 0)
//   vendor id "AE" | strength u8 (1, 2, 3: AES-128, -192, -256) | compression method u16 of the data
//
// The reader keeps what it found as an AesField in each entry's record; a field that is missing,
// cut short or holds values outside the format is a clear error for that entry, never a guess.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "lmzip/engine/crypto/aes_strength.h"

namespace lmzip::engine {

constexpr uint16_t kMethodAes = 99;
constexpr uint16_t kExtraAes = 0x9901;
constexpr uint16_t kAesFieldSize = 7;
constexpr uint16_t kAesVersionAe1 = 1;
constexpr uint16_t kAesVersionAe2 = 2;
// Version needed to extract of an AES entry, as WinZip writes it.
constexpr uint16_t kVersionNeededAes = 51;
// WinZip's rule: entries of fewer bytes than this are written as AE-2, since the CRC-32 of a very
// short text nearly gives the text away; longer ones as AE-1, whose CRC checks the decompression.
constexpr uint64_t kAe2BelowSize = 20;

enum class AesFieldStatus : uint8_t {
  None,  // not an AES entry
  Ok,
  Missing,      // method 99 without a 0x9901 field
  Truncated,    // the field holds fewer than seven bytes (or runs past the extra field)
  BadVendor,    // vendor id other than "AE"
  BadVersion,   // vendor version other than 1 or 2
  BadStrength,  // strength other than 1, 2 or 3
};

struct AesField {
  AesFieldStatus status = AesFieldStatus::None;
  uint16_t version = 0;
  uint8_t strength = 0;
  uint16_t method = 0;
  AesStrength keyStrength() const { return static_cast<AesStrength>(strength); }
  bool checksCrc() const { return version == kAesVersionAe1; }
};

// Parses the 0x9901 block of an entry of method 99's extra field (status Missing when absent).
AesField parseAesField(std::string_view extra);
// The message naming what is wrong with a field whose status is not Ok.
std::string aesFieldProblem(const AesField& field);
// The listing's method of an AES entry: "AES-256/Deflated", "AES-128/Stored"; "AES (faulty
// field)" when the field is not Ok.
std::string aesMethodName(const AesField& field);
// The eleven bytes of a 0x9901 block (id, length, data).
std::string aesExtraBlock(uint16_t version, AesStrength strength, uint16_t method);

}  // namespace lmzip::engine
