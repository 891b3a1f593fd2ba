// QR codes of the simulated printer, encoded by libqrencode (the text as 8-bit data, the smallest
// version that holds it), so that what the simulator prints is a real code that a reader scans.
#pragma once

#include <optional>
#include <string>

#include "sim/picture.h"

namespace kasolink::sim {

// The modules of the code (1 dark) without a quiet zone. `errorCorrection` is the device's level
// 0..3 (L, M, Q, H); other values give L. Nothing when the text does not fit into a QR code
// (about 2900 bytes at level L) or is empty.
std::optional<Picture> encodeQrCode(const std::string& text, int64_t errorCorrection);

// False in a build without a QR encoder (Windows): then encodeQrCode never gives a picture.
extern const bool kCanDrawQrCodes;

// The quiet zone a reader needs around the code, in modules.
inline constexpr int kQrQuietZone = 4;

}  // namespace kasolink::sim
