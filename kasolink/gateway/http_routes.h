// The HTTP face: /v1/printers/NAME/jobs, /v1/jobs/ID, /v1/printers[/NAME], /v1/events, every
// request with the bearer token (docs/kasolink-gateway.openapi.yaml).
#pragma once

#include <httplib.h>

#include <map>
#include <memory>
#include <string>

#include "gateway/events.h"
#include "gateway/job_store.h"
#include "gateway/printer_worker.h"

namespace kasolink::gateway {

struct Service {
  JobStore& store;
  EventHub& events;
  std::map<std::string, std::unique_ptr<PrinterWorker>>& printers;
  std::string token;
};

// Request bodies above this get 413 with a message.
constexpr size_t kMaxBody = 1 << 20;

void installRoutes(httplib::Server& server, Service& service);

}  // namespace kasolink::gateway
