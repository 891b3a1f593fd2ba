// Data blocks (docs/kasolink.md, "Wire protocol").
#include "protocol/data_block.h"

#include "kasolink.h"
#include "link/torvo06fm_exception.h"
#include "protocol/frame_format.h"

namespace kasolink::protocol {

uint8_t blockCheck(uint8_t lengthByte, std::string_view data, uint8_t terminator) {
  uint8_t check = checkByte(reinterpret_cast<const uint8_t*>(data.data()), data.size(),
                            static_cast<uint8_t>(kBlockStart ^ lengthByte));
  return check ^ terminator;
}

std::string makeBlock(std::string_view piece, bool last, uint8_t& check) {
  const uint8_t lengthByte = static_cast<uint8_t>(piece.size() - 1);
  const uint8_t terminator = last ? kEtx : kEtb;
  std::string block;
  block.reserve(piece.size() + 3);
  block.push_back(static_cast<char>(kBlockStart));
  block.push_back(static_cast<char>(lengthByte));
  block.append(piece);
  block.push_back(static_cast<char>(terminator));
  check = blockCheck(lengthByte, piece, terminator);
  return block;
}

BlockVerdict acceptBlock(const ReceivedBlock& block, AnswerSink& answer) {
  if (block.check != blockCheck(block.lengthByte, block.data, block.terminator)) {
    return BlockVerdict::BadCheck;
  }
  if (block.terminator != kEtb && block.terminator != kEtx) return BlockVerdict::OddEnd;
  // The sink refuses a block past its cap: a device that keeps sending blocks must not exhaust
  // the host's memory or disk.
  answer.take(block.data);
  return block.terminator == kEtb ? BlockVerdict::More : BlockVerdict::Last;
}

}  // namespace kasolink::protocol
