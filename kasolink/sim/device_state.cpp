// Defaults of the simulated device's settings and small state helpers.
#include "sim/device_state.h"

namespace kasolink::sim {

// Builds the settings a new DeviceState starts with, sums a receipt's per-letter VAT amounts into
// its total, and keeps document tags unique by label.
Settings defaultSettings() {
  Settings s;
  const int rates[] = {20, 10, 5, 0, 0};
  // Letters D and E are defined at 0 percent; F to H stay undefined, which is a different state.
  for (int i = 0; i < 5; ++i) s.vat[static_cast<size_t>(i)] = VatRate{true, rates[i], ""};
  s.headers[1] = "KASOLINK SIMULATOR";
  s.headers[2] = "Test shop, Main street 1";
  s.paymentTypes[1] = PaymentType{"Cash", 1, true};
  s.paymentTypes[2] = PaymentType{"Card", 1, false};
  s.paymentTypes[3] = PaymentType{"Voucher", 1, false};
  s.paymentTypes[4] = PaymentType{"Cheque", 1, false};
  return s;
}

int64_t OpenReceipt::total() const {
  int64_t sum = 0;
  for (int64_t v : vatTotals) sum += v;
  return sum;
}

void DocumentTags::set(const std::string& label, const std::string& value) {
  for (auto& item : items) {
    if (item.first == label) {
      item.second = value;
      return;
    }
  }
  // A new label goes last; a repeated one keeps its place.
  items.emplace_back(label, value);
}

}  // namespace kasolink::sim
