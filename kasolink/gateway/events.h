// Job state changes for the event stream: a numbered, bounded log that any number of readers
// follow, each from the last number it saw.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace kasolink::gateway {

class EventHub {
 public:
  struct Event {
    uint64_t number;
    std::string json;
  };

  void publish(nlohmann::json event);
  uint64_t last();
  // The events after `after` (waits up to `wait` for one); empty on time-out. A reader that fell
  // more than the log's length behind gets the oldest still held.
  std::vector<Event> since(uint64_t after, std::chrono::milliseconds wait);
  void close();  // wakes every reader; since() then returns at once
  bool closed();

 private:
  static constexpr size_t kKept = 4096;
  std::mutex lock_;
  std::condition_variable changed_;
  std::deque<Event> events_;
  uint64_t last_ = 0;
  bool closed_ = false;
};

}  // namespace kasolink::gateway
