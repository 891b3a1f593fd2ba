// End-to-end fixture: the real kasolink-sim program on a free loopback port, and the library's
// link opened to it through the public exports, with both logs in a private directory.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "kasolink.h"
#include "sim_process.h"
#include "testkit/link_fixture.h"
#include "testkit/result_object.h"

namespace kasolink::e2e {

// The return codes of a sequence of export calls, in call order. The braces evaluate the calls
// left to right, so a row can be written as codes({sellingDayBegin(1, 0), paragonBegin(...)}).
inline std::vector<int> codes(std::initializer_list<int> rcs) { return rcs; }

class SimLinkTest : public testkit::LoggedTest {
 protected:
  void TearDown() override;

  // Starts the simulator with `options` and opens the link to it.
  void start(std::vector<std::string> options = {});
  // The same over the simulator's pseudo-terminal: the library opens it as a serial port.
  void startSerial(std::vector<std::string> options = {});
  // Closes the link and opens it again to the same simulator.
  int reopen();

  std::string paper() { return sim->paper(); }
  // Waits until the paper holds `text`.
  bool paperShows(const std::string& text) { return sim->waitForPaper(text, 5000); }
  std::unique_ptr<simtest::SimProcess> sim;
};

using testkit::Result;

// The amount at the end of the first paper line that begins with `label` ("" when none does).
std::string amountAfter(const std::string& paper, const std::string& label);

// The last receipt on the paper: from its last "RECEIPT" line to the end.
std::string lastReceipt(const std::string& paper);

}  // namespace kasolink::e2e
