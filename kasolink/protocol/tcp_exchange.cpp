// TCP exchange operations: frame + check byte, reply, block chains with their replies.
// docs/kasolink.md ("Wire protocol") shows the byte sequences.
#include "protocol/tcp_exchange.h"

#include <exception>
#include <utility>

#include "link/link_driver.h"
#include "link/torvo06fm_exception.h"
#include "protocol/data_block.h"
#include "protocol/frame_format.h"

namespace kasolink::protocol {

using link::isTimeout;
using link::Torvo06FMException;

namespace {

constexpr int kAttempts = 3;

uint8_t frameCheck(const std::string& frame) {
  return checkByte(reinterpret_cast<const uint8_t*>(frame.data()), frame.size());
}

[[noreturn]] void failProtocol() { throw Torvo06FMException(KASOLINK_ERR_PROTOCOL); }

// The byte after NAK is the device's refusal code. A code 0 would read as success at the export,
// so it is taken for the protocol violation it is.
[[noreturn]] void failRefused(link::LinkDriver& link) {
  uint8_t code = link.readByte(false, 0);
  if (code == 0) failProtocol();
  throw Torvo06FMException(code);
}

// Runs `operation`, turning failures that are not Torvo06FMException into the link's own code.
template <class Operation>
auto guardUnexpected(link::LinkDriver& link, Operation&& operation) {
  try {
    return operation();
  } catch (const Torvo06FMException&) {
    throw;
  } catch (const std::exception&) {
    throw Torvo06FMException(link.unexpectedFailureCode());
  }
}

// Sends frame and check byte after discarding leftover input. Both leave in one write: the bytes
// on the wire and in the raw log are the same as with a separate check byte, at one system call.
void sendFrame(link::LinkDriver& link, const std::string& frame, uint8_t check, bool discard) {
  if (discard) link.discardInput();
  std::string out;
  out.reserve(frame.size() + 1);
  out.append(frame).push_back(static_cast<char>(check));
  link.write(out);
}

// Reads one block after its ':' and appends its data to `answer` once the block is accepted; a
// refused block keeps nothing, so a block the device repeats appears once. Returns true when more
// blocks follow.
bool receiveBlock(link::LinkDriver& link, AnswerSink& answer, BlockReader reader) {
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    try {
      // Unfiltered reads: XON and XOFF are data inside a block.
      const ReceivedBlock block = readBlockAfterStart([&] { return link.readByte(true, 0); });
      switch (acceptBlock(block, answer)) {
        case BlockVerdict::More: {
          link.sendByte(kAck);
          const uint8_t next = link.readByte(false, 0);
          if (next == kBlockStart) return true;
          if (next == kEot) return false;
          failProtocol();
        }
        case BlockVerdict::Last:
          link.sendByte(kEtx);
          return false;
        case BlockVerdict::OddEnd:
          if (reader == BlockReader::Strict) failProtocol();
          break;  // lenient: refused like a bad block
        case BlockVerdict::BadCheck:
          break;
      }
      link.sendByte(kNak);
      const uint8_t next = link.readByte(false, 0);
      if (next == kEot) return false;
      if (next != kBlockStart) failProtocol();
      // ':' : the device repeats the block.
    } catch (const Torvo06FMException& e) {
      if (!isTimeout(e)) throw;
    }
  }
  throw Torvo06FMException(KASOLINK_ERR_TIMEOUT);
}

}  // namespace

void tcpSendCommand(link::LinkDriver& link, const std::string& frame) {
  guardUnexpected(link, [&] {
    const uint8_t check = frameCheck(frame);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
      try {
        sendFrame(link, frame, check, true);
        const uint8_t reply = link.readByte(false, 0);
        if (reply == kAck) return;
        if (reply == kNak) failRefused(link);
        failProtocol();
      } catch (const Torvo06FMException& e) {
        if (!isTimeout(e)) throw;
      }
    }
    throw Torvo06FMException(KASOLINK_ERR_TIMEOUT);
  });
}

std::string tcpQuery(link::LinkDriver& link, const std::string& frame, BlockReader reader) {
  StringSink answer;
  tcpQuery(link, frame, reader, answer);
  return std::move(answer.answer);
}

void tcpQuery(link::LinkDriver& link, const std::string& frame, BlockReader reader, AnswerSink& answer) {
  guardUnexpected(link, [&] {
    const uint8_t check = frameCheck(frame);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
      try {
        // A time-out may have ended the previous attempt part way through the answer.
        answer.restart();
        sendFrame(link, frame, check, reader == BlockReader::Lenient);
        const uint8_t reply = link.readByte(false, 0);
        if (reply == kEot) return;
        if (reply == kNak) failRefused(link);
        if (reply != kBlockStart) failProtocol();
        while (receiveBlock(link, answer, reader)) {
        }
        return;
      } catch (const Torvo06FMException& e) {
        if (!isTimeout(e)) throw;
      }
    }
    throw Torvo06FMException(KASOLINK_ERR_TIMEOUT);
  });
}

void tcpSendBlocks(link::LinkDriver& link, const std::string& data, bool isLast) {
  try {
    for (size_t offset = 0; offset < data.size(); offset += kMaxBlockData) {
      const std::string_view piece = std::string_view(data).substr(offset, kMaxBlockData);
      const bool lastPiece = offset + piece.size() == data.size();
      uint8_t check = 0;
      const std::string block = makeBlock(piece, isLast && lastPiece, check);
      bool accepted = false;
      for (int attempt = 0; attempt < kAttempts && !accepted; ++attempt) {
        try {
          sendFrame(link, block, check, true);
          const uint8_t reply = link.readByte(false, 0);
          if (reply == kAck) accepted = true;
          else if (reply == kEtx || reply == kEot) return;  // the device wants no more
          else if (reply == kNak) failRefused(link);
        } catch (const Torvo06FMException& e) {
          if (!isTimeout(e)) throw;
        }
      }
      if (!accepted) throw Torvo06FMException(KASOLINK_ERR_TIMEOUT);
    }
  } catch (...) {
    // Whatever ended the upload, the caller sees one code.
    throw Torvo06FMException(KASOLINK_ERR_TCP);
  }
}

}  // namespace kasolink::protocol
