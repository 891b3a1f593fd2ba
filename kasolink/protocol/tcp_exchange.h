// The four exchange operations as the TCP link runs them, written against LinkDriver's transport
// operations so that they never see a socket:
//  - a time-out inside an attempt starts the next attempt (3 attempts in all);
//  - NAK + code fails at once with the device's code;
//  - any reply byte the protocol does not allow fails with KASOLINK_ERR_PROTOCOL;
//  - any other failure ends the operation with its code; a failure that is not a
//    Torvo06FMException becomes KASOLINK_ERR_TCP, and every sendBlocks failure is KASOLINK_ERR_TCP.
#pragma once

#include <string>

#include "protocol/answer_sink.h"

namespace kasolink::link {
class LinkDriver;
}

namespace kasolink::protocol {

enum class BlockReader {
  Lenient,  // query: a block with an unknown terminator is refused with NAK like a bad one (its
            // data is not kept)
  Strict,   // queryStrict: an unknown terminator is a protocol violation
};

void tcpSendCommand(link::LinkDriver& link, const std::string& frame);
std::string tcpQuery(link::LinkDriver& link, const std::string& frame, BlockReader reader);
// As tcpQuery, handing each accepted block to `answer` as it arrives. An attempt that starts
// again after a time-out voids what the sink took before (AnswerSink::restart).
void tcpQuery(link::LinkDriver& link, const std::string& frame, BlockReader reader, AnswerSink& answer);
void tcpSendBlocks(link::LinkDriver& link, const std::string& data, bool isLast);

}  // namespace kasolink::protocol
