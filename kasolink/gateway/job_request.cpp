#include "gateway/job_request.h"

#include <regex>

#include "gateway/text_codec.h"

namespace kasolink::gateway {

namespace {

constexpr int kMaxDepth = 8;

bool validJobId(const std::string& id) {
  static const std::regex pattern("[A-Za-z0-9._:-]{1,128}");
  return std::regex_match(id, pattern);
}

}  // namespace

Job jobFromRequest(const std::string& body, const std::string& printer) {
  nlohmann::json request;
  try {
    request = nlohmann::json::parse(body, [](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
      // Copying, comparing and printing a JSON value recurse once a level: a body of nested
      // arrays would exhaust the thread's stack. A job needs four levels.
      if (depth > kMaxDepth)
        throw BadJob("the JSON is nested deeper than " + std::to_string(kMaxDepth) +
                     " levels; a job is {\"id\": ID, \"calls\": [{\"call\": EXPORT, \"args\": [...]}, ...]}");
      return true;
    });
  } catch (const nlohmann::json::exception& e) {  // a syntax error, or a number beyond a double
    // The parser's message quotes the bytes it read last, which need not be UTF-8.
    throw BadJob("malformed JSON: " + validUtf8(e.what()));
  }
  if (!request.is_object()) throw BadJob("the body must be a JSON object {\"id\": ID, \"calls\": [...]}");
  if (!request.contains("id") || !request["id"].is_string() || !validJobId(request["id"].get<std::string>()))
    throw BadJob("\"id\" must be a string of 1 to 128 letters, digits, '.', '_', ':' or '-'");
  if (!request.contains("calls")) throw BadJob("\"calls\" is missing");
  Job job;
  job.id = request["id"].get<std::string>();
  job.printer = printer;
  job.state = "queued";
  job.calls = request["calls"];
  try {
    parseCalls(job.calls);
  } catch (const BadJob& e) {
    throw BadJob("job " + job.id + ": " + e.what());
  }
  // Only what a call is kept: the calls' other members would make a repeated post differ.
  for (auto& call : job.calls) call = {{"call", call["call"]}, {"args", call.value("args", nlohmann::json::array())}};
  return job;
}

}  // namespace kasolink::gateway
