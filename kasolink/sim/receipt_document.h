// Turns a finished (or cancelled) receipt into its journal document: the printed paper and the
// structured rows that the journal queries answer with (docs/kasolink-sim.md, "Journal rows").
#pragma once

#include <string>

#include "sim/device.h"

namespace kasolink::sim {

// VAT contained in a gross amount at a whole-percent rate, rounded to the cent.
int64_t vatOfGross(int64_t gross, int rate);
// "2.50" style amount text.
std::string money(int64_t cents);

// Fills doc.paper and doc.records for `receipt`. `cancelReason` non-empty marks a cancelled one.
void renderReceipt(const Device& device, const DeviceState& state, const OpenReceipt& receipt,
                   const std::string& cancelReason, Document& doc);

}  // namespace kasolink::sim
