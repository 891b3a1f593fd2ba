// The exchange operations: frame + check byte, reply, block chains with their replies.
// docs/kasolink.md ("Wire protocol") shows the byte sequences. Replies are read with the link's
// own wait in filtered mode, block contents unfiltered (XON and XOFF are data inside a block).
#include "protocol/link_exchange.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <thread>
#include <utility>

#include "link/torvo06fm_exception.h"
#include "protocol/data_block.h"
#include "protocol/exchange_rules.h"
#include "protocol/frame_format.h"

namespace kasolink::protocol {
namespace {

using link::LinkDriver;
using link::Torvo06FMException;

constexpr int kAttempts = 3;

uint8_t frameCheck(const std::string& frame) {
  return checkByte(reinterpret_cast<const uint8_t*>(frame.data()), frame.size());
}

[[noreturn]] void failProtocol() { throw Torvo06FMException(KASOLINK_ERR_PROTOCOL); }

// The byte after a refusal is the device's code. A code 0 would read as success at the export,
// so it is taken for the protocol violation it is.
int deviceCode(uint8_t code) { return code != 0 ? code : KASOLINK_ERR_PROTOCOL; }

uint8_t readReply(LinkDriver& link) { return link.readByte(false, 0); }

// True when `failure` ends only the attempt (a time-out the rules retry), not the operation.
bool endsOnlyTheAttempt(const Torvo06FMException& failure, const ExchangeRules& rules) {
  return rules.timeoutStartsNextAttempt && link::isTimeout(failure);
}

// Runs `operation`, turning failures that are not Torvo06FMException into the link's own code.
template <class Operation>
void guardUnexpected(LinkDriver& link, const ExchangeRules& rules, Operation&& operation) {
  try {
    operation();
  } catch (const Torvo06FMException&) {
    throw;
  } catch (const std::exception& e) {
    if (rules.printsUnexpected) link.trace.diagnostic(e.what());
    throw Torvo06FMException(rules.unexpectedFailureCode);
  }
}

// Runs `operation`, turning every failure into the link's unexpected-failure code.
template <class Operation>
void anyFailureUnexpected(LinkDriver& link, const ExchangeRules& rules, Operation&& operation) {
  try {
    operation();
  } catch (const std::exception& e) {
    if (rules.printsUnexpected) link.trace.diagnostic(e.what());
    throw Torvo06FMException(rules.unexpectedFailureCode);
  } catch (...) {
    throw Torvo06FMException(rules.unexpectedFailureCode);
  }
}

// Runs up to three attempts of an exchange. `attempt(n)` returns true when the exchange is done
// and false when the device refused it (NAK, or on a link whose rules say so any other reply):
// then the device's code follows, and ends the exchange or, by the rules, starts the next attempt.
// After the last attempt the exchange fails with what ended it (a code, or a time-out).
template <class Attempt>
void runAttempts(LinkDriver& link, const ExchangeRules& rules, Attempt&& attempt) {
  int failure = KASOLINK_ERR_TIMEOUT;
  for (int n = 0; n < kAttempts; ++n) {
    try {
      if (attempt(n)) return;
      failure = deviceCode(readReply(link));
      if (!rules.refusalStartsNextAttempt) throw Torvo06FMException(failure);
    } catch (const Torvo06FMException& e) {
      if (!endsOnlyTheAttempt(e, rules)) throw;
      failure = KASOLINK_ERR_TIMEOUT;
    }
  }
  throw Torvo06FMException(failure);
}

// Sends frame and check byte, after discarding leftover input when asked. Both leave in one
// write: the bytes on the wire and in the raw log are the same as with a separate check byte.
void sendFrame(LinkDriver& link, const std::string& frame, uint8_t check, bool discard) {
  if (discard) link.discardInput();
  std::string out;
  out.reserve(frame.size() + 1);
  out.append(frame).push_back(static_cast<char>(check));
  link.write(out);
}

// Reads one block after its ':' and appends its data to `answer` once the block is accepted; a
// refused block keeps nothing, so a block the device repeats appears once. Returns true when more
// blocks follow.
bool receiveBlock(LinkDriver& link, const ExchangeRules& rules, AnswerSink& answer, BlockReader reader) {
  const bool strict = reader == BlockReader::Strict;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    try {
      const ReceivedBlock block = readBlockAfterStart([&] { return link.readByte(true, 0); });
      switch (acceptBlock(block, answer)) {
        case BlockVerdict::More:
          link.sendByte(kAck);
          for (;;) {
            const uint8_t next = readReply(link);
            if (next == kBlockStart) return true;
            if (next == kEot) return false;
            if (strict || !rules.lenientSkipsStrayBytes) failProtocol();
          }
        case BlockVerdict::Last:
          link.sendByte(kEtx);
          return false;
        case BlockVerdict::OddEnd:
          if (strict) failProtocol();
          if (rules.printsOddTerminator) {
            char line[64];
            std::snprintf(line, sizeof line, "Odpoved na potvrdenie prijatia bloku: 0x%02x", block.terminator);
            link.trace.diagnostic(line);
          }
          break;  // lenient: refused like a bad block
        case BlockVerdict::BadCheck:
          break;
      }
      link.sendByte(kNak);
      const uint8_t next = readReply(link);
      if (next == kEot) return false;
      if (next != kBlockStart) failProtocol();
      // ':' : the device repeats the block.
    } catch (const Torvo06FMException& failure) {
      if (!endsOnlyTheAttempt(failure, rules)) throw;
    }
  }
  throw Torvo06FMException(rules.blockAttemptsSpentCode);
}

void receiveBlocks(LinkDriver& link, const ExchangeRules& rules, AnswerSink& answer, BlockReader reader) {
  const auto readAll = [&] {
    while (receiveBlock(link, rules, answer, reader)) {
    }
  };
  if (rules.blockFailuresAreUnexpected) return anyFailureUnexpected(link, rules, readAll);
  readAll();
}

// Sends one block with up to three attempts. Returns false when the device ended the upload
// (ETX or EOT), true when it accepted the block.
bool sendBlock(LinkDriver& link, const ExchangeRules& rules, const std::string& block, uint8_t check) {
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    try {
      sendFrame(link, block, check, true);
      const uint8_t reply = readReply(link);
      if (reply == kAck) return true;
      if (reply == kEtx || reply == kEot) return false;  // the device wants no more
      if (rules.anyReplyIsRefusal) {
        readReply(link);  // the refusal's code: the block is sent again whatever it says
      } else if (reply == kNak) {
        throw Torvo06FMException(deviceCode(readReply(link)));
      }
    } catch (const Torvo06FMException& failure) {
      if (!endsOnlyTheAttempt(failure, rules)) throw;
    }
  }
  throw Torvo06FMException(rules.blockAttemptsSpentCode);
}

}  // namespace

