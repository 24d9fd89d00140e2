/*
 * Keeps integer settings and paintings in one SQLite database and goes on working when that
 * database turns out damaged. Opening checks the whole file, creates the tables and prepares the
 * statements; a failure there is handed back to the caller. Single reads and writes go through
 * run, which binds, steps and resets a prepared statement and, on damage, calls recover and tries
 * once more. Recover salvages rows, moves the file aside and connects again, or else sets
 * in_memory_ for good. The public methods therefore look at in_memory_ after run, not before, and
 * then use the maps instead of the result code.
 */
#include "platform/sqlite/sqlite_settings.h"

#include <sqlite3.h>

#include <climits>
#include <cstdint>

#include "platform/sqlite/settings_files.h"

namespace platform {
namespace {

// Extended result codes carry the primary code in their low byte, so masking lets one test cover a
// whole family: SQLITE_CORRUPT_INDEX is 779, and 779 & 0xff is 11, SQLITE_CORRUPT. Other errors, a
// busy or full database included, count as unavailable here, which keeps a sound file from being
// salvaged and moved aside.
SqliteSettings::Failure classify(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ? SqliteSettings::Failure::corrupt
                                                               : SqliteSettings::Failure::unavailable;
}

bool is_damage(int rc) { return classify(rc) == SqliteSettings::Failure::corrupt && rc != SQLITE_OK; }

// Resets a statement when the call that used it ends, so no read transaction stays open.
struct ResetOnExit {
  sqlite3_stmt* stmt;
  ~ResetOnExit() {
    // A reset ends the execution but keeps the bound values, so the copies of key and blob have to
    // be released separately.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
  }
};

constexpr const char* kCreate =
    "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, value INTEGER NOT NULL)";
// Selects a constant, so has can answer true for a key whose stored value get refuses as no 32-bit
// integer.
constexpr const char* kHas = "SELECT 1 FROM settings WHERE key = ?1";
constexpr const char* kGet = "SELECT value FROM settings WHERE key = ?1";
// The upsert turns a repeated key into an update of its row, so no lookup is needed first and the
// last value wins.
constexpr const char* kSet =
    "INSERT INTO settings(key, value) VALUES(?1, ?2) "
    "ON CONFLICT(key) DO UPDATE SET value = excluded.value";
constexpr const char* kRemove = "DELETE FROM settings WHERE key = ?1";
constexpr const char* kCreatePaintings =
    "CREATE TABLE IF NOT EXISTS paintings(picture TEXT PRIMARY KEY, width INTEGER NOT NULL, "
    "height INTEGER NOT NULL, painted BLOB NOT NULL, hints INTEGER NOT NULL)";
// painting_from_row relies on this column order: width, height, painted, hints.
constexpr const char* kLoadPainting = "SELECT width, height, painted, hints FROM paintings WHERE picture = ?1";
constexpr const char* kSavePainting =
    "INSERT INTO paintings(picture, width, height, painted, hints) VALUES(?1, ?2, ?3, ?4, ?5) "
    "ON CONFLICT(picture) DO UPDATE SET width = excluded.width, height = excluded.height, "
    "painted = excluded.painted, hints = excluded.hints";
constexpr const char* kRemovePainting = "DELETE FROM paintings WHERE picture = ?1";

// Binds `key` as ?1 (and `value` as ?2 when given); SQLite's result code.
int bind_key(sqlite3_stmt* stmt, std::string_view key, const int32_t* value) {
  // The length is passed to SQLite as an int, and a negative one would make it read up to a
  // terminator, which a view need not have.
  if (key.size() > size_t(INT_MAX)) return SQLITE_TOOBIG;
  // An empty view may have no data pointer, which would bind NULL instead of "".
  const char* text = key.data() ? key.data() : "";
  // SQLITE_TRANSIENT makes SQLite copy the text during the call, so the statement never depends on
  // the caller's view staying alive.
  int rc = sqlite3_bind_text(stmt, 1, text, int(key.size()), SQLITE_TRANSIENT);
  if (rc == SQLITE_OK && value) rc = sqlite3_bind_int(stmt, 2, *value);
  return rc;
}

// Binds `picture` as ?1 and the painting as ?2 to ?5.
int bind_painting(sqlite3_stmt* stmt, std::string_view picture, const engine::Painting& p) {
  // Each bind runs only while rc is still SQLITE_OK, so the first failure is the one returned.
  int rc = bind_key(stmt, picture, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_bind_int(stmt, 2, p.width);
  if (rc == SQLITE_OK) rc = sqlite3_bind_int(stmt, 3, p.height);
  if (rc == SQLITE_OK && p.painted.size() > size_t(INT_MAX)) rc = SQLITE_TOOBIG;
  // A zero-length blob still binds as a blob, never as NULL.
  if (rc == SQLITE_OK) rc = sqlite3_bind_blob(stmt, 4, p.painted.empty() ? static_cast<const void*>("") : static_cast<const void*>(p.painted.data()), int(p.painted.size()), SQLITE_TRANSIENT);
  if (rc == SQLITE_OK) rc = sqlite3_bind_int(stmt, 5, p.hints);
  return rc;
}

// Binds and steps once; SQLite's result code.
int step(sqlite3_stmt* stmt, std::string_view key, const int32_t* value) {
  // A failed bind is returned in place of a step result. The caller has to reset the statement
  // afterwards.
  int rc = bind_key(stmt, key, value);
  return rc == SQLITE_OK ? sqlite3_step(stmt) : rc;
}

std::string quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

}  // namespace

SqliteSettings::Opened SqliteSettings::open(const std::string& path, engine::Log& log) {
  // connect is a member, so the object exists before it is known to be usable. On failure it is
  // destroyed on return, its connection already closed, and out carries the reason without a
  // store.
  std::unique_ptr<SqliteSettings> s(new SqliteSettings(path, log));
  Opened out;
  if (!s->connect(out)) return out;
  out.store = std::move(s);
  return out;
}

bool SqliteSettings::connect(Opened& out) const {
  // Salvaging needs the open connection, so it comes before disconnect. The error is already a
  // std::string here, because the text from sqlite3_errmsg belongs to the connection and later
  // calls change it.
  auto fail = [&](Failure failure, std::string error) {
    out.failure = failure;
    out.error = std::move(error);
    if (failure == Failure::corrupt) {
      out.salvaged = salvage_rows(db_);
      out.salvaged_paintings = salvage_paintings(db_);
    }
    // The file is about to be moved aside as it is: closing must not checkpoint a WAL into it
    // or delete the WAL.
    disconnect(true);
    return false;
  };
  // When SQLite cannot even allocate a connection, db_ is null and the text comes from the code
  // alone. Other failed opens can leave a handle behind, which fail closes.
  auto sql_error = [&](int rc) { return fail(classify(rc), db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc)); };

