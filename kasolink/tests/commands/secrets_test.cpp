// Passwords never reach the call log: every export of the report, journal, variable,
// maintenance and online families runs once with a recognisable password wherever it takes one,
// on a device that answers every reading command with data and acknowledges the rest. The
// password must reach the device and never the log, where "*****" stands in for it once per
// export that takes one.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kasolink.h"
#include "testkit/link_fixture.h"

namespace {

using namespace kasolink::testkit;

const char* const kPassword = "Tajne-Heslo-7f3a";

// Every export of the families, with the password where one is taken. `path` is a file in the
// test's folder and must outlive the calls; `buffer` holds 4 KiB.
std::vector<std::function<int()>> everyExport(const std::string& path, char* buffer, ResultObject* r) {
  const char* f = path.c_str();
  const int n = 4096;
  return {
      // Printed reports and journals.
      [] { return printReport(1, 'X', 0); },
      [] { return printReport_str(1, "X", 0); },
      [] { return printJournal(1, 'Z', 1); },
      [] { return printJournal_str(1, "Z", 1); },
      [] { return printIntervalFPD(1, 1, "", ""); },
      [] { return printIntervalFPC(1, 1, 1, 2); },
      [] { return printJournalStructD(1, 'P', "", ""); },
      [] { return printJournalStructD_str(1, "P", "", ""); },
      [] { return printJournalStructD1(1, "P", "", ""); },
      [] { return printJournalStructZ(1, 1, 2); },
      [] { return printJournalStructZ1(1, "P", 1, 2); },
      [] { return printJournalStructU(1, "0001-0001"); },
      [] { return printYearlyClosure(1, kPassword); },
      [] { return validateArchiveDb(1, "a.db"); },
      [] { return printIntervalFPDArchive(1, 1, "", "", "Z"); },
      [] { return printJournalStructUArchive(1, "0001-0001", "P"); },
      [] { return printJournalStructDArchive(1, 'P', "", "", "a.db"); },
      // Journal retrieval.
      [=] { return getJournal(1, buffer, n); },
      [=] {
        int count = 0;
        return getJournal_str_count(1, buffer, n, &count);
      },
      [=] { return getJournal_ResultObject(1, r); },
      [=] { return getJournal_str_tofile(1, f); },
      [=] { return getJournalStructD(1, 'P', "", "", buffer, n); },
      [=] { return getJournalStructD_str(1, "P", "", "", buffer, n); },
      [=] { return getJournalStructD_ResultObject(1, 'P', "", "", r); },
      [=] { return getJournalStructD_Str_ResultObject(1, "P", "", "", r); },
      [=] { return getJournalStructD_str_tofile(1, "P", "", "", f); },
      [=] { return getJournalStructD1(1, "P", "", "", buffer, n); },
      [=] { return getJournalStructD1_ResultObject(1, "P", "", "", r); },
      [=] { return getJournalStructD1_tofile(1, "P", "", "", f); },
      [=] { return getJournalStructZ(1, 1, 2, buffer, n); },
      [=] { return getJournalStructZ_ResultObject(1, 1, 2, r); },
      [=] { return getJournalStructZ_tofile(1, 1, 2, f); },
      [=] { return getJournalStructZ1(1, "P", 1, 2, buffer, n); },
      [=] { return getJournalStructZ1_ResultObject(1, "P", 1, 2, r); },
      [=] { return getJournalStructZ1_tofile(1, "P", 1, 2, f); },
      [=] { return getJournalStructU(1, "0001-0001", buffer, n); },
      [=] { return getJournalStructU_ResultObject(1, "0001-0001", r); },
      [=] { return getJournalStructU_tofile(1, "0001-0001", f); },
      [=] { return saveJournalToFile(1, 'Z', 1, f); },
      [=] { return saveJournalToFile_str(1, "Z", 1, f); },
      // Variables, last document, document IDs.
      [=] { return getVariable(1, "DATE", buffer, n); },
      [=] { return getVariableResultObject(1, "DATE", r); },
      [] { return getVariableStr(1, "DATE") == std::string("Error") ? -1 : 0; },
      [=] { return getLastParagon(1, buffer, n); },
      [=] { return getLastParagonResultObject(1, r); },
      [=] { return getIntervalFPD(1, 1, "", "", buffer, n); },
      [=] { return getIntervalFPC(1, 1, 1, 2, buffer, n); },
      [=] { return getParagonIDs(1, 'D', "1", buffer, n); },
      [=] { return getParagonIDs_str(1, "D", "1", buffer, n); },
      [=] { return getParagonIDs_ResultObject(1, 'D', "1", r); },
      [=] { return getParagonIDs_str_ResultObject(1, "D", "1", r); },
      [] { return sendUnspecifiedData("\x1C\x01\xE2\x04"); },
      // Maintenance and backups.
      [=] { return getBCKP(1, kPassword, 0, buffer, n); },
      [=] { return saveBCKP(1, kPassword, 0, f); },
      [] { return restoreBCKP(1, kPassword); },
      [=] { return getRAMMP(1, kPassword, buffer, n); },
      [=] { return saveRAMMP(1, kPassword, f); },
      [] { return swReset(1, kPassword); },
      [] { return testTorvoFM(1, kPassword, 1); },
      [] { return freeID(1, true, "42"); },
      [] { return verifyCRCELJ(1, 1); },
      [] { return closeELJcard(1); },
      [] { return inspectionE1(1, "x", 1); },
      [] { return clearErrorStates(1); },
      // Online registration data and packets.
      [] { return setLocationGPS(1, 48.15, 17.1); },
      [] { return setLocationAddress(1, "a", "b", "c", "d", "e"); },
      [] { return setLocationOther(1, "x"); },
      [] { return setEmail(1, "a@b"); },
      [] { return setSMTP(1, "S", "h", 25, "d"); },
      [] { return setAutKey(1, kPassword, "/k"); },
      [] { return setPCHDU(1, 'U', "t"); },
      [] { return setPCHDU_str(1, "U", "t"); },
      [] { return setSubjectIDData(1, "/s"); },
      [] { return printUnsentSFSpackets(1); },
      [] { return sendUnsentSFSpacket(1); },
      [] { return synchronizationToPPEKK(1); },
      [] { return getLastTransactionPackets(1, 1); },
  };
}

// The exports above that take a password.
constexpr size_t kPasswordExports = 9;

bool isReadingCommand(uint8_t code) {
  for (uint8_t c : {0x9F, 0x97, 0x9A, 0x98, 0x9B, 0x99, 0x92, 0x93, 0x9C, 0x9D, 0xAF, 0x79, 0x7B}) {
    if (code == c) return true;
  }
  return false;
}

size_t occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class SecretsTest : public LinkFixture {};

TEST_F(SecretsTest, NoPasswordReachesTheCallLog) {
  device.setResponder([](const Unit& unit) {
    if (unit.kind != Unit::Kind::Frame) return silence();
    if (isReadingCommand(static_cast<uint8_t>(unit.bytes[2]))) return bytesReply(block("data\r\n", true));
    return ack();
  });
  std::string buffer(4096, '\0');
  ResultObject* r = createResultObject();
  const std::string path = temp.file("out.bin");  // outlives the calls, which hold its text
  const auto calls = everyExport(path, buffer.data(), r);
  for (size_t i = 0; i < calls.size(); ++i) EXPECT_EQ(calls[i](), 0) << "export " << i;
  destroyResultObject(r);

  const std::string log = callLog();
  EXPECT_EQ(log.find(kPassword), std::string::npos) << log;
  EXPECT_EQ(occurrences(log, "*****"), kPasswordExports) << log;
  // The password did reach the device, once per export that takes one.
  EXPECT_EQ(occurrences(device.received(), kPassword), kPasswordExports);
}

}  // namespace
