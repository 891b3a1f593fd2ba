// The job rows in SQLite: one connection behind a mutex (the HTTP threads and the workers share it).
#include "gateway/job_store.h"

#include <stdexcept>

namespace kasolink::gateway {

namespace {

const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS jobs ("
    " seq INTEGER PRIMARY KEY AUTOINCREMENT,"
    " id TEXT NOT NULL UNIQUE,"
    " printer TEXT NOT NULL,"
    " calls TEXT NOT NULL,"
    " state TEXT NOT NULL,"
    " receipt_mark INTEGER,"
    " results TEXT NOT NULL DEFAULT '[]',"
    " error TEXT NOT NULL DEFAULT '',"
    " code INTEGER NOT NULL DEFAULT 0,"
    " note TEXT NOT NULL DEFAULT '',"
    " updated TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ', 'now')));"
    "CREATE INDEX IF NOT EXISTS jobs_by_printer ON jobs (printer, state, seq);";

const char* const kColumns = "seq, id, printer, calls, state, receipt_mark, results, error, code, note";

// A prepared statement, finalised on every way out.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK)
      throw std::runtime_error(std::string("job database: ") + sqlite3_errmsg(db));
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& bind(int i, const std::string& text) {
    sqlite3_bind_text(stmt_, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Statement& bind(int i, int64_t value) {
    sqlite3_bind_int64(stmt_, i, value);
    return *this;
  }
  Statement& bindNull(int i) {
    sqlite3_bind_null(stmt_, i);
    return *this;
  }
  bool step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw std::runtime_error(std::string("job database: ") + sqlite3_errmsg(db_));
  }
  std::string text(int column) const {
    const auto* p = sqlite3_column_text(stmt_, column);
    return p ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(stmt_, column)))
             : std::string();
  }
  int64_t integer(int column) const { return sqlite3_column_int64(stmt_, column); }
  bool isNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

Job readJob(const Statement& s) {
  Job job;
  job.seq = s.integer(0);
  job.id = s.text(1);
  job.printer = s.text(2);
  job.calls = nlohmann::json::parse(s.text(3));
  job.state = s.text(4);
  if (!s.isNull(5)) job.receiptMark = s.integer(5);
  job.results = nlohmann::json::parse(s.text(6));
  job.error = s.text(7);
  job.code = static_cast<int>(s.integer(8));
  job.note = s.text(9);
  return job;
}

}  // namespace

nlohmann::json Job::toJson() const {
  nlohmann::json calls_ = nlohmann::json::array();
  for (size_t i = 0; i < calls.size(); ++i) {
    nlohmann::json c = {{"call", calls[i].value("call", "")}};
    if (i < results.size()) {
      c["code"] = results[i].value("code", 0);
      if (results[i].contains("result")) c["result"] = results[i]["result"];
    }
    calls_.push_back(c);
  }
  nlohmann::json out = {{"id", id}, {"printer", printer}, {"state", state}, {"calls", calls_}};
  if (!error.empty()) out["error"] = error;
  if (code != 0) out["code"] = code;
  if (!note.empty()) out["note"] = note;
  return out;
}

JobStore::JobStore(const std::string& path) : path_(path) {
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK) {
    const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    throw std::runtime_error(path + ": cannot open the job database: " + message);
  }
  sqlite3_busy_timeout(db_, 5000);
  try {
    // WAL keeps readers off the writer's way; FULL syncs the log on every commit, so a job
    // answered 202 survives a power loss as well as a kill.
    exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA synchronous=FULL");
    exec(kSchema);
  } catch (const std::exception& e) {
    sqlite3_close(db_);
    throw std::runtime_error(path + ": " + e.what());
  }
}

JobStore::~JobStore() { sqlite3_close(db_); }

void JobStore::exec(const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    const std::string text = message ? message : "unknown error";
    sqlite3_free(message);
    throw std::runtime_error("job database: " + text);
  }
}

std::vector<Job> JobStore::select(const char* sql, const std::vector<std::string>& params) {
  Statement s(db_, sql);
  for (size_t i = 0; i < params.size(); ++i) s.bind(static_cast<int>(i + 1), params[i]);
  std::vector<Job> jobs;
  while (s.step()) jobs.push_back(readJob(s));
  return jobs;
}