  int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) return sql_error(rc);
  sqlite3_extended_result_codes(db_, 1);
  // Another connection's lock is waited for up to 2000 ms. After that comes SQLITE_BUSY, which
  // classify files under unavailable, so a busy database is not taken for a damaged one.
  sqlite3_busy_timeout(db_, 2000);
  // SQLite may open a write-protected file read-only although read-write was asked for, so a
  // successful open does not prove that writes will work.
  if (sqlite3_db_readonly(db_, "main") == 1) return fail(Failure::unavailable, "database file is read-only");

  // A file that is not a database only shows it on the first read; integrity_check reads it
  // all, indexes against their tables included (a damaged index passes quick_check, then
  // fails every write).
  sqlite3_stmt* check = nullptr;
  rc = sqlite3_prepare_v2(db_, "PRAGMA integrity_check", -1, &check, nullptr);
  if (rc != SQLITE_OK) return sql_error(rc);
  std::string problem;
  // A sound database gives the single row "ok"; otherwise the rows name problems, and the first is
  // kept for the message. The loop runs on to SQLITE_DONE, since any other ending means that the
  // check itself failed.
  while ((rc = sqlite3_step(check)) == SQLITE_ROW) {
    auto text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
    std::string row = text ? text : "";
    if (row != "ok" && problem.empty()) problem = row;
  }
  sqlite3_finalize(check);
  if (rc != SQLITE_DONE) return sql_error(rc);
  if (!problem.empty()) return fail(Failure::corrupt, "integrity_check: " + problem);

