// LinkExchange: the four exchange operations of the device protocol on a link's byte transport,
// the same algorithm for both links, run by the rules of the link's kind (exchange_rules.h):
//  - sendCommand: frame + check byte; returns once the device acknowledged.
//  - sendBlocks: uploads data as a chain of blocks of at most 256 bytes; the last block ends in
//    ETX when `isLast`, otherwise every block ends in ETB. Every failure becomes the link's
//    unexpected-failure code.
//  - query: frame + check byte after discarding pending input; the answer (empty for EOT), read by
//    the lenient block reader.
//  - queryStrict: as query, without discarding pending input first; the strict block reader.
// The streaming forms hand each accepted block to a sink as it arrives; an attempt that starts
// again voids what the sink took before (AnswerSink::restart).
//
// Not thread-safe, like the link: DeviceChannel runs it under its lock.
#pragma once

#include <string>

#include "link/link_driver.h"
#include "protocol/answer_sink.h"

namespace kasolink::protocol {

enum class BlockReader {
  Lenient,  // query: a block with an unknown terminator is refused with NAK like a bad one (its
            // data is not kept)
  Strict,   // queryStrict: an unknown terminator is a protocol violation
};

class LinkExchange {
 public:
  // `link` is not owned and must outlive the exchange.
  explicit LinkExchange(link::LinkDriver& link) : link(link) {}

  void sendCommand(const std::string& frame);
  void sendBlocks(const std::string& data, bool isLast);
  std::string query(const std::string& frame);
  std::string queryStrict(const std::string& frame);
  void query(const std::string& frame, BlockReader reader, AnswerSink& answer);

  // The code of a failure that is neither a device reply nor a link code.
  int unexpectedFailureCode() const;

 private:
  link::LinkDriver& link;
};

}  // namespace kasolink::protocol
