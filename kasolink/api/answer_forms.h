// The forms in which the reading exports hand an answer to the host's buffer or result object.
// Each form is a function of the answer alone; the exports pick theirs (docs/kasolink.md,
// "Reading exports: output forms").
//
// A buffer that is too small for a raw or text copy is reported as KASOLINK_ERR_BUFFER_TOO_SMALL
// (thrown as Torvo06FMException so that it travels like every other code). A null buffer or a
// negative length is taken as a buffer of 0 bytes.
#pragma once

#include <string>
#include <string_view>
#include <utility>

struct ResultObject;

namespace kasolink::api {

// Raw copy: an answer that fits is copied to the start of the buffer unchanged, nothing else is
// written (an empty answer leaves the buffer untouched). One that does not fit fills the whole
// buffer with 0x00 and fails with KASOLINK_ERR_BUFFER_TOO_SMALL.
void rawCopy(std::string_view answer, void* buffer, int bufferLen);

// Spaced copy: the first min(answer, bufferLen) bytes with every 0x00 replaced by a blank; with
// `terminate`, a 0x00 follows when the answer is shorter than the buffer. Never fails.
void spacedCopy(std::string_view answer, char* buffer, int bufferLen, bool terminate);

// Text copy: the bytes up to the first 0x00 and a terminator, when both fit into `resultSize`;
// otherwise the empty text (first byte 0x00, when there is one) and
// KASOLINK_ERR_BUFFER_TOO_SMALL.
void textCopy(std::string_view text, char* result, int resultSize);

// The answer with every 0x00 replaced by a blank and one 0x00 appended (spaced result object).
std::string spacedWithTerminator(std::string answer);

// The value of a device variable: an answer of two bytes or fewer is the empty text; an answer
// ending in CR LF or LF CR loses those two bytes; any other answer is taken whole.
std::string variableValue(std::string answer);

// Fills `result` (skipped when null, rather than crashing the host).
void fillIfGiven(ResultObject* result, std::string answer);

// The forms as the `deliver` step of Command::query, which runs once the answer is complete.
inline auto intoBuffer(void* buffer, int bufferLen) {
  return [=](const std::string& answer) { rawCopy(answer, buffer, bufferLen); };
}
inline auto spacedIntoBuffer(char* buffer, int bufferLen, bool terminate = true) {
  return [=](const std::string& answer) { spacedCopy(answer, buffer, bufferLen, terminate); };
}
inline auto asText(char* result, int resultSize) {
  return [=](const std::string& answer) { textCopy(answer, result, resultSize); };
}
inline auto intoResultObject(ResultObject* result) {
  return [=](std::string answer) { fillIfGiven(result, std::move(answer)); };
}
inline auto spacedIntoResultObject(ResultObject* result) {
  return [=](std::string answer) { fillIfGiven(result, spacedWithTerminator(std::move(answer))); };
}

}  // namespace kasolink::api
