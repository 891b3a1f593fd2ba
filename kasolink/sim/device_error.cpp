// Message table of the device's refusal codes.
#include "sim/device_error.h"

namespace kasolink::sim {

// Returns string literals, so the pointer stays valid for the whole run and must not be freed. The
// switch has no default label, which lets compilers warn when a new code lacks a case; a value
// outside the list reaches the fallback text after the switch.
const char* deviceErrorMessage(DeviceError code) {
  switch (code) {
    case DeviceError::BadCheckByte:
      return "bad check byte";
    // Device::handle() answers with this code before it looks at the field count.
    case DeviceError::UnknownCommand:
      return "unknown command";
    case DeviceError::WrongFieldCount:
      return "wrong number of fields";
    case DeviceError::FrameTooLong:
      return "frame too long";
    case DeviceError::BadBlockCheck:
      return "bad block check byte";
    // Also the filler code in replies that are not a Nak, so a reply's code means something only
    // when its kind is Nak.
    case DeviceError::BadValue:
      return "invalid field value";
    case DeviceError::WrongPassword:
      return "wrong password";
    case DeviceError::TotalMismatch:
      return "total does not match";
    case DeviceError::VatNotDefined:
      return "VAT letter not defined";
    case DeviceError::TextTooLong:
      return "text too long";
    case DeviceError::DayNotOpen:
      return "selling day not open";
    case DeviceError::DayAlreadyOpen:
      return "selling day already open";
    case DeviceError::ReceiptNotOpen:
      return "no receipt open";
    case DeviceError::ReceiptOpen:
      return "receipt open";
    case DeviceError::ReceiptNotPaid:
      return "receipt not paid";
    case DeviceError::PaymentOverLimit:
      return "payment above limit";
    case DeviceError::UnknownPaymentType:
      return "unknown payment type";
    case DeviceError::NotAllowedNow:
      return "not allowed at this point";
    case DeviceError::NothingToRepeat:
      return "nothing to repeat";
    case DeviceError::AmountOutOfRange:
      return "amount out of range";
    // The report commands use it for an empty selection of documents and for an archive command
    // whose archive name is empty.
    case DeviceError::NotFound:
      return "not found";
    case DeviceError::UnknownVariable:
      return "unknown variable";
    case DeviceError::NoSuchPage:
      return "no such backup page";
    case DeviceError::StorageFull:
      return "storage full";
    case DeviceError::AlreadyFiscalized:
      return "already fiscalized";
    case DeviceError::NotFiscalized:
      return "not fiscalized";
    case DeviceError::JournalCardClosed:
      return "journal card closed";
    // The opposite of DayNotOpen: service commands such as initialising the printer give it while
    // a day is still running, and a Z report clears the condition.
    case DeviceError::DayOpenRefused:
      return "selling day must be closed first";
    case DeviceError::NoPacketToSend:
      return "no unsent packet";
  }
  return "unknown error";
}

}  // namespace kasolink::sim
