// Selections over the electronic journal and the daily closures, shared by the printed journal
// commands and the reading commands, and the answer layouts they produce (docs/kasolink-sim.md).
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "sim/device.h"
#include "sim/field_reader.h"

namespace kasolink::sim {

struct Selection {
  char type = 0;  // 0: every type; else 'P', 'Z', 'X', 'N' or 'R'
  uint32_t numberFrom = 0, numberTo = std::numeric_limits<uint32_t>::max();
  uint32_t receiptNumber = 0;  // 0: any
  uint32_t day = 0;            // 0: any
  int64_t timeFrom = std::numeric_limits<int64_t>::min(), timeTo = std::numeric_limits<int64_t>::max();
  std::string serial;  // empty: any
};

// Document type code of a journal query: 'A', '*' or '0' select every type.
char documentTypeCode(uint8_t code);
// Dates "DD.MM.YYYY" or "DD.MM.YYYY HH:MM[:SS]"; an empty text leaves that end open. A date alone
// as the upper end includes that whole day.
void parseDateRange(const std::string& from, const std::string& to, int64_t& timeFrom, int64_t& timeTo);
// Ascending document number range (refused when from > to).
void numberRange(const FieldReader& args, size_t fromField, size_t toField, Selection& selection);

std::vector<const Document*> selectDocuments(const DeviceState& state, const Selection& selection);
std::vector<const Closure*> selectClosures(const DeviceState& state, int64_t numberFrom, int64_t numberTo,
                                           int64_t timeFrom, int64_t timeTo);

// The documents' paper, one after another.
std::string journalText(const std::vector<const Document*>& documents);
// The documents' structured rows; fields separated by `separator` (00 as kept, or ';').
std::string journalRows(const std::vector<const Document*>& documents, char separator);
// Interval report over closures: "ZREP;number;date;total;receipts" rows (all with printType 1,
// none with 0), then the sums: "VAT;letter;total" per letter used and "TOTAL;total".
std::string intervalRows(const std::vector<const Closure*>& closures, int64_t printType);
// Journal selection of printJournal / getJournal by type and number: 'Z' closure (day) number,
// 'P' receipt number, 'D' document number.
Selection journalByTypeAndNumber(uint8_t type, int64_t number);

}  // namespace kasolink::sim
