// Where the exchanges of the two links part, as data: the TCP link retries what timed out and
// passes a refusal on at once; the serial link retries a refusal, waits past stray bytes, and
// reports any failure that is not the device's as its own code, printed for the operator.
// protocol/link_exchange.cpp runs one algorithm per operation with the rules of the link's kind.
#pragma once

#include "link/link_driver.h"

namespace kasolink::protocol {

struct ExchangeRules {
  // A time-out inside an attempt starts the next attempt; otherwise it ends the operation.
  bool timeoutStartsNextAttempt;
  // NAK + code starts the next attempt and the last code ends the operation after the attempts;
  // otherwise the code ends it at once.
  bool refusalStartsNextAttempt;
  // A command or upload reply that is neither ACK nor an end is a refusal followed by its code
  // (otherwise only NAK is: another byte is a protocol violation, or ends an upload attempt).
  bool anyReplyIsRefusal;
  // The lenient readers wait past reply bytes they do not know instead of failing.
  bool lenientSkipsStrayBytes;
  // The lenient block reader prints a block's unknown terminator before refusing the block.
  bool printsOddTerminator;
  // Every failure of the block readers becomes unexpectedFailureCode (printed).
  bool blockFailuresAreUnexpected;
  // Failures other than the device's and the link's codes are printed before they become
  // unexpectedFailureCode.
  bool printsUnexpected;
  // The code when a block was refused or timed out on every attempt.
  int blockAttemptsSpentCode;
  // The code of a failure that is neither a device reply nor a link code, and of every failed
  // upload.
  int unexpectedFailureCode;
};

// The rules of a kind of link.
const ExchangeRules& exchangeRules(link::LinkKind kind);

}  // namespace kasolink::protocol
