// The reading exports that write their call-log line after success, with the result in it
// (variables, the last receipt into a buffer): under the channel lock the exchange, then the
// delivery of the answer; outside it the row's line with the result. A failure of the exchange or
// of the delivery (a buffer too small) returns its code and writes no line.
#pragma once

#include <string>
#include <utility>

#include "api/call_log.h"
#include "api/export_frame.h"
#include "kasolink.h"
#include "protocol/device_channel.h"

namespace kasolink::api {

// `deliver(answer)` hands the answer to the host and returns what the line shows of it (it may
// fail with a Torvo06FMException); `addResult(line, shown)` appends that to the row's pieces.
template <class Row, class Deliver, class AddResult, class... Values>
int readThenLog(const Row& row, Deliver&& deliver, AddResult&& addResult, int device, Values... values) {
  std::string shown;
  const int rc = runOnChannel([&](protocol::DeviceChannel& channel) {
    auto hold = channel.hold();
    shown = deliver(channel.exchange(row.frame(channel, device, values...)));
  });
  if (rc != KASOLINK_OK) return rc;
  if (callLogEnabled()) {
    CallLogLine line = row.logLine(device, values...);
    addResult(line, shown);
    writeCallLog(line);
  }
  return KASOLINK_OK;
}

}  // namespace kasolink::api
