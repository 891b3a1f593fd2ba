// The settings section of the day report (X) and the daily closure (Z): the VAT rates with their
// reverse constants and the date they apply from, the euro rate, the printer, numbered
// parameters, the display and code settings. Header texts head every report already.
#pragma once

#include <string>

#include "sim/device_state.h"
#include "sim/paper.h"

namespace kasolink::sim {

// Prints the section; adds one journal row RATE <letter> <rate> <reverse constant> per VAT rate.
void printSettings(const DeviceState& state, Paper& paper, std::string& rows);

}  // namespace kasolink::sim