JobStore::Added JobStore::add(const Job& job, Job& existing, const std::function<void()>& stored) {
  std::lock_guard<std::mutex> hold(lock_);
  // One statement: the id's uniqueness decides, also against another gateway on the same file.
  Statement insert(
      db_, "INSERT INTO jobs (id, printer, calls, state) VALUES (?, ?, ?, 'queued') ON CONFLICT(id) DO NOTHING");
  insert.bind(1, job.id).bind(2, job.printer).bind(3, job.calls.dump());
  insert.step();
  if (sqlite3_changes(db_) == 1) {
    if (stored) stored();
    return Added::New;
  }
  auto found = select((std::string("SELECT ") + kColumns + " FROM jobs WHERE id = ?").c_str(), {job.id});
  if (found.empty()) throw std::runtime_error("job database: job " + job.id + " vanished");
  existing = found.front();
  return existing.printer == job.printer && existing.calls == job.calls ? Added::Known : Added::Conflict;
}

std::optional<Job> JobStore::get(const std::string& id) {
  std::lock_guard<std::mutex> hold(lock_);
  auto found = select((std::string("SELECT ") + kColumns + " FROM jobs WHERE id = ?").c_str(), {id});
  if (found.empty()) return std::nullopt;
  return found.front();
}

std::optional<Job> JobStore::nextQueued(const std::string& printer) {
  std::lock_guard<std::mutex> hold(lock_);
  auto found = select(
      (std::string("SELECT ") + kColumns + " FROM jobs WHERE printer = ? AND state = 'queued' ORDER BY seq LIMIT 1")
          .c_str(),
      {printer});
  if (found.empty()) return std::nullopt;
  return found.front();
}

std::vector<Job> JobStore::withState(const std::string& printer, const std::string& state) {
  std::lock_guard<std::mutex> hold(lock_);
  return select((std::string("SELECT ") + kColumns + " FROM jobs WHERE printer = ? AND state = ? ORDER BY seq").c_str(),
                {printer, state});
}

int64_t JobStore::queueLength(const std::string& printer) {
  std::lock_guard<std::mutex> hold(lock_);
  Statement s(db_, "SELECT count(*) FROM jobs WHERE printer = ? AND state = 'queued'");
  s.bind(1, printer);
  return s.step() ? s.integer(0) : 0;
}

void JobStore::markRunning(const std::string& id, std::optional<int64_t> receiptMark) {
  std::lock_guard<std::mutex> hold(lock_);
  Statement s(db_,
              "UPDATE jobs SET state = 'running', receipt_mark = ?, results = '[]', error = '', code = 0,"
              " updated = strftime('%Y-%m-%dT%H:%M:%fZ', 'now') WHERE id = ?");
  if (receiptMark) {
    s.bind(1, *receiptMark);
  } else {
    s.bindNull(1);
  }
  s.bind(2, id).step();
}

void JobStore::finish(const Job& job) {
  std::lock_guard<std::mutex> hold(lock_);
  Statement s(db_,
              "UPDATE jobs SET state = ?, results = ?, error = ?, code = ?, note = ?,"
              " updated = strftime('%Y-%m-%dT%H:%M:%fZ', 'now') WHERE id = ?");
  s.bind(1, job.state).bind(2, job.results.dump()).bind(3, job.error).bind(4, static_cast<int64_t>(job.code));
  s.bind(5, job.note).bind(6, job.id).step();
}

void JobStore::requeue(const std::string& id, const std::string& note) {
  std::lock_guard<std::mutex> hold(lock_);
  Statement s(db_,
              "UPDATE jobs SET state = 'queued', receipt_mark = NULL, results = '[]', note = ?,"
              " updated = strftime('%Y-%m-%dT%H:%M:%fZ', 'now') WHERE id = ?");
  s.bind(1, note).bind(2, id).step();
}

void JobStore::setReceiptMark(const std::string& id, int64_t receiptMark) {
  std::lock_guard<std::mutex> hold(lock_);
  Statement s(db_, "UPDATE jobs SET receipt_mark = ? WHERE id = ?");
  s.bind(1, receiptMark).bind(2, id).step();
}

JobStore::Cancelled JobStore::cancel(const std::string& id, Job& job) {
  std::lock_guard<std::mutex> hold(lock_);
  Statement s(db_,
              "UPDATE jobs SET state = 'cancelled', updated = strftime('%Y-%m-%dT%H:%M:%fZ', 'now')"
              " WHERE id = ? AND state = 'queued'");
  s.bind(1, id).step();
  const bool changed = sqlite3_changes(db_) == 1;
  auto found = select((std::string("SELECT ") + kColumns + " FROM jobs WHERE id = ?").c_str(), {id});
  if (found.empty()) return Cancelled::NotFound;
  job = found.front();
  return changed ? Cancelled::Done : Cancelled::NotQueued;
}

}  // namespace kasolink::gateway
