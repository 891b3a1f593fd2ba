#include "gateway/events.h"

namespace kasolink::gateway {

void EventHub::publish(nlohmann::json event) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    event["event"] = ++last_;
    events_.push_back({last_, event.dump()});
    if (events_.size() > kKept) events_.pop_front();
  }
  changed_.notify_all();
}

uint64_t EventHub::last() {
  std::lock_guard<std::mutex> hold(lock_);
  return last_;
}

std::vector<EventHub::Event> EventHub::since(uint64_t after, std::chrono::milliseconds wait) {
  std::unique_lock<std::mutex> hold(lock_);
  changed_.wait_for(hold, wait, [&] { return closed_ || last_ > after; });
  std::vector<Event> out;
  for (const Event& e : events_) {
    if (e.number > after) out.push_back(e);
  }
  return out;
}

void EventHub::close() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    closed_ = true;
  }
  changed_.notify_all();
}

bool EventHub::closed() {
  std::lock_guard<std::mutex> hold(lock_);
  return closed_;
}

}  // namespace kasolink::gateway
