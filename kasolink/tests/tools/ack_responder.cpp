// kasolink-ack-responder: a stand-in device for the demo. Listens on a free loopback port, prints
// the port on its first line, acknowledges every frame and block, and on SIGTERM or SIGINT prints
// what it received, one unit per line, and exits.
#include <csignal>
#include <cstdio>

#include "testkit/scripted_device.h"

int main() {
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTERM);
  sigaddset(&stop, SIGINT);
  // Blocked before the device's thread starts, so that only sigwait below receives them.
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);

  kasolink::testkit::ScriptedDevice device;
  std::printf("%d\n", device.port());
  std::fflush(stdout);

  int signal = 0;
  sigwait(&stop, &signal);
  for (const auto& unit : device.units()) {
    std::printf("device received: %s\n", kasolink::testkit::toHex(unit.bytes).c_str());
  }
  return 0;
}
