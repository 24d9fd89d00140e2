#pragma once
// engine::SettingsStore in one SQLite database: table settings(key TEXT PRIMARY KEY, value
// INTEGER NOT NULL), WAL journal, every set and remove committed before it returns. Keys go
// through bound parameters only. SQL errors after opening are logged and never thrown.
// Damage found while the store is in use is handled like damage found at open: the file is
// moved aside with its WAL and journal, a new database takes the values that can still be
// read, and the call that met the damage is run again there (the value being written is kept).
// The same database keeps the paintings in a table of their own (SqlitePaintings, below), so
// both go and come back together when a damaged file is moved aside.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/log.h"
#include "engine/services.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class SqliteSettings : public engine::SettingsStore {
 public:
  // Why an open failed: the file is not a sound database (move it aside), or it can't be
  // opened or written at all (missing folder, a directory, no permission, I/O error).
  enum class Failure { none, corrupt, unavailable };
  struct Row {
    std::string key;
    int32_t value = 0;
    friend bool operator==(const Row&, const Row&) = default;
  };
  struct PaintingRow {
    std::string picture;
    engine::Painting painting;
    friend bool operator==(const PaintingRow&, const PaintingRow&) = default;
  };
  struct Opened {
    std::unique_ptr<SqliteSettings> store;  // set on success
    Failure failure = Failure::none;
    std::string error;            // SQLite's reason, when it failed
    std::vector<Row> salvaged{};  // corrupt: the values that could still be read from it
    std::vector<PaintingRow> salvaged_paintings{};  // and the paintings
  };

  // Opens or creates the database at `path` and checks it (integrity_check, schema). `log`
  // takes the errors of later calls and must outlive the store.
  static Opened open(const std::string& path, engine::Log& log);
  // The values stored in the database at `path` (and its paintings, when asked), read without
  // writing anything there (for a file or folder this process may not write); nothing, with
  // SQLite's reason in `error`, when it can't be read.
  static std::optional<std::vector<Row>> read_only(const std::string& path, std::string& error,
                                                   std::vector<PaintingRow>* paintings = nullptr);

  ~SqliteSettings() override;
  SqliteSettings(const SqliteSettings&) = delete;
  SqliteSettings& operator=(const SqliteSettings&) = delete;

  bool has(std::string_view key) const override;
  // The stored value, or `fallback` when there is none or it can't be read.
  int32_t get(std::string_view key, int32_t fallback = 0) const override;
  void set(std::string_view key, int32_t value) override;
  void remove(std::string_view key) override;

  // Table paintings(picture TEXT PRIMARY KEY, width, height, painted BLOB, hints), read and
  // written like the settings; a row that is not a well-formed painting is skipped with a log
  // line (load gives none).
  std::optional<engine::Painting> load_painting(std::string_view picture) const;
  void save_painting(std::string_view picture, const engine::Painting& painting);
  void remove_painting(std::string_view picture);

  // Writes `rows` and `paintings` in one transaction: what was salvaged from a damaged database.
  void restore(const std::vector<Row>& rows, const std::vector<PaintingRow>& paintings = {});
  // Damage met while in use left no database to write to: values live in memory from then on.
  bool in_memory() const { return in_memory_; }
  const std::string& path() const { return path_; }

 private:
  SqliteSettings(std::string path, engine::Log& log) : path_(std::move(path)), log_(log) {}
  // Opens path_, checks it and prepares the statements. On failure the connection is closed
  // without touching the files, and `out` says why (with the rows salvaged when corrupt).
  bool connect(Opened& out) const;
  void disconnect(bool leave_files_as_they_are) const;
  // Runs `stmt` once with its parameters bound by `bind` (SQLite's result of binding), `on_row`
  // reading a result row; damage met on the way is recovered from and the statement run again in
  // the new database. SQLite's result.
  int run(sqlite3_stmt* SqliteSettings::*stmt, const std::function<int(sqlite3_stmt*)>& bind,
          const std::function<void(sqlite3_stmt*)>& on_row = {}) const;
  // The same for a statement whose ?1 is `key` (and ?2 `value`).
  int run(sqlite3_stmt* SqliteSettings::*stmt, std::string_view key, const int32_t* value,
          const std::function<void(sqlite3_stmt*)>& on_row = {}) const;
  void recover(const std::string& reason) const;
  void write_rows(const std::vector<Row>& rows, const std::vector<PaintingRow>& paintings) const;
  void report(const char* what, std::string_view key, int rc) const;

  std::string path_;
  engine::Log& log_;
  // A damaged database is replaced while the store is in use, from reads as well as writes.
  mutable sqlite3* db_ = nullptr;
  mutable sqlite3_stmt* has_ = nullptr;
  mutable sqlite3_stmt* get_ = nullptr;
  mutable sqlite3_stmt* set_ = nullptr;
  mutable sqlite3_stmt* remove_ = nullptr;
  mutable sqlite3_stmt* load_painting_ = nullptr;
  mutable sqlite3_stmt* save_painting_ = nullptr;
  mutable sqlite3_stmt* remove_painting_ = nullptr;
  mutable bool in_memory_ = false;
  mutable std::map<std::string, int32_t, std::less<>> memory_;
  mutable std::map<std::string, engine::Painting, std::less<>> memory_paintings_;
};

// engine::PaintingStore over the paintings table of a SqliteSettings database.
class SqlitePaintings : public engine::PaintingStore {
 public:
  explicit SqlitePaintings(std::shared_ptr<SqliteSettings> database) : database_(std::move(database)) {}
  std::optional<engine::Painting> load(std::string_view picture) const override { return database_->load_painting(picture); }
  void save(std::string_view picture, const engine::Painting& painting) override { database_->save_painting(picture, painting); }
  void remove(std::string_view picture) override { database_->remove_painting(picture); }

 private:
  std::shared_ptr<SqliteSettings> database_;
};

// The values that can still be read from the settings table of a damaged database, reading
// it from both ends so that one bad page costs only the rows on it. Key order.
std::vector<SqliteSettings::Row> salvage_rows(sqlite3* db);
// The same for the paintings table: the well-formed paintings that can still be read.
std::vector<SqliteSettings::PaintingRow> salvage_paintings(sqlite3* db);
// "N values" (and " and M paintings" when there are any), for the lines about a salvage.
std::string salvaged_things(size_t values, size_t paintings);
// A painting from a result row whose columns `first`.. are width, height, painted, hints; none
// (and `why` set) when it is not a well-formed painting.
std::optional<engine::Painting> painting_from_row(sqlite3_stmt* stmt, int first, std::string& why);

}  // namespace platform
