// The job rows in SQLite: one connection behind a mutex (the HTTP threads and the workers share it).
#include "gateway/job_store.h"

#include <stdexcept>

#include "gateway/call_dispatch.h"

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

struct JobStore::Write {
  const std::function<void()>& change;
  const std::function<void()>& committed;
  bool done = false;
  std::exception_ptr error;
};

namespace {

sqlite3* openDatabase(const std::string& path) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK) {
    const std::string message = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    throw std::runtime_error(path + ": cannot open the job database: " + message);
  }
  sqlite3_busy_timeout(db, 5000);
  return db;
}

}  // namespace

JobStore::JobStore(const std::string& path) : path_(path) {
  db_ = openDatabase(path);
  try {
    // WAL keeps readers off the writer's way; FULL syncs the log on every commit, so a job
    // answered 202 survives a power loss as well as a kill.
    exec(db_, "PRAGMA journal_mode=WAL");
    exec(db_, "PRAGMA synchronous=FULL");
    exec(db_, kSchema);
    reader_ = openDatabase(path);
  } catch (const std::exception& e) {
    sqlite3_close(db_);
    throw std::runtime_error(path + ": " + e.what());
  }
}

JobStore::~JobStore() {
  sqlite3_close(reader_);
  sqlite3_close(db_);
}

void JobStore::exec(sqlite3* db, const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    const std::string text = message ? message : "unknown error";
    sqlite3_free(message);
    throw std::runtime_error("job database: " + text);
  }
}

std::vector<Job> JobStore::select(sqlite3* db, const char* sql, const std::vector<std::string>& params) {
  Statement s(db, sql);
  for (size_t i = 0; i < params.size(); ++i) s.bind(static_cast<int>(i + 1), params[i]);
  std::vector<Job> jobs;
  while (s.step()) jobs.push_back(readJob(s));
  return jobs;
}

void JobStore::write(const std::function<void()>& change, const std::function<void()>& committed) {
  Write mine{change, committed, false, nullptr};
  std::unique_lock<std::mutex> hold(queueLock_);
  queue_.push_back(&mine);
  // The first thread to find no commit in progress commits everything handed in so far; the others
  // wait for it, and one of them commits what came in meanwhile.
  while (!mine.done) {
    if (committing_) {
      queueChanged_.wait(hold);
      continue;
    }
    committing_ = true;
    std::vector<Write*> batch;
    batch.swap(queue_);
    hold.unlock();
    commitBatch(batch);
    hold.lock();
    for (Write* w : batch) w->done = true;
    committing_ = false;
    queueChanged_.notify_all();
  }
  if (mine.error) std::rethrow_exception(mine.error);
}