  // WAL with synchronous=FULL: a commit is on disk when it returns, even across a power cut.
  for (const char* pragma : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL", kCreate, kCreatePaintings}) {
    rc = sqlite3_exec(db_, pragma, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return sql_error(rc);
  }
  // A table of the same name with other columns fails here: the file belongs to someone else.
  for (auto [sql, stmt] : {std::pair{kHas, &has_}, std::pair{kGet, &get_}, std::pair{kSet, &set_},
                           std::pair{kRemove, &remove_}, std::pair{kLoadPainting, &load_painting_},
                           std::pair{kSavePainting, &save_painting_}, std::pair{kRemovePainting, &remove_painting_}}) {
    // The statement is written straight into its member, so if a later one fails, disconnect still
    // finds and finalizes those already prepared.
    rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
    // A missing column comes back as SQLITE_ERROR, which classify would call unavailable; here it
    // becomes corrupt, so that salvaging is tried.
    if (rc != SQLITE_OK) return fail((rc & 0xff) == SQLITE_ERROR ? Failure::corrupt : classify(rc), sqlite3_errmsg(db_));
  }
  return true;
}

// May be called at any stage: finalizing or closing null does nothing, and the pointers are nulled
// so that a second call, such as the destructor's after a failed connect, finds nothing left. The
// two settings that preserve the files have to be made while the connection is still open.
void SqliteSettings::disconnect(bool leave_files_as_they_are) const {
  if (db_ && leave_files_as_they_are) {
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    int keep = 1;
    sqlite3_file_control(db_, "main", SQLITE_FCNTL_PERSIST_WAL, &keep);
  }
  // Statements go first, since sqlite3_close_v2 keeps the connection alive while one of them is
  // unfinalized, and the files would still be open when recover moves them.
  for (sqlite3_stmt** stmt : {&has_, &get_, &set_, &remove_, &load_painting_, &save_painting_, &remove_painting_}) {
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

// Damage on the first attempt leads to recover and a second attempt; damage on the second is
// returned for the caller to report, so this cannot loop for ever. Once in_memory_ is set no
// statement is touched, and the returned code no longer says anything about the key.
int SqliteSettings::run(sqlite3_stmt* SqliteSettings::*stmt, const std::function<int(sqlite3_stmt*)>& bind,
                        const std::function<void(sqlite3_stmt*)>& on_row) const {
  int rc = SQLITE_OK;
  for (int attempt = 0; attempt < 2 && !in_memory_; ++attempt) {
    {
      // Read anew on each attempt, because recover finalizes the old statements and prepares
      // others. That is why a pointer to member is passed and not the statement itself.
      sqlite3_stmt* s = this->*stmt;
      // The inner block makes this reset happen before recover finalizes the same statement.
      ResetOnExit reset{s};
      rc = bind(s);
      if (rc == SQLITE_OK) rc = sqlite3_step(s);
      // on_row has to copy what it needs, since the row is gone once the statement is reset.
      if (rc == SQLITE_ROW && on_row) on_row(s);
    }
    if (!is_damage(rc) || attempt > 0) break;
    recover(sqlite3_errmsg(db_));
  }
  return rc;
}

int SqliteSettings::run(sqlite3_stmt* SqliteSettings::*stmt, std::string_view key, const int32_t* value,
                        const std::function<void(sqlite3_stmt*)>& on_row) const {
  return run(stmt, [&](sqlite3_stmt* s) { return bind_key(s, key, value); }, on_row);
}

// The order matters: rows are read through the still open connection, then it is closed, then the
// files are moved, and then path_ is opened afresh. If the move gives no name, connect is not
// tried, as it would meet the damaged file again.
void SqliteSettings::recover(const std::string& reason) const {
  std::vector<Row> rows = salvage_rows(db_);
  std::vector<PaintingRow> paintings = salvage_paintings(db_);
  disconnect(true);
  std::string moved = move_aside(path_, log_);
  Opened fresh;
  const std::string what = "settings: '" + path_ + "' was found damaged while in use (" + reason + ")";
  if (!moved.empty() && connect(fresh)) {
    write_rows(rows, paintings);
    log_.write(what + "; moved it to '" + moved + "' and started a new one with the " +
                   salvaged_things(rows.size(), paintings.size()) + " that could still be read",
               engine::Severity::warning);
    return;
  }
  // From here db_ stays null and the maps take the place of the tables; the call that met the
  // damage finishes on them too.
  in_memory_ = true;
  for (const Row& r : rows) memory_[r.key] = r.value;
  for (const PaintingRow& p : paintings) memory_paintings_[p.picture] = p.painting;
  log_.write(what + (moved.empty() ? " and stays where it is" : "; no new one could be started (" + fresh.error + ")") +
                 "; progress is kept in memory for this run only",
             engine::Severity::warning);
}

// Steps the statements directly instead of through run, so damage met here does not start another
// recovery. A row that fails is reported and the others still get their turn.
void SqliteSettings::write_rows(const std::vector<Row>& rows, const std::vector<PaintingRow>& paintings) const {
  if ((rows.empty() && paintings.empty()) || in_memory_) return;
  // One transaction: one sync for all of them.
  sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
  for (const Row& r : rows) {
    // Binding to a statement that was stepped but not reset gives SQLITE_MISUSE, so the reset has
    // to come at the end of every turn.
    ResetOnExit reset{set_};
    int rc = step(set_, r.key, &r.value);
    if (rc != SQLITE_DONE) report("restore", r.key, rc);
  }
  for (const PaintingRow& p : paintings) {
    ResetOnExit reset{save_painting_};
    int rc = bind_painting(save_painting_, p.picture, p.painting);
    if (rc == SQLITE_OK) rc = sqlite3_step(save_painting_);
    if (rc != SQLITE_DONE) report("restore the painting", p.picture, rc);
  }
  if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    log_.write("settings: could not keep the salvaged values in '" + path_ + "': " + sqlite3_errmsg(db_),
               engine::Severity::warning);
    // A failed COMMIT can leave the transaction open; ending it lets later writes commit on their
    // own again.
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
}

void SqliteSettings::restore(const std::vector<Row>& rows, const std::vector<PaintingRow>& paintings) {
  write_rows(rows, paintings);
}

// A length refused before binding never reached SQLite, so sqlite3_errmsg would describe some
// earlier call; for SQLITE_TOOBIG the text is taken from the code.
void SqliteSettings::report(const char* what, std::string_view key, int rc) const {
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
  int rc = run(&SqliteSettings::get_, key, nullptr, [&](sqlite3_stmt* s) {
    // Read as 64 bits so that a value out of range is noticed: 2147483648 cut to 32 bits would
    // pass as -2147483648.
    v = sqlite3_column_int64(s, 0);
    // An INTEGER column can still hold text or a blob, which would convert to a number such as 0;
    // the type tells them apart.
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
    memory_.insert_or_assign(std::string(key), value);
    return;
  }
  if (rc != SQLITE_DONE) report("set", key, rc);
}

void SqliteSettings::remove(std::string_view key) {
  int rc = run(&SqliteSettings::remove_, key, nullptr);
  if (in_memory_) {
    // The map's std::less<> allows a lookup by string_view; erasing through the iterator avoids
    // building a std::string.
    if (auto it = memory_.find(key); it != memory_.end()) memory_.erase(it);
    return;
  }
  if (rc != SQLITE_DONE) report("remove", key, rc);
}

// One value and two paintings give "1 value and 2 paintings". Zero paintings are left out, while
// zero values still read "0 values".
std::string salvaged_things(size_t values, size_t paintings) {
  std::string out = values == 1 ? "1 value" : std::to_string(values) + " values";
  if (paintings > 0) out += paintings == 1 ? " and 1 painting" : " and " + std::to_string(paintings) + " paintings";
  return out;
}

// Types are checked first, then ranges in 64 bits, and only then are the numbers narrowed, so an
// oversized one cannot wrap into a valid size. With first = 0 the integers are columns 0, 1 and 3
// and the blob is column 2.
std::optional<engine::Painting> painting_from_row(sqlite3_stmt* stmt, int first, std::string& why) {
  for (int i : {0, 1, 3})
    if (sqlite3_column_type(stmt, first + i) != SQLITE_INTEGER) {
      why = "a size or the hint count is not an integer";
      return std::nullopt;
    }
  if (sqlite3_column_type(stmt, first + 2) != SQLITE_BLOB) {
    why = "the painted cells are not a blob";
    return std::nullopt;
  }
  sqlite3_int64 w = sqlite3_column_int64(stmt, first), h = sqlite3_column_int64(stmt, first + 1),
                hints = sqlite3_column_int64(stmt, first + 3);
  if (w < 1 || h < 1 || w > engine::Painting::kMaxSide || h > engine::Painting::kMaxSide || hints < 0 || hints > INT32_MAX) {
    why = "its size or hint count is out of range";
    return std::nullopt;
  }
  engine::Painting p;
  p.width = int32_t(w);
  p.height = int32_t(h);
  p.hints = int32_t(hints);
  auto bytes = static_cast<const uint8_t*>(sqlite3_column_blob(stmt, first + 2));
  int n = sqlite3_column_bytes(stmt, first + 2);
  // SQLite gives a null pointer for a zero-length blob; painted then stays empty and well_formed
  // decides.
  if (bytes && n > 0) p.painted.assign(bytes, bytes + n);
  if (!p.well_formed()) {
    why = "its painted cells do not match its size";
    return std::nullopt;
  }
  return p;
}

std::optional<engine::Painting> SqliteSettings::load_painting(std::string_view picture) const {
  std::optional<engine::Painting> out;
  std::string why;
  int rc = run(&SqliteSettings::load_painting_, picture, nullptr,
               [&](sqlite3_stmt* s) { out = painting_from_row(s, 0, why); });
  if (in_memory_) {
    auto it = memory_paintings_.find(picture);
    return it == memory_paintings_.end() ? std::nullopt : std::optional<engine::Painting>(it->second);
  }
  if (rc == SQLITE_DONE) return std::nullopt;
  if (rc != SQLITE_ROW) {
    report("read the painting", picture, rc);
    return std::nullopt;
  }
  if (!out)
    log_.write("paintings: the painting of " + quoted(picture) + " in '" + path_ + "' is skipped: " + why,
               engine::Severity::warning);
  return out;
}

void SqliteSettings::save_painting(std::string_view picture, const engine::Painting& painting) {
  // Refused before the table or the map is touched, so an earlier painting of the same picture
  // stays.
  if (!painting.well_formed()) {
    log_.write("paintings: the painting of " + quoted(picture) + " is not kept: its cells do not match its size",
               engine::Severity::warning);
    return;
  }
  int rc = run(&SqliteSettings::save_painting_, [&](sqlite3_stmt* s) { return bind_painting(s, picture, painting); });
  if (in_memory_) {
    memory_paintings_.insert_or_assign(std::string(picture), painting);
    return;
  }
  if (rc != SQLITE_DONE) report("keep the painting", picture, rc);
}

void SqliteSettings::remove_painting(std::string_view picture) {
  int rc = run(&SqliteSettings::remove_painting_, picture, nullptr);
  if (in_memory_) {
    if (auto it = memory_paintings_.find(picture); it != memory_paintings_.end()) memory_paintings_.erase(it);
    return;
  }
  if (rc != SQLITE_DONE) report("remove the painting", picture, rc);
}

}  // namespace platform
