// libFuzzer target: arbitrary bytes from the link into the device's frame parser, and every frame
// it completes into a fresh simulated device (command handlers, uploads, answers). Nothing may
// crash, hang or grow without bound.
#include <cstddef>
#include <cstdint>
#include <string>

#include "sim/device.h"
#include "sim/frame_parser.h"

using kasolink::sim::Device;
using kasolink::sim::FrameParser;
using kasolink::sim::Reply;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Device device({}, [] { return int64_t{1767261600}; });
  FrameParser parser(Device::acceptsFieldCount, 4096);
  std::string lastAnswer;
  for (size_t i = 0; i < size; ++i) {
    if (parser.feed(data[i]) != FrameParser::Event::Frame) continue;
    Reply reply = device.handle(parser.frame());
    if (reply.kind == Reply::Kind::Upload) {
      // The upload's data: the rest of this input up to the next frame start.
      std::string upload;
      while (i + 1 < size && data[i + 1] != 0x1C) upload += static_cast<char>(data[++i]);
      device.completeUpload(reply.upload, upload);
    } else if (reply.kind == Reply::Kind::Data) {
      lastAnswer = std::move(reply.data);
    }
  }
  parser.idle();
  return 0;
}
