// The configuration block of a self-extracting archive: written between the stub program and the
// archive, read by the stub. Layout (little-endian):
//
//   offset  width  field
//   0       3      signature "MPU"
//   3       1      flags: bit 0 UserCanDisableCmdLine, bit 1 UserCanChooseFiles, bit 2 set when
//                  UserCanChangeOverwrite is false, bits 3-4 OverwriteMode (0 prompt, 8 always,
//                  16 never; 24 is refused), bit 6 AutoExtract; bits 5 and 7 are ignored
//   4       1      length of Caption
//   5       1      length of DefaultPath
//   6       1      length of CmdLine
//   7       2      length of InfoText
//   9       1      length of InfoTitle
//   10      n      the five texts back to back, in that order, without terminators
//   10+n    2      total length of the block, these two bytes included
//
// The total length field holds the low 16 bits of the length: with the longest texts (four of 255
// bytes and an InfoText of 65535) a block is 66567 bytes long, more than 16 bits hold. Nothing is
// lost, as the lengths of the texts give the full length; a reader checks the field against them.
//
// Decoding trusts no length: every field is checked against the bytes actually there, and a block
// that does not add up is refused with the reason.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "lmzip/engine/platform/stream.h"

namespace lmzip::engine {

enum class TsfxOverwriteMode { omPrompt, omAlways, omNever };

struct TSFXConfig {
  bool UserCanDisableCmdLine = false;
  bool UserCanChooseFiles = false;
  bool UserCanChangeOverwrite = false;
  bool AutoExtract = false;
  TsfxOverwriteMode OverwriteMode = TsfxOverwriteMode::omAlways;
  std::string Caption = "Lumora ZIP Self Extracting Archive";
  std::string DefaultPath;
  std::string CmdLine;
  std::string InfoText;
  std::string InfoTitle;
};

constexpr size_t kSFXConfigFixedSize = 12;      // signature, flags, five lengths, total length
constexpr size_t kSFXConfigMaxShortText = 255;  // Caption, DefaultPath, CmdLine, InfoTitle
constexpr size_t kSFXConfigMaxInfoText = 65535;
constexpr size_t kSFXConfigMaxSize = kSFXConfigFixedSize + 4 * kSFXConfigMaxShortText + kSFXConfigMaxInfoText;

// The block for `config`. Throws EZipError naming the text that is too long for its length field
// (lengths are counted in bytes: UTF-8 text takes more than one per character beyond ASCII).
std::vector<uint8_t> EncodeSFXConfig(const TSFXConfig& config);

// Decodes exactly one block occupying all of data[0, size). False with `problem` set (a sentence
// part such as "its texts need 300 bytes but only 20 are there") when it is not one.
bool DecodeSFXConfig(const uint8_t* data, size_t size, TSFXConfig& config, std::string& problem);

// What lies between the end of the stub program (`stubEnd`) and the first byte of the archive
// (`archiveStart`) in a self-extracting file.
enum class SFXConfigPresence {
  None,     // nothing, or bytes that are not a configuration block (no "MPU" signature)
  Present,  // one valid block
  Damaged,  // a block that is truncated, lies about its lengths or is followed by stray bytes
};
SFXConfigPresence ReadSFXConfig(platform::TStream& file, uint64_t stubEnd, uint64_t archiveStart, TSFXConfig& config,
                                std::string& problem);

}  // namespace lmzip::engine
