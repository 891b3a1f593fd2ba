// The device's one command table, keyed by command code: the field counts each command takes and
// its handler. Each command family registers its commands from its own file (commands_*.cpp).
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <vector>

#include "sim/device.h"
#include "sim/field_reader.h"

namespace kasolink::sim {

struct CommandContext {
  Device& device;
  DeviceState& state;
  const Frame& frame;
  FieldReader args;
};

using CommandHandler = Reply (*)(CommandContext& context);

struct CommandSpec {
  uint8_t code = 0;
  const char* name = "";
  std::vector<size_t> fieldCounts;  // every accepted number of fields
  CommandHandler handler = nullptr;
};

class CommandTable {
 public:
  void add(uint8_t code, const char* name, std::initializer_list<size_t> fieldCounts, CommandHandler handler);
  const CommandSpec* find(uint8_t code) const;
  size_t size() const;
  static const CommandTable& instance();

 private:
  std::array<std::optional<CommandSpec>, 256> entries;
};

// Registration of each family.
void addReceiptCommands(CommandTable& table);      // receipts, items, discounts, payments, documents
void addSettingsCommands(CommandTable& table);     // fiscal settings, initialisation, fiscalisation
void addPrintingCommands(CommandTable& table);     // graphics, barcodes, QR, display, free text
void addReportCommands(CommandTable& table);       // printed reports and journals
void addReadingCommands(CommandTable& table);      // journal retrieval, variables, IDs
void addMaintenanceCommands(CommandTable& table);  // backups, RAMMP, resets, journal card
void addOnlineCommands(CommandTable& table);       // registration data and packets

// Shared handler helpers.
void requireNoReceipt(const DeviceState& state);
OpenReceipt& requireReceipt(DeviceState& state);

}  // namespace kasolink::sim
