#include "platform/sqlite/sqlite_settings.h"

#include <sqlite3.h>

#include <climits>
#include <cstdint>

namespace platform {
namespace {

SqliteSettings::Failure classify(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ? SqliteSettings::Failure::corrupt
                                                               : SqliteSettings::Failure::unavailable;
}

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

}  // namespace

SqliteSettings::Opened SqliteSettings::open(const std::string& path, engine::Log& log) {
  std::unique_ptr<SqliteSettings> s(new SqliteSettings(path, log));
  auto fail = [&](Failure failure, std::string error) {
    // The file is about to be moved aside as it is: closing must not checkpoint a WAL into it
    // or delete the WAL.
    if (s->db_) {
      sqlite3_db_config(s->db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
      int keep = 1;
      sqlite3_file_control(s->db_, "main", SQLITE_FCNTL_PERSIST_WAL, &keep);
    }
    return Opened{nullptr, failure, std::move(error)};
  };
  auto sql_error = [&](int rc) {
    return fail(classify(rc), s->db_ ? sqlite3_errmsg(s->db_) : sqlite3_errstr(rc));
  };

  int rc = sqlite3_open_v2(path.c_str(), &s->db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) return sql_error(rc);
  sqlite3_extended_result_codes(s->db_, 1);
  sqlite3_busy_timeout(s->db_, 2000);
  if (sqlite3_db_readonly(s->db_, "main") == 1) return fail(Failure::unavailable, "database file is read-only");

  // A file that is not a database only shows it on the first read; quick_check reads it all.
  sqlite3_stmt* check = nullptr;
  rc = sqlite3_prepare_v2(s->db_, "PRAGMA quick_check", -1, &check, nullptr);
  if (rc != SQLITE_OK) return sql_error(rc);
  std::string problem;
  while ((rc = sqlite3_step(check)) == SQLITE_ROW) {
    auto text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
    std::string row = text ? text : "";
    if (row != "ok" && problem.empty()) problem = row;
  }
  sqlite3_finalize(check);
  if (rc != SQLITE_DONE) return sql_error(rc);
  if (!problem.empty()) return fail(Failure::corrupt, "quick_check: " + problem);

  // WAL with synchronous=FULL: a commit is on disk when it returns, even across a power cut.
  for (const char* pragma : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL", kCreate}) {
    rc = sqlite3_exec(s->db_, pragma, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return sql_error(rc);
  }
  // A table of the same name with other columns fails here: the file belongs to someone else.
  for (auto [sql, stmt] : {std::pair{kHas, &s->has_}, std::pair{kGet, &s->get_},
                           std::pair{kSet, &s->set_}, std::pair{kRemove, &s->remove_}}) {
    rc = sqlite3_prepare_v3(s->db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
    if (rc != SQLITE_OK) {
      Opened r = sql_error(rc);
      if ((rc & 0xff) == SQLITE_ERROR) r.failure = Failure::corrupt;
      return r;
    }
  }
  return Opened{std::move(s), Failure::none, {}};
}

SqliteSettings::~SqliteSettings() {
  // No logging here: the world's log may already be gone.
  for (sqlite3_stmt* stmt : {has_, get_, set_, remove_}) sqlite3_finalize(stmt);
  sqlite3_close_v2(db_);
}

int SqliteSettings::step(sqlite3_stmt* stmt, std::string_view key, const int32_t* value) const {
  if (key.size() > size_t(INT_MAX)) return SQLITE_TOOBIG;
  // An empty view may have no data pointer, which would bind NULL instead of "".
  const char* text = key.data() ? key.data() : "";
  int rc = sqlite3_bind_text(stmt, 1, text, int(key.size()), SQLITE_TRANSIENT);
  if (rc == SQLITE_OK && value) rc = sqlite3_bind_int(stmt, 2, *value);
  return rc == SQLITE_OK ? sqlite3_step(stmt) : rc;
}

void SqliteSettings::report(const char* what, std::string_view key, int rc) const {
  log_.write("settings: could not " + std::string(what) + " '" + std::string(key) + "' in '" + path_ +
             "': " + (rc == SQLITE_TOOBIG ? sqlite3_errstr(rc) : sqlite3_errmsg(db_)), engine::Severity::warning);
}

bool SqliteSettings::has(std::string_view key) const {
  ResetOnExit reset{has_};
  int rc = step(has_, key, nullptr);
  if (rc == SQLITE_ROW) return true;
  if (rc != SQLITE_DONE) report("read", key, rc);
  return false;
}

int32_t SqliteSettings::get(std::string_view key, int32_t fallback) const {
  ResetOnExit reset{get_};
  int rc = step(get_, key, nullptr);
  if (rc == SQLITE_DONE) return fallback;
  if (rc != SQLITE_ROW) {
    report("read", key, rc);
    return fallback;
  }
  sqlite3_int64 v = sqlite3_column_int64(get_, 0);
  if (sqlite3_column_type(get_, 0) != SQLITE_INTEGER || v < INT32_MIN || v > INT32_MAX) {
    log_.write("settings: the value of '" + std::string(key) + "' in '" + path_ +
               "' is not a 32-bit integer; using " + std::to_string(fallback), engine::Severity::warning);
    return fallback;
  }
  return int32_t(v);
}

void SqliteSettings::set(std::string_view key, int32_t value) {
  ResetOnExit reset{set_};
  int rc = step(set_, key, &value);
  if (rc != SQLITE_DONE) report("set", key, rc);
}

void SqliteSettings::remove(std::string_view key) {
  ResetOnExit reset{remove_};
  int rc = step(remove_, key, nullptr);
  if (rc != SQLITE_DONE) report("remove", key, rc);
}

}  // namespace platform
