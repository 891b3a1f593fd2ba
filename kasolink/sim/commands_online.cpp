// Online registration commands of the simulated device: location, e-mail, mail server,
// authentication key, interface and subject data (kept as settings), and the queue of unsent
// data packets (one packet per closed receipt).
#include "sim/command_table.h"

namespace kasolink::sim {

namespace {

// Selector '0': GPS (2 more fields), '1': postal address (5 more), '2': description (1 more).
Reply setLocation(CommandContext& c) {
  const uint8_t selector = c.args.character(0);
  // The selector counts as a field itself, so '1' with its five address fields expects 6. An
  // unknown selector yields 0 and is refused as a bad value before the count is compared.
  const size_t expected = selector == '0' ? 3 : selector == '1' ? 6 : selector == '2' ? 2 : 0;
  if (expected == 0) refuse(DeviceError::BadValue);
  // The table accepts 2, 3 or 6 fields for the command as a whole. Only this check ties the count
  // to the selector: '0' with 6 fields is refused here.
  if (c.args.count() != expected) refuse(DeviceError::WrongFieldCount);
  std::string location;
  if (selector == '0') {
    for (size_t i = 1; i < 3; ++i) {
      // Both fields have the same range, ends included: 180'000'000 passes, 180'000'001 is
      // refused.
      if (c.args.scaled(i, 6) < -180'000'000 || c.args.scaled(i, 6) > 180'000'000) refuse(DeviceError::BadValue);
    }
    // The scaled values serve the range check only; the setting keeps the texts as they were
    // received.
    location = "GPS " + c.args.text(1) + " " + c.args.text(2);
  } else {
    location = selector == '1' ? "ADDR" : "OTHER";
    for (size_t i = 1; i < expected; ++i) location += " " + c.args.text(i, kMaxTextLength);
  }
  // Assigned last, so a refusal in any check above leaves the old location in place.
  c.state.settings.location = location;
  return Reply::ack();
}

Reply setEmail(CommandContext& c) {
  const std::string& email = c.args.text(0, kMaxTextLength);
  // The only format check: an '@' anywhere is enough, so "a@" is accepted.
  if (email.find('@') == std::string::npos) refuse(DeviceError::BadValue);
  c.state.settings.email = email;
  return Reply::ack();
}

Reply setSMTP(CommandContext& c) {
  Settings& s = c.state.settings;
  s.smtpType = std::string(1, static_cast<char>(c.args.character(0)));
  s.smtpAddress = c.args.text(1, kMaxTextLength);
  s.smtpPort = c.args.integer(2, 1, 32767);
  s.smtpDir = c.args.text(3, kMaxTextLength);
  return Reply::ack();
}

// The key's password is checked for presence only and never kept.
Reply setAutKey(CommandContext& c) {
  if (c.args.text(0).empty()) refuse(DeviceError::WrongPassword);
  const std::string& path = c.args.text(1, kMaxTextLength);
  if (path.empty()) refuse(DeviceError::BadValue);
  c.state.settings.autKeyPath = path;
  return Reply::ack();
}

Reply setPCHDU(CommandContext& c) {
  c.state.settings.pchduType = std::string(1, static_cast<char>(c.args.character(0)));
  c.state.settings.pchduTitle = c.args.text(1, kMaxTextLength);
  return Reply::ack();
}

Reply setSubjectIDData(CommandContext& c) {
  const std::string& path = c.args.text(0, kMaxTextLength);
  if (path.empty()) refuse(DeviceError::BadValue);
  c.state.settings.subjectIdPath = path;
  return Reply::ack();
}

// ---- Unsent packets ----

Reply printUnsentPackets(CommandContext& c) {
  // The listing goes straight to print() without addDocument(), and the queue stays as it is.
  Paper paper = c.device.paper();
  paper.rule().center("UNSENT PACKETS: " + std::to_string(c.state.unsentPackets.size()));
  for (const Packet& p : c.state.unsentPackets) {
    paper.pair("Packet " + std::to_string(p.number), "Doc " + std::to_string(p.document));
  }
  paper.rule();
  c.device.print(paper.text());
  return Reply::ack();
}

Reply sendUnsentPacket(CommandContext& c) {
  // Must come before pop_front(), which is undefined on an empty container.
  if (c.state.unsentPackets.empty()) refuse(DeviceError::NoPacketToSend);
  // Sending is simulated by dropping the front packet; its content goes nowhere.
  c.state.unsentPackets.pop_front();
  return Reply::ack();
}

Reply synchronize(CommandContext& c) {
  // Empties the whole queue at once. Unlike sendUnsentPacket, it also acknowledges when nothing
  // was waiting.
  c.state.unsentPackets.clear();
  return Reply::ack();
}

// Walks the journal from its back and counts entries of type 'P' until `count` are found. The
// number only decides between refusal and acknowledgement: with two such entries and a count of 5
// the command still succeeds, with none it is refused.
Reply getLastTransactionPackets(CommandContext& c) {
  const int64_t count = c.args.integer(0, 1, 1000);
  uint32_t receipts = 0;
  for (auto it = c.state.journal.rbegin(); it != c.state.journal.rend() && receipts < count; ++it) {
    receipts += it->type == 'P';
  }
  if (receipts == 0) refuse(DeviceError::NoPacketToSend);
  return Reply::ack();
}

}  // namespace

// The handlers read fields by fixed index, so the counts here must match them: setSMTP reads
// fields 0 to 3 and is registered with 4. A handler that reads another field needs its count
// changed too.
void addOnlineCommands(CommandTable& t) {
  t.add(0xCC, "setLocation", {2, 3, 6}, setLocation);
  t.add(0xA7, "setEmail", {1}, setEmail);
  t.add(0xA6, "setSMTP", {4}, setSMTP);
  t.add(0xA3, "setAutKey", {2}, setAutKey);
  t.add(0xCD, "setPCHDU", {2}, setPCHDU);
  t.add(0xA1, "setSubjectIDData", {1}, setSubjectIDData);
  t.add(0xA8, "printUnsentSFSpackets", {0}, printUnsentPackets);
  t.add(0xA2, "sendUnsentSFSpacket", {0}, sendUnsentPacket);
  t.add(0x8E, "synchronizationToPPEKK", {0}, synchronize);
  t.add(0x8D, "getLastTransactionPackets", {1}, getLastTransactionPackets);
}

}  // namespace kasolink::sim
