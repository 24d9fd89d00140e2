#pragma once
// engine::SettingsStore in one SQLite database: table settings(key TEXT PRIMARY KEY, value
// INTEGER NOT NULL), WAL journal, every set and remove committed before it returns. Keys go
// through bound parameters only. SQL errors after opening are logged and never thrown.
#include <memory>
#include <string>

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
  struct Opened {
    std::unique_ptr<SqliteSettings> store;  // set on success
    Failure failure = Failure::none;
    std::string error;  // SQLite's reason, when it failed
  };

  // Opens or creates the database at `path` and checks it (quick_check, schema). `log` takes
  // the errors of later calls and must outlive the store.
  static Opened open(const std::string& path, engine::Log& log);

  ~SqliteSettings() override;
  SqliteSettings(const SqliteSettings&) = delete;
  SqliteSettings& operator=(const SqliteSettings&) = delete;

  bool has(std::string_view key) const override;
  // The stored value, or `fallback` when there is none or it can't be read.
  int32_t get(std::string_view key, int32_t fallback = 0) const override;
  void set(std::string_view key, int32_t value) override;
  void remove(std::string_view key) override;

  const std::string& path() const { return path_; }

 private:
  SqliteSettings(std::string path, engine::Log& log) : path_(std::move(path)), log_(log) {}
  // Binds `key` as ?1 (and `value` as ?2 when given) and steps once; SQLite's result code.
  int step(sqlite3_stmt* stmt, std::string_view key, const int32_t* value) const;
  void report(const char* what, std::string_view key, int rc) const;

  std::string path_;
  engine::Log& log_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* has_ = nullptr;
  sqlite3_stmt* get_ = nullptr;
  sqlite3_stmt* set_ = nullptr;
  sqlite3_stmt* remove_ = nullptr;
};

}  // namespace platform
