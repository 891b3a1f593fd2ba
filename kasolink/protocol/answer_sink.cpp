// AnswerSink: the cap shared by every sink.
#include "protocol/answer_sink.h"

#include "kasolink.h"
#include "protocol/torvo06fm_exception.h"

namespace kasolink::protocol {

void AnswerSink::take(std::string_view data) {
  if (data.size() > limit - taken) throw Torvo06FMException(KASOLINK_ERR_PROTOCOL);
  taken += data.size();
  write(data);
}

void AnswerSink::restart() {
  if (taken == 0) return;
  taken = 0;
  discard();
}

}  // namespace kasolink::protocol