void JobStore::commitBatch(std::vector<Write*>& batch) {
  // Each change in a savepoint of its own: one that fails is undone alone and its error goes to its
  // thread; a failing commit fails them all.
  try {
    exec(db_, "BEGIN IMMEDIATE");
    try {
      for (Write* w : batch) {
        exec(db_, "SAVEPOINT change");
        try {
          w->change();
        } catch (...) {
          w->error = std::current_exception();
          exec(db_, "ROLLBACK TO change");
        }
        exec(db_, "RELEASE change");
      }
      exec(db_, "COMMIT");
    } catch (...) {
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
  } catch (...) {
    for (Write* w : batch) w->error = std::current_exception();
    return;
  }
  for (Write* w : batch) {
    if (w->error || !w->committed) continue;
    try {
      w->committed();
    } catch (...) {
      w->error = std::current_exception();
    }
  }
}

JobStore::Added JobStore::add(const Job& job, Job& existing, const std::function<void()>& stored) {
  Added added = Added::New;
  write(
      [&] {
        // One statement: the id's uniqueness decides, also against another gateway on the file.
        Statement insert(db_,
                         "INSERT INTO jobs (id, printer, calls, state) VALUES (?, ?, ?, 'queued')"
                         " ON CONFLICT(id) DO NOTHING");
        insert.bind(1, job.id).bind(2, job.printer).bind(3, job.calls.dump());
        insert.step();
        if (sqlite3_changes(db_) == 1) {
          added = Added::New;
          return;
        }
        auto found = select(db_, (std::string("SELECT ") + kColumns + " FROM jobs WHERE id = ?").c_str(), {job.id});
        if (found.empty()) throw std::runtime_error("job database: job " + job.id + " vanished");
        existing = found.front();
        added = existing.printer == job.printer && existing.calls == job.calls ? Added::Known : Added::Conflict;
      },
      [&] {
        if (added == Added::New && stored) stored();
      });
  return added;
}

std::optional<Job> JobStore::get(const std::string& id) {
  std::lock_guard<std::mutex> hold(readLock_);
  auto found = select(reader_, (std::string("SELECT ") + kColumns + " FROM jobs WHERE id = ?").c_str(), {id});
  if (found.empty()) return std::nullopt;
  return found.front();
}

std::optional<Job> JobStore::nextQueued(const std::string& printer) {
  std::lock_guard<std::mutex> hold(readLock_);
  auto found = select(
      reader_,
      (std::string("SELECT ") + kColumns + " FROM jobs WHERE printer = ? AND state = 'queued' ORDER BY seq LIMIT 1")
          .c_str(),
      {printer});
  if (found.empty()) return std::nullopt;
  return found.front();
}

std::vector<Job> JobStore::withState(const std::string& printer, const std::string& state) {
  std::lock_guard<std::mutex> hold(readLock_);
  return select(reader_,
                (std::string("SELECT ") + kColumns + " FROM jobs WHERE printer = ? AND state = ? ORDER BY seq").c_str(),
                {printer, state});
}

int64_t JobStore::queueLength(const std::string& printer) {
  std::lock_guard<std::mutex> hold(readLock_);
  Statement s(reader_, "SELECT count(*) FROM jobs WHERE printer = ? AND state = 'queued'");
  s.bind(1, printer);
  return s.step() ? s.integer(0) : 0;
}

namespace {

void storeRunning(sqlite3* db, const std::string& id, std::optional<int64_t> receiptMark) {
  Statement s(db,
              "UPDATE jobs SET state = 'running', receipt_mark = ?, results = '[]', error = '', code = 0,"
              " updated = strftime('%Y-%m-%dT%H:%M:%fZ', 'now') WHERE id = ?");
  if (receiptMark) {
    s.bind(1, *receiptMark);
  } else {
    s.bindNull(1);
  }
  s.bind(2, id).step();
}

void storeOutcome(sqlite3* db, const Job& job) {
  Statement s(db,
              "UPDATE jobs SET state = ?, results = ?, error = ?, code = ?, note = ?,"
              " updated = strftime('%Y-%m-%dT%H:%M:%fZ', 'now') WHERE id = ?");
  s.bind(1, job.state).bind(2, job.results.dump()).bind(3, job.error).bind(4, static_cast<int64_t>(job.code));
  s.bind(5, job.note).bind(6, job.id).step();
}

void storeRequeued(sqlite3* db, const std::string& id, const std::string& note) {
  Statement s(db,
              "UPDATE jobs SET state = 'queued', receipt_mark = NULL, results = '[]', note = ?,"
              " updated = strftime('%Y-%m-%dT%H:%M:%fZ', 'now') WHERE id = ?");
  s.bind(1, note).bind(2, id).step();
}

}  // namespace

std::vector<Job> JobStore::commit(const WorkerCommit& change) {
  std::vector<Job> claimed;
  write([&] {
    claimed.clear();
    for (const Job& job : change.outcomes) storeOutcome(db_, job);
    for (const std::string& id : change.released) storeRequeued(db_, id, "");
    if (change.claim == 0) return;
    Statement next(db_, (std::string("SELECT ") + kColumns +
                         " FROM jobs WHERE printer = ? AND state = 'queued' ORDER BY seq LIMIT ?")
                            .c_str());
    next.bind(1, change.printer).bind(2, static_cast<int64_t>(change.claim));
    std::vector<Job> queued;
    while (next.step()) queued.push_back(readJob(next));
    std::optional<int64_t> mark = change.receiptMark;
    for (Job& job : queued) {
      JobShape shape;
      try {
        shape = shapeOf(parseCalls(job.calls));
      } catch (const BadJob&) {
        // Stored by an older gateway with other exports: taken alone, and failed by the worker.
        if (claimed.empty()) claimed.push_back(job);
        break;
      }
      // Only a receipt that ends its receipt lets the next job's mark be known before it runs.
      const bool chains = shape.receipt && !shape.leavesOpen;
      if (!claimed.empty() && !chains) break;
      if (shape.receipt && !mark) break;
      job.receiptMark = shape.receipt ? mark : std::nullopt;
      job.state = "running";
      claimed.push_back(job);
      if (!chains) break;
      mark = *mark + 1;
    }
    for (const Job& job : claimed) {
      if (job.state == "running") storeRunning(db_, job.id, job.receiptMark);
    }
  });
  return claimed;
}

void JobStore::markRunning(const std::string& id, std::optional<int64_t> receiptMark) {
  write([&] { storeRunning(db_, id, receiptMark); });
}

void JobStore::finish(const Job& job) {
  write([&] { storeOutcome(db_, job); });
}

void JobStore::requeue(const std::string& id, const std::string& note) {
  write([&] { storeRequeued(db_, id, note); });
}

void JobStore::setReceiptMark(const std::string& id, int64_t receiptMark, const std::vector<std::string>& released) {
  write([&] {
    Statement s(db_, "UPDATE jobs SET receipt_mark = ? WHERE id = ?");
    s.bind(1, receiptMark).bind(2, id).step();
    for (const std::string& other : released) storeRequeued(db_, other, "");
  });
}

JobStore::Cancelled JobStore::cancel(const std::string& id, Job& job) {
  Cancelled result = Cancelled::NotFound;
  write([&] {
    Statement s(db_,
                "UPDATE jobs SET state = 'cancelled', updated = strftime('%Y-%m-%dT%H:%M:%fZ', 'now')"
                " WHERE id = ? AND state = 'queued'");
    s.bind(1, id).step();
    const bool changed = sqlite3_changes(db_) == 1;
    auto found = select(db_, (std::string("SELECT ") + kColumns + " FROM jobs WHERE id = ?").c_str(), {id});
    if (found.empty()) {
      result = Cancelled::NotFound;
      return;
    }
    job = found.front();
    result = changed ? Cancelled::Done : Cancelled::NotQueued;
  });
  return result;
}

}  // namespace kasolink::gateway
