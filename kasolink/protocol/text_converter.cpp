// TextConverter: byte maps built from the generated pair table (scripts/gen_cp852.py).
#include "protocol/text_converter.h"

#include "protocol/cp1250_cp852_table.h"

namespace kasolink::protocol {

// Both maps start as the identity, so a byte without a pair maps to itself. The pairs must come
// second, or the identity loop would overwrite them. Each pair is entered in both directions.
TextConverter::TextConverter() {
  for (int b = 0; b < 256; ++b) {
    toDevice[b] = static_cast<uint8_t>(b);
    fromDevice[b] = static_cast<uint8_t>(b);
  }
  for (const CodePagePair& pair : kCp1250ToCp852) {
    toDevice[pair.cp1250] = pair.cp852;
    fromDevice[pair.cp852] = pair.cp1250;
  }
}

std::string TextConverter::convertText(std::string_view text, const Map& map) {
  std::string out(text);
  // The cast to uint8_t matters where char is signed: byte 0x8A would otherwise index the map at
  // -118.
  for (char& c : out) c = static_cast<char>(map[static_cast<uint8_t>(c)]);
  return out;
}

std::string TextConverter::forDevice(std::string_view text) const {
  return enabled ? convertText(text, toDevice) : std::string(text);
}

void TextConverter::fromDeviceInPlace(std::string& answer) const {
  if (!enabled) return;
  // One byte replaces one byte, so the answer keeps its length.
  for (char& c : answer) c = static_cast<char>(fromDevice[static_cast<uint8_t>(c)]);
}

size_t TextConverter::pairCount() { return std::size(kCp1250ToCp852); }

}  // namespace kasolink::protocol
