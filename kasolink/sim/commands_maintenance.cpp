// Maintenance commands of the simulated device: backup pages and their restore, the RAMMP memory
// block, software reset, fiscal module test, free identifier, journal card checks and closing,
// inspection and clearing of error states.
#include <cstdio>

#include "sim/command_table.h"
#include "sim/state_file.h"

namespace kasolink::sim {

namespace {

inline constexpr size_t kBackupPageSize = 1024;
inline constexpr size_t kRammpSize = 512;

// Page 0 takes a snapshot of the device (the state file layout, without passwords); every page
// is a 1024-byte slice of that snapshot, the last one shorter.
Reply getBackupPage(CommandContext& c) {
  c.device.checkPassword(c.args.text(0));
  const int64_t page = c.args.integer(1);
  if (page == 0) c.state.backupSnapshot = serializeState(c.state);
  const std::string& snapshot = c.state.backupSnapshot;
  const size_t pages = (snapshot.size() + kBackupPageSize - 1) / kBackupPageSize;
  if (page < 0 || static_cast<size_t>(page) >= pages) refuse(DeviceError::NoSuchPage);
  return Reply::answer(snapshot.substr(static_cast<size_t>(page) * kBackupPageSize, kBackupPageSize));
}

Reply restoreBackup(CommandContext& c) {
  c.device.checkPassword(c.args.text(0));
  requireNoReceipt(c.state);
  if (c.state.backupSnapshot.empty()) refuse(DeviceError::NoSuchPage);
  DeviceState restored;
  std::string error;
  if (!parseState(c.state.backupSnapshot, restored, error)) refuse(DeviceError::BadValue);
  restored.password = c.state.password;
  restored.backupSnapshot = c.state.backupSnapshot;
  c.state = std::move(restored);
  return Reply::ack();
}

// RAMMP: a 512-byte block, "RAMMP" and the counters as "name=value" lines, filled with 00.
Reply getRAMMP(CommandContext& c) {
  c.device.checkPassword(c.args.text(0));
  const Counters& k = c.state.counters;
  std::string block = "RAMMP\n";
  const std::pair<const char*, int64_t> values[] = {
      {"document", k.lastDocument}, {"receipt", k.lastReceipt},     {"closures", k.closures},
      {"dayOpen", k.dayOpen},       {"dayReceipts", k.dayReceipts}, {"dayTotal", k.dayTotal},
      {"grandTotal", k.grandTotal}, {"fiscalized", k.fiscalized},   {"journalCard", k.journalCard}};
  for (const auto& [name, value] : values) block += std::string(name) + "=" + std::to_string(value) + "\n";
  block.resize(kRammpSize, '\0');
  return Reply::answer(block);
}

Reply swReset(CommandContext& c) {
  c.device.checkPassword(c.args.text(0));
  c.state.receipt.reset();  // an open receipt is dropped without a document
  c.state.tags = DocumentTags{};
  c.state.display = {};
  return Reply::ack();
}

Reply testTorvoFM(CommandContext& c) {
  c.device.checkPassword(c.args.text(0));
  const int64_t test = c.args.integer(1, 0, 9);
  requireNoReceipt(c.state);
  Paper paper = c.device.paper();
  paper.rule().center("FISCAL MODULE TEST " + std::to_string(test) + ": OK").rule();
  c.device.print(paper.text());
  return Reply::ack();
}

Reply freeID(CommandContext& c) {
  const uint8_t print = c.args.character(0);
  if (print != '0' && print != '1') refuse(DeviceError::BadValue);
  const std::string& id = c.args.text(1, kMaxTextLength);
  if (print == '1') c.state.tags.set("ID", id);
  return Reply::ack();
}

Reply verifyCRCELJ(CommandContext& c) {
  const int64_t closure = c.args.integer(0);
  if (closure < 1 || closure > c.state.counters.closures) refuse(DeviceError::NotFound);
  return Reply::ack();
}

Reply closeELJcard(CommandContext& c) {
  requireNoReceipt(c.state);
  if (c.state.counters.dayOpen) refuse(DeviceError::DayOpenRefused);
  c.state.counters.journalCardClosed = true;
  return Reply::ack();
}

Reply inspectionE1(CommandContext& c) {
  c.args.text(0, kMaxTextLength);
  c.args.integer(1);
  return Reply::ack();
}

Reply clearErrorStates(CommandContext&) { return Reply::ack(); }

}  // namespace

void addMaintenanceCommands(CommandTable& t) {
  t.add(0x79, "getBCKP", {2}, getBackupPage);
  t.add(0x78, "restoreBCKP", {1}, restoreBackup);
  t.add(0x7B, "getRAMMP", {1}, getRAMMP);
  t.add(0x77, "swReset", {1}, swReset);
  t.add(0x7A, "testTorvoFM", {2}, testTorvoFM);
  t.add(0x38, "freeID", {2}, freeID);
  t.add(0xF5, "verifyCRCELJ", {1}, verifyCRCELJ);
  t.add(0xF7, "closeELJcard", {0}, closeELJcard);
  t.add(0xF9, "inspectionE1", {2}, inspectionE1);
  t.add(0xE2, "clearErrorStates", {0}, clearErrorStates);
}

}  // namespace kasolink::sim
