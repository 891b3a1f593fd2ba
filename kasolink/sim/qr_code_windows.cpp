// QR codes in the Windows build: no libqrencode is packaged for mingw-w64, so no code is drawn; the
// printout keeps the code's text (see printQRCode).
#include "sim/qr_code.h"

namespace kasolink::sim {

const bool kCanDrawQrCodes = false;

std::optional<Picture> encodeQrCode(const std::string&, int64_t) { return std::nullopt; }

}  // namespace kasolink::sim
