/*
 * Keeps integer settings in a SQLite file through four prepared statements, and switches to a map
 * in memory when damage leaves no usable database. Each public call goes through run(), which
 * steps a statement once and, on damage, calls recover() and tries once more. Since that can
 * change the backend in the middle of a call, even a read, callers look at in_memory_ after run()
 * and before its result code. The connection, statements and map are mutable for the same reason.
 */
#include "platform/sqlite/sqlite_settings.h"

#include <sqlite3.h>

#include <climits>
#include <cstdint>

#include "platform/sqlite/settings_files.h"

namespace platform {
namespace {

SqliteSettings::Failure classify(int rc) {
  // Extended result codes keep the primary code in the low byte, so variants of SQLITE_CORRUPT are
  // recognised too.
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ? SqliteSettings::Failure::corrupt
                                                               : SqliteSettings::Failure::unavailable;
}

bool is_damage(int rc) { return classify(rc) == SqliteSettings::Failure::corrupt && rc != SQLITE_OK; }

// Resets a statement when the call that used it ends, so no read transaction stays open.
struct ResetOnExit {
  sqlite3_stmt* stmt;
  ~ResetOnExit() {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
  }
};

constexpr const char* kCreate =
    "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, value INTEGER NOT NULL)";
constexpr const char* kHas = "SELECT 1 FROM settings WHERE key = ?1";
constexpr const char* kGet = "SELECT value FROM settings WHERE key = ?1";
constexpr const char* kSet =
    "INSERT INTO settings(key, value) VALUES(?1, ?2) "
    "ON CONFLICT(key) DO UPDATE SET value = excluded.value";
constexpr const char* kRemove = "DELETE FROM settings WHERE key = ?1";

// Binds `key` as ?1 (and `value` as ?2 when given) and steps once; SQLite's result code.
int step(sqlite3_stmt* stmt, std::string_view key, const int32_t* value) {
  // SQLite takes the length as an int; a longer key would be cut or turn negative in the cast.
  if (key.size() > size_t(INT_MAX)) return SQLITE_TOOBIG;
  // An empty view may have no data pointer, which would bind NULL instead of "".
  const char* text = key.data() ? key.data() : "";
  // SQLITE_TRANSIENT makes SQLite copy the key, so the binding doesn't depend on the caller's
  // buffer.
  int rc = sqlite3_bind_text(stmt, 1, text, int(key.size()), SQLITE_TRANSIENT);
  if (rc == SQLITE_OK && value) rc = sqlite3_bind_int(stmt, 2, *value);
  return rc == SQLITE_OK ? sqlite3_step(stmt) : rc;
}

}  // namespace

SqliteSettings::Opened SqliteSettings::open(const std::string& path, engine::Log& log) {
  // The constructor is private, so std::make_unique could not call it.
  std::unique_ptr<SqliteSettings> s(new SqliteSettings(path, log));
  Opened out;
  if (!s->connect(out)) return out;
  out.store = std::move(s);
  return out;
}

bool SqliteSettings::connect(Opened& out) const {
  // `error` is a std::string by value because SQLite's message belongs to the connection closed
  // below. Salvaging comes before disconnect() for the same reason: it needs the open handle.
  auto fail = [&](Failure failure, std::string error) {
    out.failure = failure;
    out.error = std::move(error);
    if (failure == Failure::corrupt) out.salvaged = salvage_rows(db_);
    // The file is about to be moved aside as it is: closing must not checkpoint a WAL into it
    // or delete the WAL.
    disconnect(true);
    return false;
  };
  auto sql_error = [&](int rc) { return fail(classify(rc), db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc)); };

