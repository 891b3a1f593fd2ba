// The raw byte log (docs/kasolink.md, "Logs").
#include "api/raw_log.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace kasolink::api {
namespace {

struct RawLogState {
  std::mutex mutex;
  std::atomic<bool> enabled{false};  // read without the mutex on every byte transfer
  std::string fileName;
  const char* lastTag = nullptr;  // the tag of the previous write; survives link open and close
};

RawLogState& state() {
  static RawLogState s;
  return s;
}

}  // namespace

void rawLog(const uint8_t* bytes, size_t count, const char* tag) {
  RawLogState& s = state();
  if (!s.enabled.load(std::memory_order_relaxed)) return;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  text.reserve(count * 3 + 8);
  std::lock_guard<std::mutex> hold(s.mutex);
  if (!s.enabled.load(std::memory_order_relaxed) || s.fileName.empty()) return;
  if (tag != s.lastTag) {
    if (s.lastTag) text.push_back('\n');
    text.append(tag);
    s.lastTag = tag;
  }
  for (size_t i = 0; i < count; ++i) {
    text.push_back(kHex[bytes[i] >> 4]);
    text.push_back(kHex[bytes[i] & 0x0F]);
    text.push_back(' ');
  }
  if (FILE* f = std::fopen(s.fileName.c_str(), "a")) {
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
}

void rawLogOn(const std::string& fileName) {
  RawLogState& s = state();
  std::lock_guard<std::mutex> hold(s.mutex);
  if (!fileName.empty()) {
    s.fileName = fileName;
    if (FILE* f = std::fopen(fileName.c_str(), "w")) std::fclose(f);
    // A new, empty file has no previous write: its first bytes start with their tag and no
    // line break, whatever the previous file ended with.
    s.lastTag = nullptr;
  }
  if (!s.fileName.empty()) s.enabled = true;
}

void rawLogOff() { state().enabled = false; }

}  // namespace kasolink::api
