// JSON arguments to the C call, by the kinds of the generated call table.
#include "gateway/call_dispatch.h"

#include <cmath>
#include <limits>
#include <map>

#include "gateway/text_codec.h"

namespace kasolink::gateway {

namespace {

constexpr size_t kMaxCalls = 1000;

const std::map<std::string, const CallSpec*>& callsByName() {
  static const std::map<std::string, const CallSpec*> byName = [] {
    std::map<std::string, const CallSpec*> m;
    for (const CallSpec& spec : callTable()) m[spec.name] = &spec;
    return m;
  }();
  return byName;
}

const char* kindText(ArgKind kind) {
  switch (kind) {
    case ArgKind::Int:
    case ArgKind::Short:
      return "an integer";
    case ArgKind::Byte:
      return "an integer 0..9";
    case ArgKind::Double:
      return "a number";
    case ArgKind::Bool:
      return "true or false";
    case ArgKind::Char:
      return "a string of one character";
    case ArgKind::Text:
      return "a string";
    case ArgKind::Data:
      return "a base64 string";
    case ArgKind::HostFile:
      break;
  }
  return "a file name";
}

bool integerIn(const nlohmann::json& v, int64_t low, int64_t high, int64_t& out) {
  if (v.is_number_unsigned()) {
    const uint64_t u = v.get<uint64_t>();
    if (u > static_cast<uint64_t>(high)) return false;
    out = static_cast<int64_t>(u);
    return true;
  }
  if (!v.is_number_integer()) return false;
  out = v.get<int64_t>();
  return out >= low && out <= high;
}

// Parses one argument; false when the JSON value is not of the kind.
bool parseArg(ArgKind kind, const nlohmann::json& v, ArgValue& out) {
  constexpr int64_t kIntMin = std::numeric_limits<int>::min(), kIntMax = std::numeric_limits<int>::max();
  switch (kind) {
    case ArgKind::Int:
      return integerIn(v, kIntMin, kIntMax, out.integer);
    case ArgKind::Short:
      return integerIn(v, -32768, 65535, out.integer);
    case ArgKind::Byte:
      return integerIn(v, 0, 9, out.integer);
    case ArgKind::Double:
      if (!v.is_number()) return false;
      out.real = v.get<double>();
      return std::isfinite(out.real);
    case ArgKind::Bool:
      if (!v.is_boolean()) return false;
      out.flag = v.get<bool>();
      return true;
    case ArgKind::Char:
    case ArgKind::Text: {
      if (!v.is_string()) return false;
      auto text = utf8ToDevice(v.get<std::string>());
      if (!text || (kind == ArgKind::Char && text->size() != 1)) return false;
      // A text ends at its first 0x00 in C: one inside would cut it short unseen.
      if (text->find('\0') != std::string::npos) return false;
      out.text = *text;
      return true;
    }
    case ArgKind::Data: {
      if (!v.is_string()) return false;
      auto bytes = base64Decode(v.get<std::string>());
      if (!bytes) return false;
      out.text = *bytes;
      return true;
    }
    case ArgKind::HostFile:
      break;
  }
  return false;
}

ParsedCall parseCall(const nlohmann::json& item, size_t index) {
  const std::string where = "calls[" + std::to_string(index) + "]";
  if (!item.is_object() || !item.contains("call") || !item["call"].is_string())
    throw BadJob(where + ": expected an object {\"call\": EXPORT, \"args\": [...]}");
  const std::string name = item["call"].get<std::string>();
  auto found = callsByName().find(name);
  if (found == callsByName().end())
    throw BadJob(where + ": unknown export '" + name + "' (the command exports of kasolink.h may be called)");
  ParsedCall call;
  call.spec = found->second;
  const std::vector<ArgSpec>& specs = call.spec->args;
  for (const ArgSpec& spec : specs) {
    if (spec.kind == ArgKind::HostFile)
      throw BadJob(where + ": " + name + " writes or reads a file on the gateway's host (" + spec.name +
                   "), which a job may not name; call the export's buffer or result-object form");
  }
  const nlohmann::json args = item.contains("args") ? item["args"] : nlohmann::json::array();
  if (!args.is_array()) throw BadJob(where + ": " + name + ": \"args\" must be an array");
  if (args.size() != specs.size()) {
    std::string names;
    for (const ArgSpec& spec : specs) names += (names.empty() ? "" : ", ") + std::string(spec.name);
    throw BadJob(where + ": " + name + " takes " + std::to_string(specs.size()) + " arguments (" + names + "), got " +
                 std::to_string(args.size()));
  }
  call.args.resize(specs.size());
  for (size_t i = 0; i < specs.size(); ++i) {
    if (!parseArg(specs[i].kind, args[i], call.args[i]))
      throw BadJob(where + ": " + name + ": argument " + std::to_string(i + 1) + " (" + specs[i].name + ") must be " +
                   kindText(specs[i].kind) +
                   (specs[i].kind == ArgKind::Text || specs[i].kind == ArgKind::Char
                        ? " in characters of Windows-1250, without U+0000"
                        : "") +
                   ", got " + args[i].dump());
  }
  return call;
}

}  // namespace

std::vector<ParsedCall> parseCalls(const nlohmann::json& calls) {
  if (!calls.is_array() || calls.empty() || calls.size() > kMaxCalls)
    throw BadJob("\"calls\" must be an array of 1 to " + std::to_string(kMaxCalls) + " calls");
  std::vector<ParsedCall> parsed;
  for (size_t i = 0; i < calls.size(); ++i) parsed.push_back(parseCall(calls[i], i));
  // At most one receipt, begun before it ends: what a restart finds on the device then tells
  // whether this job's receipt was completed.
  int begins = 0, ends = 0;
  for (const ParsedCall& call : parsed) {
    const std::string name = call.spec->name;
    if (name == "paragonBegin") ++begins;
    if (name == "paragonEnd" && ++ends > begins) throw BadJob("paragonEnd without a paragonBegin before it");
  }
  if (begins > 1) throw BadJob("a job holds at most one receipt (one paragonBegin); post one job per receipt");
  return parsed;
}

JobShape shapeOf(const std::vector<ParsedCall>& calls) {
  JobShape shape;
  shape.readOnly = true;
  for (const ParsedCall& call : calls) {
    const std::string name = call.spec->name;
    if (name == "paragonBegin") shape.receipt = shape.leavesOpen = true;
    if (name == "paragonEnd") shape.leavesOpen = false;
    // A reading export answers something; a "get" that answers nothing (getLastTransactionPackets)
    // makes the device act.
    if (name.rfind("get", 0) != 0 || call.spec->answer == AnswerKind::None) shape.readOnly = false;
  }
  return shape;
}

CallOutcome runCall(int device, const ParsedCall& call) {
  Answer answer;
  CallOutcome outcome;
  outcome.code = call.spec->invoke(device, call.args, answer);
  if (answer.present) {
    outcome.result = call.spec->answer == AnswerKind::Bytes ? base64Encode(answer.bytes) : deviceToUtf8(answer.bytes);
  }
  return outcome;
}

}  // namespace kasolink::gateway