int LinkExchange::unexpectedFailureCode() const { return exchangeRules(link.kind()).unexpectedFailureCode; }

void LinkExchange::sendCommand(const std::string& frame) {
  const ExchangeRules& rules = exchangeRules(link.kind());
  guardUnexpected(link, rules, [&] {
    const uint8_t check = frameCheck(frame);
    runAttempts(link, rules, [&](int) {
      sendFrame(link, frame, check, true);
      const uint8_t reply = readReply(link);
      if (reply == kAck) return true;
      if (reply != kNak && !rules.anyReplyIsRefusal) failProtocol();
      return false;
    });
  });
}

std::string LinkExchange::query(const std::string& frame) {
  StringSink answer;
  query(frame, BlockReader::Lenient, answer);
  return std::move(answer.answer);
}

std::string LinkExchange::queryStrict(const std::string& frame) {
  StringSink answer;
  query(frame, BlockReader::Strict, answer);
  return std::move(answer.answer);
}

void LinkExchange::query(const std::string& frame, BlockReader reader, AnswerSink& answer) {
  const ExchangeRules& rules = exchangeRules(link.kind());
  const bool lenient = reader == BlockReader::Lenient;
  guardUnexpected(link, rules, [&] {
    const uint8_t check = frameCheck(frame);
    runAttempts(link, rules, [&](int attempt) {
      // A time-out may have ended the previous attempt part way through the answer.
      if (attempt > 0) answer.restart();
      if (lenient && link.queryPauseMs() > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(link.queryPauseMs()));
      }
      sendFrame(link, frame, check, lenient);
      for (;;) {
        const uint8_t reply = readReply(link);
        if (reply == kBlockStart) {
          receiveBlocks(link, rules, answer, reader);
          return true;
        }
        if (reply == kEot) return true;
        if (reply == kNak) return false;
        if (!lenient || !rules.lenientSkipsStrayBytes) failProtocol();
      }
    });
  });
}

void LinkExchange::sendBlocks(const std::string& data, bool isLast) {
  const ExchangeRules& rules = exchangeRules(link.kind());
  anyFailureUnexpected(link, rules, [&] {
    for (size_t offset = 0; offset < data.size(); offset += kMaxBlockData) {
      const std::string_view piece = std::string_view(data).substr(offset, kMaxBlockData);
      const bool lastPiece = offset + piece.size() == data.size();
      uint8_t check = 0;
      const std::string block = makeBlock(piece, isLast && lastPiece, check);
      if (!sendBlock(link, rules, block, check)) return;
    }
  });
}

}  // namespace kasolink::protocol
