// TextConverter: the Windows-1250 <-> code page 852 byte maps of a channel and the switch that
// decides whether texts are converted (serial links) or pass unchanged (TCP).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kasolink::protocol {

class TextConverter {
 public:
  // A byte map: the byte itself for bytes without an entry.
  using Map = std::array<uint8_t, 256>;

  // Fills both maps with the 99 pairs; conversion starts enabled.
  TextConverter();

  // Each byte of `text` that has an entry in `map` is replaced, every other byte is copied.
  static std::string convertText(std::string_view text, const Map& map);

  // Outgoing text: converted when enabled, else unchanged.
  std::string forDevice(std::string_view text) const;
  // Incoming answer, converted in place when enabled.
  void fromDeviceInPlace(std::string& answer) const;

  // Number of bytes that have an entry (99).
  static size_t pairCount();

  Map toDevice;
  Map fromDevice;
  bool enabled = true;
};

}  // namespace kasolink::protocol
