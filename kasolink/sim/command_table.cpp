// The command table of the simulated device and the handler helpers shared by the families.
#include "sim/command_table.h"

namespace kasolink::sim {

void CommandTable::add(uint8_t code, const char* name, std::initializer_list<size_t> fieldCounts,
                       CommandHandler handler) {
  // The code is the array index, so registering a code twice silently keeps the later entry.
  entries[code] = CommandSpec{code, name, fieldCounts, handler};
}

const CommandSpec* CommandTable::find(uint8_t code) const { return entries[code] ? &*entries[code] : nullptr; }

size_t CommandTable::size() const {
  size_t n = 0;
  for (const auto& e : entries) n += e.has_value();
  return n;
}

const CommandTable& CommandTable::instance() {
  // Built once, on the first call, even with concurrent callers, and const afterwards, so pointers
  // from find() on this table stay valid while it exists.
  static const CommandTable table = [] {
    CommandTable t;
    addReceiptCommands(t);
    addSettingsCommands(t);
    addPrintingCommands(t);
    addReportCommands(t);
    addReadingCommands(t);
    addMaintenanceCommands(t);
    addOnlineCommands(t);
    return t;
  }();
  return table;
}

void requireNoReceipt(const DeviceState& state) {
  if (state.receipt) refuse(DeviceError::ReceiptOpen);
}

// The reference points into state.receipt and dangles once that is reset, as swReset does. The
// dereference relies on refuse() not returning.
OpenReceipt& requireReceipt(DeviceState& state) {
  if (!state.receipt) refuse(DeviceError::ReceiptNotOpen);
  return *state.receipt;
}

}  // namespace kasolink::sim
