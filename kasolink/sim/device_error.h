// The simulated device's refusal codes: the byte that follows its NAK on the wire. One table holds
// every code with its message; docs/kasolink-sim.md lists the same table for host developers.
#pragma once

#include <cstdint>
#include <stdexcept>

namespace kasolink::sim {

enum class DeviceError : uint8_t {
  // Link level: the frame itself is wrong.
  BadCheckByte = 1,     // frame check byte does not match
  UnknownCommand = 2,   // no command with this code
  WrongFieldCount = 3,  // the command does not take this number of fields
  FrameTooLong = 4,     // frame (or uploaded data) above the size cap
  BadBlockCheck = 5,    // uploaded data block with a wrong check byte
  // Values.
  BadValue = 10,       // a field is not a valid number, letter, date or choice
  WrongPassword = 11,  // password does not match the device password
  TotalMismatch = 12,  // a given total does not match quantity x unit price or the computed value
  VatNotDefined = 13,  // VAT letter outside A..H or without a rate
  TextTooLong = 14,    // a text longer than the device keeps
  // Document state.
  DayNotOpen = 20,        // selling day not begun
  DayAlreadyOpen = 21,    // selling day already begun
  ReceiptNotOpen = 22,    // no receipt is open
  ReceiptOpen = 23,       // not allowed while a receipt is open
  ReceiptNotPaid = 24,    // closing a receipt whose payments do not cover its total
  PaymentOverLimit = 25,  // payment above the open amount, change not allowed, or below the currency step
  UnknownPaymentType = 26,
  NotAllowedNow = 27,     // the line does not fit here (item after payment, discount without an item)
  NothingToRepeat = 29,   // no receipt printed yet
  AmountOutOfRange = 30,  // negative or zero where a positive amount is needed, discount above the line
  NotFound = 31,          // no document, closure or record with this number
  UnknownVariable = 32,   // variable code not known
  NoSuchPage = 33,        // backup page outside the backup, or no backup taken
  StorageFull = 34,       // journal, receipt lines or packet queue at capacity
  // Fiscal module and journal card.
  AlreadyFiscalized = 40,
  NotFiscalized = 41,
  JournalCardClosed = 42,  // the electronic journal card was closed; initialise a new one
  DayOpenRefused = 43,     // needs the selling day closed (daily report first)
  NoPacketToSend = 60,     // unsent packet queue empty
};

// Short English text of a code, for the simulator's log and its documentation.
const char* deviceErrorMessage(DeviceError code);

// Thrown by command handlers; the device's dispatch turns it into NAK and the code.
class DeviceRefusal : public std::runtime_error {
 public:
  explicit DeviceRefusal(DeviceError code) : std::runtime_error(deviceErrorMessage(code)), code(code) {}
  DeviceError code;
};

[[noreturn]] inline void refuse(DeviceError code) { throw DeviceRefusal(code); }

}  // namespace kasolink::sim
