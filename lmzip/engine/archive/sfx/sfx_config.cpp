// The self-extractor's configuration block (layout in sfx_config.h): encoding, and decoding that
// checks every length against the bytes that are really there.
#include "lmzip/engine/archive/sfx/sfx_config.h"

#include <algorithm>
#include <cstring>

#include "lmzip/engine/archive/errors.h"
#include "lmzip/engine/io/byte_io.h"

namespace lmzip::engine {

namespace {

constexpr char kSignature[3] = {'M', 'P', 'U'};
constexpr uint8_t kFlagCanDisableCmdLine = 0x01;
constexpr uint8_t kFlagCanChooseFiles = 0x02;
constexpr uint8_t kFlagCannotChangeOverwrite = 0x04;
constexpr uint8_t kOverwriteMask = 0x18;
constexpr uint8_t kOverwritePrompt = 0x00;
constexpr uint8_t kOverwriteAlways = 0x08;
constexpr uint8_t kOverwriteNever = 0x10;
constexpr uint8_t kFlagAutoExtract = 0x40;
constexpr size_t kTextsOffset = 10;

// The five texts in block order, with the width of their length fields.
struct TextField {
  const char* name;
  size_t lengthOffset;
  size_t lengthWidth;
  std::string TSFXConfig::*text;
};
constexpr TextField kTexts[] = {
    {"Caption", 4, 1, &TSFXConfig::Caption},     {"DefaultPath", 5, 1, &TSFXConfig::DefaultPath},
    {"CmdLine", 6, 1, &TSFXConfig::CmdLine},     {"InfoText", 7, 2, &TSFXConfig::InfoText},
    {"InfoTitle", 9, 1, &TSFXConfig::InfoTitle},
};

size_t maxLength(const TextField& f) { return f.lengthWidth == 1 ? kSFXConfigMaxShortText : kSFXConfigMaxInfoText; }

}  // namespace

std::vector<uint8_t> EncodeSFXConfig(const TSFXConfig& c) {
  std::vector<uint8_t> block(kTextsOffset, 0);
  std::memcpy(block.data(), kSignature, sizeof kSignature);
  uint8_t flags = 0;
  if (c.UserCanDisableCmdLine) flags |= kFlagCanDisableCmdLine;
  if (c.UserCanChooseFiles) flags |= kFlagCanChooseFiles;
  if (!c.UserCanChangeOverwrite) flags |= kFlagCannotChangeOverwrite;
  flags |= c.OverwriteMode == TsfxOverwriteMode::omPrompt   ? kOverwritePrompt
           : c.OverwriteMode == TsfxOverwriteMode::omAlways ? kOverwriteAlways
                                                            : kOverwriteNever;
  if (c.AutoExtract) flags |= kFlagAutoExtract;
  block[3] = flags;
  for (const TextField& f : kTexts) {
    const std::string& text = c.*f.text;
    if (text.size() > maxLength(f)) {
      throw EZipError("The self-extractor's " + std::string(f.name) + " is " + std::to_string(text.size()) +
                      " bytes long; at most " + std::to_string(maxLength(f)) + " fit");
    }
    if (f.lengthWidth == 1)
      block[f.lengthOffset] = static_cast<uint8_t>(text.size());
    else
      storeLe16(block.data() + f.lengthOffset, static_cast<uint16_t>(text.size()));
    block.insert(block.end(), text.begin(), text.end());
  }
  const size_t total = block.size() + 2;
  block.resize(total);
  storeLe16(block.data() + total - 2, static_cast<uint16_t>(total & 0xFFFF));
  return block;
}

bool DecodeSFXConfig(const uint8_t* data, size_t size, TSFXConfig& config, std::string& problem) {
  if (size < kSFXConfigFixedSize) {
    problem = "it holds " + std::to_string(size) + " bytes, fewer than the " + std::to_string(kSFXConfigFixedSize) +
              " of an empty block";
    return false;
  }
  if (std::memcmp(data, kSignature, sizeof kSignature) != 0) {
    problem = "it does not start with the signature MPU";
    return false;
  }
  size_t texts = 0;
  for (const TextField& f : kTexts) {
    texts += f.lengthWidth == 1 ? data[f.lengthOffset] : loadLe16(data + f.lengthOffset);
  }
  const size_t needed = kTextsOffset + texts + 2;
  if (needed > size) {
    problem = "its texts need " + std::to_string(texts) + " bytes but only " +
              std::to_string(size - kSFXConfigFixedSize) + " are there";
    return false;
  }
  const size_t total = loadLe16(data + needed - 2);
  if (total != (needed & 0xFFFF)) {
    problem = "its total length field says " + std::to_string(total) + " bytes, its fields add up to " +
              std::to_string(needed);
    return false;
  }
  if (needed != size) {
    problem = std::to_string(size - needed) + " stray bytes follow it";
    return false;
  }
  const uint8_t flags = data[3];
  const uint8_t overwrite = flags & kOverwriteMask;
  if (overwrite != kOverwritePrompt && overwrite != kOverwriteAlways && overwrite != kOverwriteNever) {
    problem = "its overwrite mode bits hold the unknown value " + std::to_string(overwrite >> 3);
    return false;
  }
  TSFXConfig c;
  c.UserCanDisableCmdLine = flags & kFlagCanDisableCmdLine;
  c.UserCanChooseFiles = flags & kFlagCanChooseFiles;
  c.UserCanChangeOverwrite = !(flags & kFlagCannotChangeOverwrite);
  c.AutoExtract = flags & kFlagAutoExtract;
  c.OverwriteMode = overwrite == kOverwritePrompt   ? TsfxOverwriteMode::omPrompt
                    : overwrite == kOverwriteAlways ? TsfxOverwriteMode::omAlways
                                                    : TsfxOverwriteMode::omNever;
  size_t at = kTextsOffset;
  for (const TextField& f : kTexts) {
    const size_t n = f.lengthWidth == 1 ? data[f.lengthOffset] : loadLe16(data + f.lengthOffset);
    (c.*f.text).assign(reinterpret_cast<const char*>(data + at), n);
    at += n;
  }
  config = std::move(c);
  return true;
}

SFXConfigPresence ReadSFXConfig(platform::TStream& file, uint64_t stubEnd, uint64_t archiveStart, TSFXConfig& config,
                                std::string& problem) {
  const uint64_t fileSize = file.Size();
  archiveStart = std::min(archiveStart, fileSize);
  if (stubEnd >= archiveStart) return SFXConfigPresence::None;
  const uint64_t room = archiveStart - stubEnd;
  uint8_t head[sizeof kSignature];
  file.Seek(stubEnd);
  if (room < sizeof head || !file.ReadExact(head, sizeof head) || std::memcmp(head, kSignature, sizeof head) != 0) {
    return SFXConfigPresence::None;
  }
  // Never more than the largest block: a longer gap is reported, not read.
  if (room > kSFXConfigMaxSize) {
    problem = std::to_string(room) + " bytes lie between the program and the archive, more than any block";
    return SFXConfigPresence::Damaged;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(room));
  file.Seek(stubEnd);
  if (!file.ReadExact(bytes.data(), bytes.size())) {
    problem = "it cannot be read";
    return SFXConfigPresence::Damaged;
  }
  return DecodeSFXConfig(bytes.data(), bytes.size(), config, problem) ? SFXConfigPresence::Present
                                                                      : SFXConfigPresence::Damaged;
}

}  // namespace lmzip::engine
