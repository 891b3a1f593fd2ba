// Output forms of the reading exports.
#include "api/answer_forms.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "api/result_object.h"
#include "kasolink.h"
#include "link/torvo06fm_exception.h"

namespace kasolink::api {
namespace {

// The usable size of a host buffer: nothing is written through a null pointer.
size_t usable(const void* buffer, int length) { return buffer && length > 0 ? static_cast<size_t>(length) : 0; }

[[noreturn]] void tooSmall() { throw link::Torvo06FMException(KASOLINK_ERR_BUFFER_TOO_SMALL); }

}  // namespace

void rawCopy(std::string_view answer, void* buffer, int bufferLen) {
  const size_t size = usable(buffer, bufferLen);
  if (answer.size() > size) {
    if (size > 0) std::memset(buffer, 0, size);
    tooSmall();
  }
  // An empty answer passes the size test even with a null buffer (0 > 0 is false), so this check
  // keeps the null pointer away from memcpy.
  if (!answer.empty()) std::memcpy(buffer, answer.data(), answer.size());
}

void spacedCopy(std::string_view answer, char* buffer, int bufferLen, bool terminate) {
  const size_t size = usable(buffer, bufferLen);
  // A null buffer gives size 0 and so count 0; the copy then writes nothing and the terminator
  // test below fails too.
  const size_t count = std::min(answer.size(), size);
  std::replace_copy(answer.begin(), answer.begin() + static_cast<std::ptrdiff_t>(count), buffer, '\0', ' ');
  // Three bytes into a buffer of 3 leave no room and get no terminator; into a buffer of 4, the
  // 0x00 lands at index 3.
  if (terminate && count < size) buffer[count] = '\0';
}

void textCopy(std::string_view text, char* result, int resultSize) {
  const size_t size = usable(result, resultSize);
  text = text.substr(0, text.find('\0'));
  // The extra byte is the terminator: "1234" needs a resultSize of 5. Passing this test also
  // proves that `result` is not null.
  if (text.size() + 1 > size) {
    if (size > 0) result[0] = '\0';
    tooSmall();
  }
  std::memcpy(result, text.data(), text.size());
  result[text.size()] = '\0';
}

std::string spacedWithTerminator(std::string answer) {
  std::replace(answer.begin(), answer.end(), '\0', ' ');
  // Appended after the replacement, which would otherwise turn the terminator into a blank as
  // well.
  answer.push_back('\0');
  return answer;
}

std::string variableValue(std::string answer) {
  // Also keeps size() - 2 below from wrapping around for answers of 0 or 1 byte.
  if (answer.size() <= 2) return {};
  const std::string_view end = std::string_view(answer).substr(answer.size() - 2);
  // Removes one pair at most: "7\r\n\r\n" becomes "7\r\n".
  if (end == "\r\n" || end == "\n\r") answer.resize(answer.size() - 2);
  return answer;
}

void fillIfGiven(ResultObject* result, std::string answer) {
  if (result) fillResultObject(result, std::move(answer));
}

}  // namespace kasolink::api
