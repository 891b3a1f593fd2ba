// Data blocks, the same layout in both directions:
//   3A <L> <L+1 data bytes> <17 more | 03 last> <check>
// where check is the XOR of 3A, L, the data and the terminator. The helpers here are shared by
// the uploads (sendBlocks) of every link and by the block readers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "protocol/answer_sink.h"

namespace kasolink::protocol {

// A block carrying `piece` (1..256 bytes) with its terminator; the check byte is returned
// separately because the links send it with sendByte.
std::string makeBlock(std::string_view piece, bool last, uint8_t& check);

// The check byte of a block from its length byte, data and terminator.
uint8_t blockCheck(uint8_t lengthByte, std::string_view data, uint8_t terminator);

// A block as a reader received it after its ':'.
struct ReceivedBlock {
  uint8_t lengthByte = 0;
  std::string data;  // lengthByte + 1 bytes
  uint8_t terminator = 0;
  uint8_t check = 0;
};

// Reads the rest of a block after its ':' with `readByte` (the link's own byte read for block
// contents): L, the L+1 data bytes, the terminator and the check byte.
template <class ReadByte>
ReceivedBlock readBlockAfterStart(ReadByte&& readByte) {
  ReceivedBlock b;
  b.lengthByte = readByte();
  b.data.assign(size_t{b.lengthByte} + 1, '\0');
  for (char& c : b.data) c = static_cast<char>(readByte());
  b.terminator = readByte();
  b.check = readByte();
  return b;
}

// What a block reader does with a block, the same on every link.
enum class BlockVerdict {
  More,      // good check, ETB: data appended; reply ACK, then ':' or EOT follows
  Last,      // good check, ETX: data appended; reply ETX, the answer is complete
  OddEnd,    // good check, any other terminator: a protocol violation for the strict readers,
             // refused with NAK by the lenient ones; nothing appended
  BadCheck,  // refused with NAK; nothing appended
};

// Judges a received block and hands its data to `answer` only when it is accepted, so that a
// refused block the device repeats appears once in the answer. Fails with KASOLINK_ERR_PROTOCOL
// when the answer would grow past the sink's cap.
BlockVerdict acceptBlock(const ReceivedBlock& block, AnswerSink& answer);

}  // namespace kasolink::protocol
