#include <sqlite3.h>

#include <cstdint>
#include <map>

#include "platform/sqlite/sqlite_settings.h"

namespace platform {

std::vector<SqliteSettings::Row> salvage_rows(sqlite3* db) {
  std::map<std::string, int32_t> found;
  if (db == nullptr) return {};
  // A forward scan stops at the first damaged page; the backward one reads the rows past it.
  for (const char* sql : {"SELECT key, value FROM settings ORDER BY rowid",
                          "SELECT key, value FROM settings ORDER BY rowid DESC"}) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK) {
      while (sqlite3_step(stmt) == SQLITE_ROW) {
        if (sqlite3_column_type(stmt, 0) != SQLITE_TEXT || sqlite3_column_type(stmt, 1) != SQLITE_INTEGER) continue;
        sqlite3_int64 v = sqlite3_column_int64(stmt, 1);
        if (v < INT32_MIN || v > INT32_MAX) continue;
        auto text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        found.emplace(std::string(text ? text : "", size_t(sqlite3_column_bytes(stmt, 0))), int32_t(v));
      }
    }
    sqlite3_finalize(stmt);
  }
  std::vector<SqliteSettings::Row> rows;
  for (auto& [key, value] : found) rows.push_back({key, value});
  return rows;
}

std::optional<std::vector<SqliteSettings::Row>> SqliteSettings::read_only(const std::string& path, std::string& error) {
  // A WAL database needs its shared-memory file, which a read-only folder can't hold: then the
  // file is read as it stands (immutable), which is what it is for this process.
  std::string uri = "file:";
  for (char c : path) {
    if (c == '%' || c == '?' || c == '#') {
      static constexpr char kHex[] = "0123456789ABCDEF";
      uri += '%';
      uri += kHex[(unsigned char)c >> 4];
      uri += kHex[c & 0xf];
    } else {
      uri += c;
    }
  }
  for (const char* query : {"?mode=ro", "?mode=ro&immutable=1"}) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2((uri + query).c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    if (rc == SQLITE_OK) {
      sqlite3_busy_timeout(db, 2000);
      rc = sqlite3_exec(db, "SELECT count(*) FROM settings", nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK) {
      std::vector<Row> rows = salvage_rows(db);
      sqlite3_close_v2(db);
      return rows;
    }
    error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close_v2(db);
  }
  return std::nullopt;
}

}  // namespace platform