  // SQLite normally hands back a handle even when opening fails, which supplies the message and
  // still has to be closed; fail() does both.
  int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) return sql_error(rc);
  sqlite3_extended_result_codes(db_, 1);
  // Waits up to 2000 ms for another connection's lock before reporting busy.
  sqlite3_busy_timeout(db_, 2000);
  // SQLite may open a write-protected file read-only even when asked for read-write, so success
  // above doesn't prove that writes will work.
  if (sqlite3_db_readonly(db_, "main") == 1) return fail(Failure::unavailable, "database file is read-only");

  // A file that is not a database only shows it on the first read; integrity_check reads it
  // all, indexes against their tables included (a damaged index passes quick_check, then
  // fails every write).
  sqlite3_stmt* check = nullptr;
  rc = sqlite3_prepare_v2(db_, "PRAGMA integrity_check", -1, &check, nullptr);
  if (rc != SQLITE_OK) return sql_error(rc);
  std::string problem;
  // A sound database yields the single row "ok", a damaged one a row per problem. The first
  // problem is kept for the message, and the loop runs on so that rc ends as SQLITE_DONE or a real
  // error.
  while ((rc = sqlite3_step(check)) == SQLITE_ROW) {
    auto text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
    std::string row = text ? text : "";
    if (row != "ok" && problem.empty()) problem = row;
  }
  sqlite3_finalize(check);
  if (rc != SQLITE_DONE) return sql_error(rc);
  if (!problem.empty()) return fail(Failure::corrupt, "integrity_check: " + problem);

  // WAL with synchronous=FULL: a commit is on disk when it returns, even across a power cut.
  for (const char* pragma : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL", kCreate}) {
    rc = sqlite3_exec(db_, pragma, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return sql_error(rc);
  }
  // A table of the same name with other columns fails here: the file belongs to someone else.
  for (auto [sql, stmt] : {std::pair{kHas, &has_}, std::pair{kGet, &get_}, std::pair{kSet, &set_},
                           std::pair{kRemove, &remove_}}) {
    rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
    // SQLITE_ERROR here means the SQL doesn't fit the table, such as a missing column. Classing it
    // as corrupt gets the file moved aside, where classify() would call it unavailable.
    if (rc != SQLITE_OK) return fail((rc & 0xff) == SQLITE_ERROR ? Failure::corrupt : classify(rc), sqlite3_errmsg(db_));
  }
  return true;
}

