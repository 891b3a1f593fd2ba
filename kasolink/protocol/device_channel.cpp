// DeviceChannel: the answer operations shared by all reading commands.
#include "protocol/device_channel.h"

#include <ostream>

#include "link/link_driver.h"
#include "protocol/torvo06fm_exception.h"

namespace kasolink::protocol {

std::string DeviceChannel::exchange(const std::string& frame) {
  std::string answer = driver->query(frame);
  converter.fromDeviceInPlace(answer);
  return answer;
}

void DeviceChannel::exchangeToStream(const std::string& frame, std::ostream& stream) {
  std::string answer = driver->queryStrict(frame);
  converter.fromDeviceInPlace(answer);
  stream.write(answer.data(), static_cast<std::streamsize>(answer.size()));
  stream.flush();
  if (!stream) throw Torvo06FMException(KASOLINK_ERR_LINK);
}

}  // namespace kasolink::protocol
