// The buffers and result objects that the gateway lends a reading export, and its answer taken
// back from them.
#include <kasolink.h>

#include <algorithm>
#include <cstring>

#include "gateway/call_table.h"

namespace kasolink::gateway {

namespace {
// Buffer forms get 1 MiB; a longer answer gives KASOLINK_ERR_BUFFER_TOO_SMALL, and the result
// object forms of the same exports answer any length.
constexpr size_t kBufferSize = 1 << 20;
}  // namespace

Answer::~Answer() { destroyResultObject(result_); }

char* Answer::buffer() {
  buffer_.assign(kBufferSize, '\0');
  return buffer_.data();
}

int Answer::bufferSize() const { return static_cast<int>(kBufferSize); }

ResultObject* Answer::resultObject() {
  if (!result_) result_ = createResultObject();
  return result_;
}

void Answer::takeText() {
  present = true;
  bytes.assign(buffer_.data(), strnlen(buffer_.data(), buffer_.size()));
}

void Answer::takeRaw() {
  present = true;
  auto end = std::find_if(buffer_.rbegin(), buffer_.rend(), [](char c) { return c != '\0'; });
  bytes.assign(buffer_.data(), static_cast<size_t>(buffer_.rend() - end));
}

void Answer::takeCounted() {
  present = true;
  const size_t n = std::min(static_cast<size_t>(std::max(count_, 0)), buffer_.size());
  bytes.assign(buffer_.data(), n);
}

void Answer::takeResult(bool spaced) {
  present = true;
  const int length = getResultObjectLength(result_);
  bytes.assign(getResultObjectString(result_), static_cast<size_t>(std::max(length, 0)));
  // The spaced form carries one 0x00 after the answer.
  if (spaced && !bytes.empty() && bytes.back() == '\0') bytes.pop_back();
}

int Answer::takeReturnedText(const char* text) {
  present = true;
  bytes = text ? text : "";
  // The library's text form loses the code of a failure and answers "Error": report it as one.
  return bytes == "Error" ? KASOLINK_ERR_OPEN : KASOLINK_OK;
}

}  // namespace kasolink::gateway