void SqliteSettings::disconnect(bool leave_files_as_they_are) const {
  if (db_ && leave_files_as_they_are) {
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    int keep = 1;
    sqlite3_file_control(db_, "main", SQLITE_FCNTL_PERSIST_WAL, &keep);
  }
  // Finalized before closing, since sqlite3_close_v2 keeps a connection alive while statements
  // remain. Null handles are ignored, so a second disconnect(), as in the destructor after a
  // failed connect(), does nothing.
  for (sqlite3_stmt** stmt : {&has_, &get_, &set_, &remove_}) {
    sqlite3_finalize(*stmt);
    *stmt = nullptr;
  }
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

SqliteSettings::~SqliteSettings() {
  // No logging here: the world's log may already be gone.
  disconnect(false);
}

// Takes a pointer to the member, not the statement itself, because recover() replaces the
// statements and the second attempt must pick up the new one. If recovery ends in memory, the loop
// stops and the old damage code is returned, which callers ignore once in_memory_ is set.
int SqliteSettings::run(sqlite3_stmt* SqliteSettings::*stmt, std::string_view key, const int32_t* value,
                        const std::function<void(sqlite3_stmt*)>& on_row) const {
  int rc = SQLITE_OK;
  for (int attempt = 0; attempt < 2 && !in_memory_; ++attempt) {
    {
      // The inner scope ends before recover(), which finalizes this statement; a reset after that
      // would touch a freed one.
      sqlite3_stmt* s = this->*stmt;
      ResetOnExit reset{s};
      rc = step(s, key, value);
      if (rc == SQLITE_ROW && on_row) on_row(s);
    }
    // Damage on the second attempt is returned to the caller, so one call replaces the database at
    // most once.
    if (!is_damage(rc) || attempt > 0) break;
    recover(sqlite3_errmsg(db_));
  }
  return rc;
}

void SqliteSettings::recover(const std::string& reason) const {
  // The rows must be read before the connection closes, and the connection closed before the files
  // are moved.
  std::vector<Row> rows = salvage_rows(db_);
  disconnect(true);
  std::string moved = move_aside(path_, log_);
  Opened fresh;
  const std::string what = "settings: '" + path_ + "' was found damaged while in use (" + reason + ")";
  // connect() runs only after a successful move; otherwise it would open the damaged file again.
  if (!moved.empty() && connect(fresh)) {
    write_rows(rows);
    log_.write(what + "; moved it to '" + moved + "' and started a new one with the " + std::to_string(rows.size()) +
                   " values that could still be read",
               engine::Severity::warning);
    return;
  }
  in_memory_ = true;
  // The call that met the damage finishes its own work on this map once run() returns.
  for (const Row& r : rows) memory_[r.key] = r.value;
  log_.write(what + (moved.empty() ? " and stays where it is" : "; no new one could be started (" + fresh.error + ")") +
                 "; progress is kept in memory for this run only",
             engine::Severity::warning);
}

void SqliteSettings::write_rows(const std::vector<Row>& rows) const {
  if (rows.empty() || in_memory_) return;
  // One transaction: one sync for all of them.
  sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
  for (const Row& r : rows) {
    // Reset after each row, because a statement that has been stepped can't take new bindings
    // until then.
    ResetOnExit reset{set_};
    int rc = step(set_, r.key, &r.value);
    // A row that fails is reported and the others still go in.
    if (rc != SQLITE_DONE) report("restore", r.key, rc);
  }
  if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    log_.write("settings: could not keep the salvaged values in '" + path_ + "': " + sqlite3_errmsg(db_),
               engine::Severity::warning);
    // A failed COMMIT can leave the transaction open, and later writes would then join it instead
    // of being committed on their own.
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
}

void SqliteSettings::restore(const std::vector<Row>& rows) { write_rows(rows); }

void SqliteSettings::report(const char* what, std::string_view key, int rc) const {
  // step() returns SQLITE_TOOBIG for an oversized key without calling SQLite, so the connection's
  // message could belong to an earlier call.
  log_.write("settings: could not " + std::string(what) + " '" + std::string(key) + "' in '" + path_ +
             "': " + (rc == SQLITE_TOOBIG || !db_ ? sqlite3_errstr(rc) : sqlite3_errmsg(db_)), engine::Severity::warning);
}

bool SqliteSettings::has(std::string_view key) const {
  int rc = run(&SqliteSettings::has_, key, nullptr);
  if (in_memory_) return memory_.find(key) != memory_.end();
  if (rc == SQLITE_ROW) return true;
  if (rc != SQLITE_DONE) report("read", key, rc);
  return false;
}

int32_t SqliteSettings::get(std::string_view key, int32_t fallback) const {
  sqlite3_int64 v = 0;
  bool integer = false;
  // The column is copied out inside the callback, as the statement has been reset by the time
  // run() returns.
  int rc = run(&SqliteSettings::get_, key, nullptr, [&](sqlite3_stmt* s) {
    v = sqlite3_column_int64(s, 0);
    integer = sqlite3_column_type(s, 0) == SQLITE_INTEGER;
  });
  if (in_memory_) {
    auto it = memory_.find(key);
    return it == memory_.end() ? fallback : it->second;
  }
  if (rc == SQLITE_DONE) return fallback;
  if (rc != SQLITE_ROW) {
    report("read", key, rc);
    return fallback;
  }
  // A stored 3000000000 is above INT32_MAX (2147483647), so it yields the fallback instead of a
  // wrapped number.
  if (!integer || v < INT32_MIN || v > INT32_MAX) {
    log_.write("settings: the value of '" + std::string(key) + "' in '" + path_ +
               "' is not a 32-bit integer; using " + std::to_string(fallback), engine::Severity::warning);
    return fallback;
  }
  return int32_t(v);
}

void SqliteSettings::set(std::string_view key, int32_t value) {
  int rc = run(&SqliteSettings::set_, key, &value);
  if (in_memory_) {
    // Also reached when this very write met the damage, so the new value replaces any salvaged
    // one.
    memory_.insert_or_assign(std::string(key), value);
    return;
  }
  if (rc != SQLITE_DONE) report("set", key, rc);
}

void SqliteSettings::remove(std::string_view key) {
  int rc = run(&SqliteSettings::remove_, key, nullptr);
  if (in_memory_) {
    // Looks the key up as a string_view, without building a string, and erases by iterator.
    if (auto it = memory_.find(key); it != memory_.end()) memory_.erase(it);
    return;
  }
  // Deleting a key that isn't there also ends in SQLITE_DONE, so it is not reported.
  if (rc != SQLITE_DONE) report("remove", key, rc);
}

}  // namespace platform
