// AnswerSink: where the data of an answer goes, block by block, as the block readers accept it.
//
// The in-memory forms of the reading exports collect the answer in a StringSink under a cap of
// kMaxAnswerBytes; the forms that write a file stream every block on (memory stays flat) under
// the much higher kMaxStreamedAnswerBytes. A sink counts what it took and refuses, with
// KASOLINK_ERR_PROTOCOL, a block that would carry the answer past its cap, so that a device that
// keeps sending blocks cannot exhaust the host's memory or disk.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace kasolink::protocol {

// The largest answer held in memory (buffers, result objects, variables).
inline constexpr uint64_t kMaxAnswerBytes = uint64_t{16} << 20;
// The largest answer streamed to a file: a month's electronic journal fits.
inline constexpr uint64_t kMaxStreamedAnswerBytes = uint64_t{4} << 30;

class AnswerSink {
 public:
  explicit AnswerSink(uint64_t limit) : limit(limit) {}
  virtual ~AnswerSink() = default;
  AnswerSink(const AnswerSink&) = delete;
  AnswerSink& operator=(const AnswerSink&) = delete;

  // The data of the next accepted block. Fails with KASOLINK_ERR_PROTOCOL past the cap.
  void take(std::string_view data);
  // A new attempt of the exchange begins (the link sends the frame again): what was taken is void.
  void restart();
  uint64_t size() const { return taken; }

  const uint64_t limit;

 protected:
  virtual void write(std::string_view data) = 0;
  virtual void discard() = 0;

 private:
  uint64_t taken = 0;
};

// The answer joined in memory.
class StringSink final : public AnswerSink {
 public:
  explicit StringSink(uint64_t limit = kMaxAnswerBytes) : AnswerSink(limit) {}
  std::string answer;

 private:
  void write(std::string_view data) override { answer.append(data); }
  void discard() override { answer.clear(); }
};

// The answer joined in memory without the copies of a growing string: blocks gather in pieces
// of kPieceBytes, joined once the answer is complete, each piece given back to the system as soon
// as it is copied. The pieces are mapped pages of their own rather than heap memory, which the
// allocator would keep: so the process never holds more than the answer and one piece, where a
// doubling string needs up to twice the answer.
class JoiningSink final : public AnswerSink {
 public:
  static constexpr size_t kPieceBytes = size_t{64} << 10;

  explicit JoiningSink(uint64_t limit = kMaxAnswerBytes) : AnswerSink(limit) {}
  ~JoiningSink() override;
  // The whole answer; the sink is empty afterwards.
  std::string join();

 private:
  struct Piece {
    char* bytes;
    size_t used;
  };
  void write(std::string_view data) override;
  void discard() override;
  void release(Piece& piece);

  std::deque<Piece> pieces;
};

}  // namespace kasolink::protocol
