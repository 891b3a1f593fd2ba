// AnswerSink: the cap shared by every sink; JoiningSink: an answer gathered in mapped pieces.
#include "protocol/answer_sink.h"

#include <algorithm>
#include <cstring>

#include "kasolink.h"
#include "link/torvo06fm_exception.h"
#include "platform/pages.h"

namespace kasolink::protocol {

using link::Torvo06FMException;

// Counts the bytes of an answer before the concrete sink stores them, so a refused block changes
// neither count nor content. JoiningSink fills fixed-size pieces in order, and join copies them
// out from the front, releasing each one.
void AnswerSink::take(std::string_view data) {
  // taken never exceeds limit, so the subtraction cannot wrap. With limit 100 and taken 90, 10
  // bytes pass and 11 throw.
  if (data.size() > limit - taken) throw Torvo06FMException(KASOLINK_ERR_PROTOCOL);
  taken += data.size();
  write(data);
}

void AnswerSink::restart() {
  if (taken == 0) return;
  taken = 0;
  discard();
}

JoiningSink::~JoiningSink() { discard(); }

void JoiningSink::write(std::string_view data) {
  while (!data.empty()) {
    if (pieces.empty() || pieces.back().used == kPieceBytes) {
      pieces.push_back({static_cast<char*>(platform::allocatePages(kPieceBytes)), 0});
    }
    Piece& piece = pieces.back();
    const size_t n = std::min(kPieceBytes - piece.used, data.size());
    std::memcpy(piece.bytes + piece.used, data.data(), n);
    piece.used += n;
    data.remove_prefix(n);
  }
}

void JoiningSink::release(Piece& piece) { platform::releasePages(piece.bytes, kPieceBytes); }

void JoiningSink::discard() {
  for (Piece& piece : pieces) release(piece);
  pieces.clear();
}

std::string JoiningSink::join() {
  std::string answer;
  answer.reserve(static_cast<size_t>(size()));
  while (!pieces.empty()) {
    answer.append(pieces.front().bytes, pieces.front().used);
    release(pieces.front());
    pieces.pop_front();
  }
  // The pieces are already gone; this resets the count so the sink can take a new answer.
  restart();
  return answer;
}

}  // namespace kasolink::protocol
