// The exchange rules of the TCP and the serial link, side by side.
#include "protocol/exchange_rules.h"

#include "kasolink.h"

namespace kasolink::protocol {
namespace {

// Holds one constant table per link, and exchangeRules returns a reference that stays valid for
// the whole run.
constexpr ExchangeRules kTcpRules{
    .timeoutStartsNextAttempt = true,
    .refusalStartsNextAttempt = false,
    .anyReplyIsRefusal = false,
    .lenientSkipsStrayBytes = false,
    .printsOddTerminator = false,
    .blockFailuresAreUnexpected = false,
    .printsUnexpected = false,
    .blockAttemptsSpentCode = KASOLINK_ERR_TIMEOUT,
    .unexpectedFailureCode = KASOLINK_ERR_TCP,
};

// A block refused on all attempts first fails with KASOLINK_ERR_PROTOCOL, but
// blockFailuresAreUnexpected makes receiveBlocks turn that into KASOLINK_ERR_SERIAL.
constexpr ExchangeRules kSerialRules{
    .timeoutStartsNextAttempt = false,
    .refusalStartsNextAttempt = true,
    .anyReplyIsRefusal = true,
    .lenientSkipsStrayBytes = true,
    .printsOddTerminator = true,
    .blockFailuresAreUnexpected = true,
    .printsUnexpected = true,
    .blockAttemptsSpentCode = KASOLINK_ERR_PROTOCOL,
    .unexpectedFailureCode = KASOLINK_ERR_SERIAL,
};

}  // namespace

// Any kind other than Serial gets the TCP rules.
const ExchangeRules& exchangeRules(link::LinkKind kind) {
  return kind == link::LinkKind::Serial ? kSerialRules : kTcpRules;
}

}  // namespace kasolink::protocol
