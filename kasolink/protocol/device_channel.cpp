// DeviceChannel: the answer operations shared by all reading commands.
#include "protocol/device_channel.h"

namespace kasolink::protocol {
namespace {

// Converts each block back before handing it on; the target sink applies its own cap.
class ConvertingSink final : public AnswerSink {
 public:
  ConvertingSink(const TextConverter& converter, AnswerSink& target)
      : AnswerSink(target.limit), converter(converter), target(target) {}

 private:
  void write(std::string_view data) override {
    block.assign(data);
    converter.fromDeviceInPlace(block);
    target.take(block);
  }
  void discard() override { target.restart(); }

  const TextConverter& converter;
  AnswerSink& target;
  std::string block;
};

// Runs `query(sink)` with the conversion the channel's converter asks for.
template <class Query>
void converted(const TextConverter& converter, AnswerSink& sink, Query&& query) {
  if (!converter.enabled) return query(sink);
  ConvertingSink convert(converter, sink);
  query(convert);
}

}  // namespace

std::string DeviceChannel::exchange(const std::string& frame) {
  JoiningSink answer;
  exchange(frame, answer);
  return answer.join();
}

void DeviceChannel::exchange(const std::string& frame, AnswerSink& sink) {
  converted(converter, sink, [&](AnswerSink& s) { linkExchange.query(frame, BlockReader::Lenient, s); });
}

void DeviceChannel::exchangeToStream(const std::string& frame, AnswerSink& sink) {
  converted(converter, sink, [&](AnswerSink& s) { linkExchange.query(frame, BlockReader::Strict, s); });
}

}  // namespace kasolink::protocol
