// Routes of the gateway over cpp-httplib; bodies and answers are JSON ({"error": MESSAGE} on
// every refusal).
#include "gateway/http_routes.h"

#include "gateway/job_request.h"
#include "gateway/log.h"
#include "gateway/token.h"

namespace kasolink::gateway {

namespace {

constexpr auto kKeepAlive = std::chrono::seconds(15);  // a comment line on an idle event stream
constexpr size_t kKeepAliveRequests = 10000;
constexpr time_t kKeepAliveIdleSeconds = 1;  // also how long a stop waits for idle connections

void reply(httplib::Response& res, int status, const nlohmann::json& body) {
  res.status = status;
  // A text the answer quotes that is not UTF-8 gets U+FFFD rather than failing the answer.
  res.set_content(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n", "application/json");
}

void refuse(httplib::Response& res, int status, const std::string& message) {
  reply(res, status, {{"error", message}});
}

void postJob(Service& service, const httplib::Request& req, httplib::Response& res) {
  const std::string printer = req.matches[1];
  auto worker = service.printers.find(printer);
  if (worker == service.printers.end()) return refuse(res, 404, "no printer named '" + printer + "'");
  Job job;
  try {
    job = jobFromRequest(req.body, printer);
  } catch (const BadJob& e) {
    return refuse(res, 400, e.what());
  }
  Job existing;
  const auto queued = [&] {
    service.events.publish({{"type", "job"}, {"id", job.id}, {"printer", printer}, {"state", "queued"}});
  };
  switch (service.store.add(job, existing, queued)) {
    case JobStore::Added::New:
      worker->second->wake();
      res.set_header("Location", "/v1/jobs/" + job.id);
      return reply(res, 202, job.toJson());
    case JobStore::Added::Known:
      return reply(res, 200, existing.toJson());
    case JobStore::Added::Conflict:
      break;
  }
  refuse(res, 409,
         "job " + job.id + " is already stored with other calls or for another printer; a job's id names one job");
}

void getJob(Service& service, const httplib::Request& req, httplib::Response& res) {
  auto job = service.store.get(req.matches[1]);
  if (!job) return refuse(res, 404, "no job with id '" + std::string(req.matches[1]) + "'");
  reply(res, 200, job->toJson());
}

void deleteJob(Service& service, const httplib::Request& req, httplib::Response& res) {
  Job job;
  switch (service.store.cancel(req.matches[1], job)) {
    case JobStore::Cancelled::NotFound:
      return refuse(res, 404, "no job with id '" + std::string(req.matches[1]) + "'");
    case JobStore::Cancelled::NotQueued:
      return refuse(res, 409, "job " + job.id + " is " + job.state + ": only a queued job can be cancelled");
    case JobStore::Cancelled::Done:
      break;
  }
  service.events.publish({{"type", "job"}, {"id", job.id}, {"printer", job.printer}, {"state", job.state}});
  reply(res, 200, job.toJson());
}

// Server-sent events: one "data:" line of JSON per job state change, numbered by "id:" so that a
// client reconnecting with Last-Event-ID misses nothing still held.
void streamEvents(Service& service, const httplib::Request& req, httplib::Response& res) {
  uint64_t after = service.events.last();
  if (req.has_header("Last-Event-ID")) {
    try {
      after = std::stoull(req.get_header_value("Last-Event-ID"));
    } catch (const std::exception&) {
      return refuse(res, 400, "Last-Event-ID must be an event number");
    }
  }
  res.set_header("Cache-Control", "no-cache");
  EventHub& events = service.events;
  res.set_chunked_content_provider("text/event-stream", [&events, after](size_t, httplib::DataSink& sink) mutable {
    if (events.closed()) {
      sink.done();
      return true;
    }
    std::string out;
    for (const EventHub::Event& e : events.since(after, kKeepAlive)) {
      out += "id: " + std::to_string(e.number) + "\ndata: " + e.json + "\n\n";
      after = e.number;
    }
    if (out.empty()) out = ": keep-alive\n\n";
    return sink.write(out.data(), out.size());
  });
}

}  // namespace

void installRoutes(httplib::Server& server, Service& service) {
  server.set_payload_max_length(kMaxBody);
  // A terminal keeps its connection for its jobs (the library's default closes it after five
  // requests); an idle one is closed after a second and gives its thread back.
  server.set_keep_alive_max_count(kKeepAliveRequests);
  server.set_keep_alive_timeout(kKeepAliveIdleSeconds);
  // An answer leaves at once, not after the client's delayed acknowledgement of the last one.
  server.set_tcp_nodelay(true);
  server.set_pre_routing_handler([&service](const httplib::Request& req, httplib::Response& res) {
    if (authorizationMatches(req.get_header_value("Authorization"), service.token))
      return httplib::Server::HandlerResponse::Unhandled;
    res.set_header("WWW-Authenticate", "Bearer");
    refuse(res, 401,
           req.has_header("Authorization") ? "the bearer token is wrong"
                                           : "an Authorization: Bearer TOKEN header is needed");
    return httplib::Server::HandlerResponse::Handled;
  });
  // The library's own refusals (unknown path, body too large) get a message too.
  server.set_error_handler([](const httplib::Request& req, httplib::Response& res) {
    if (!res.body.empty()) return;
    if (res.status == 413) {
      refuse(res, 413, "the request body is larger than " + std::to_string(kMaxBody) + " bytes");
    } else if (res.status == 404) {
      refuse(res, 404, "no such resource: " + req.method + " " + req.path);
    } else {
      refuse(res, res.status, "the request was refused (" + std::to_string(res.status) + ")");
    }
  });
  server.set_exception_handler([](const httplib::Request& req, httplib::Response& res, std::exception_ptr e) {
    std::string what = "unknown";
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& x) {
      what = x.what();
    } catch (...) {
    }
    logLine(Level::Error, req.method + " " + req.path + ": " + what);
    refuse(res, 500, "internal error: " + what);
  });

  server.Post(R"(/v1/printers/([A-Za-z0-9_-]+)/jobs)",
              [&service](const httplib::Request& req, httplib::Response& res) { postJob(service, req, res); });
  server.Get(R"(/v1/jobs/([^/]+))",
             [&service](const httplib::Request& req, httplib::Response& res) { getJob(service, req, res); });
  server.Delete(R"(/v1/jobs/([^/]+))",
                [&service](const httplib::Request& req, httplib::Response& res) { deleteJob(service, req, res); });
  server.Get(R"(/v1/printers/([A-Za-z0-9_-]+))", [&service](const httplib::Request& req, httplib::Response& res) {
    auto worker = service.printers.find(req.matches[1]);
    if (worker == service.printers.end())
      return refuse(res, 404, "no printer named '" + std::string(req.matches[1]) + "'");
    reply(res, 200, worker->second->status());
  });
  server.Get("/v1/printers", [&service](const httplib::Request&, httplib::Response& res) {
    nlohmann::json list = nlohmann::json::array();
    for (auto& [name, worker] : service.printers) list.push_back(worker->status());
    reply(res, 200, {{"printers", list}});
  });
  server.Get("/v1/events",
             [&service](const httplib::Request& req, httplib::Response& res) { streamEvents(service, req, res); });
}

}  // namespace kasolink::gateway
