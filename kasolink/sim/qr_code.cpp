// QR codes through libqrencode (qr_code.h).
#include "sim/qr_code.h"

#include <qrencode.h>

#include <memory>

namespace kasolink::sim {

const bool kCanDrawQrCodes = true;

std::optional<Picture> encodeQrCode(const std::string& text, int64_t errorCorrection) {
  if (text.empty()) return std::nullopt;
  static constexpr QRecLevel kLevels[] = {QR_ECLEVEL_L, QR_ECLEVEL_M, QR_ECLEVEL_Q, QR_ECLEVEL_H};
  const QRecLevel level = errorCorrection >= 0 && errorCorrection <= 3 ? kLevels[errorCorrection] : QR_ECLEVEL_L;
  std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
      QRcode_encodeData(static_cast<int>(text.size()), reinterpret_cast<const unsigned char*>(text.data()), 0, level),
      &QRcode_free);
  if (!code) return std::nullopt;
  Picture p;
  p.width = p.height = code->width;
  p.dark.resize(static_cast<size_t>(code->width) * static_cast<size_t>(code->width));
  // Bit 0 of each module byte is its colour; the other bits describe the module's role.
  for (size_t i = 0; i < p.dark.size(); ++i) p.dark[i] = code->data[i] & 1;
  return p;
}

}  // namespace kasolink::sim
