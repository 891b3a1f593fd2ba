// Data blocks, the same layout in both directions:
//   3A <L> <L+1 data bytes> <17 more | 03 last> <check>
// where check is the XOR of 3A, L, the data and the terminator. The helpers here are shared by
// the uploads (sendBlocks) of every link and by the block readers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kasolink::protocol {

// A block carrying `piece` (1..256 bytes) with its terminator; the check byte is returned
// separately because the links send it with sendByte.
std::string makeBlock(std::string_view piece, bool last, uint8_t& check);

// The check byte of a block from its length byte, data and terminator.
uint8_t blockCheck(uint8_t lengthByte, std::string_view data, uint8_t terminator);

// The largest answer a block chain may deliver. A device that keeps sending blocks past it is
// refused with KASOLINK_ERR_PROTOCOL instead of exhausting the host's memory.
inline constexpr size_t kMaxAnswerBytes = size_t{16} << 20;

}  // namespace kasolink::protocol
