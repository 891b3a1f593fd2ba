// Variables, interval data, receipt identifiers and the host's own frame: single items of data read
// out of the device and delivered as text (up to the first 0x00, into the host's buffer) or into a
// result object, and sendUnspecifiedData, which hands a frame the host built to the device as it is.
//
// A variable's value is its answer without a closing CR LF or LF CR, and empty for an answer of two
// bytes or fewer. The variable exports write their call-log line after success, with the value.
#include <string>

#include "api/answer_forms.h"
#include "api/command.h"
#include "api/logged_read.h"
#include "kasolink.h"

namespace kasolink::commands {
namespace {

using namespace api;

constexpr auto kGetVariable = command("getVariable ", 0x92, "device ", text(", variableCode "));
constexpr auto kGetVariableStr = command("getVariableStr ", 0x92, "device ", text(", variableCode "));
constexpr auto kGetIntervalFPD =
    command("getIntervalFPD ", 0x9C, "device ", integer(", printType "), text(", dateFrom "), text(", dateTo "));
constexpr auto kGetIntervalFPC = command("getIntervalFPC ", 0x9D, "device ", integer(", printType "),
                                         integer(", numberFrom "), integer(", numberTo "));
// The identifier exports' labels have no leading comma and the name literals no trailing blank.
template <class Type>
constexpr auto paragonIDs(const char* name, Type type) {
  return command(name, 0xAF, "device ", type, rawText("input "));
}
constexpr auto kGetParagonIDs = paragonIDs("getParagonIDs", character("inputType "));
constexpr auto kGetParagonIDsStr = paragonIDs("getParagonIDs", firstByteOf(character("inputType ")));
constexpr auto kGetParagonIDsResultObject = paragonIDs("getParagonIDs_ResultObject", character("inputType "));
constexpr auto kGetParagonIDsStrResultObject =
    paragonIDs("getParagonIDs_str_ResultObject", firstByteOf(character("inputType ")));
// Only the log line: the frame is the host's.
constexpr auto kSendUnspecifiedData = command("sendUnspecifiedData ", 0x00, nullptr, rawText("data "));

void addValue(CallLogLine& line, const std::string& value) { line.add(", result ", value); }

// The text getVariableStr hands out: one per thread, valid until that thread's next call.
thread_local std::string variableText;
constexpr const char* kVariableError = "Error";

}  // namespace
}  // namespace kasolink::commands

using namespace kasolink::commands;

extern "C" {

KASOLINK_API int getVariable(int device, const char* variableCode, char* result, int resultSize) {
  return readThenLog(
      kGetVariable,
      [&](std::string answer) {
        std::string value = variableValue(std::move(answer));
        textCopy(value, result, resultSize);
        return value;
      },
      addValue, device, variableCode);
}

KASOLINK_API int getVariableResultObject(int device, const char* variableCode, ResultObject* result) {
  // Logged under the name of getVariable.
  return readThenLog(
      kGetVariable,
      [&](std::string answer) {
        std::string value = variableValue(std::move(answer));
        fillIfGiven(result, value);
        return value;
      },
      addValue, device, variableCode);
}

KASOLINK_API const char* getVariableStr(int device, const char* variableCode) {
  std::string value;
  const int rc = readThenLog(
      kGetVariableStr,
      [&](std::string answer) {
        value = variableValue(std::move(answer));
        return value;
      },
      addValue, device, variableCode);
  if (rc != KASOLINK_OK) return kVariableError;
  variableText = std::move(value);
  return variableText.c_str();
}

KASOLINK_API int getIntervalFPD(int device, int printType, const char* dateFrom, const char* dateTo, char* result,
                                int resultSize) {
  return kGetIntervalFPD.query(asText(result, resultSize), device, printType, dateFrom, dateTo);
}

KASOLINK_API int getIntervalFPC(int device, int printType, int numberFrom, int numberTo, char* result, int resultSize) {
  return kGetIntervalFPC.query(asText(result, resultSize), device, printType, numberFrom, numberTo);
}

KASOLINK_API int getParagonIDs(int device, char inputType, const char* input, char* result, int resultSize) {
  return kGetParagonIDs.query(asText(result, resultSize), device, inputType, input);
}

KASOLINK_API int getParagonIDs_str(int device, const char* inputType, const char* input, char* result, int resultSize) {
  return kGetParagonIDsStr.query(asText(result, resultSize), device, inputType, input);
}

KASOLINK_API int getParagonIDs_ResultObject(int device, char inputType, const char* input, ResultObject* result) {
  return kGetParagonIDsResultObject.query(intoResultObject(result), device, inputType, input);
}

KASOLINK_API int getParagonIDs_str_ResultObject(int device, const char* inputType, const char* input,
                                                ResultObject* result) {
  return kGetParagonIDsStrResultObject.query(intoResultObject(result), device, inputType, input);
}

KASOLINK_API int sendUnspecifiedData(const char* data) {
  kSendUnspecifiedData.log(0, data);
  const std::string frame = data ? data : "";
  return runOnChannel([&](kasolink::protocol::DeviceChannel& channel) {
    auto hold = channel.hold();
    channel.sendCommand(frame);
  });
}

}  // extern "C"
