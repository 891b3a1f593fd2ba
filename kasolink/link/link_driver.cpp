// LinkDriver: the transport operation shared by all links.
#include "link/link_driver.h"

#include "link/torvo06fm_exception.h"
#include "protocol/answer_sink.h"

namespace kasolink::link {

int LinkDriver::readBytes(uint8_t* buffer, int count, uint32_t timeoutMs) {
  if (timeoutMs == 0) return 0;
  int done = 0;
  try {
    while (done < count) {
      buffer[done] = readByte(false, timeoutMs);
      ++done;
    }
  } catch (const link::Torvo06FMException& e) {
    if (!link::isTimeout(e)) throw;
  }
  return done;
}

void LinkDriver::queryInto(const std::string& frame, protocol::AnswerSink& sink) { sink.take(query(frame)); }

void LinkDriver::queryStrictInto(const std::string& frame, protocol::AnswerSink& sink) {
  sink.take(queryStrict(frame));
}

}  // namespace kasolink::link
