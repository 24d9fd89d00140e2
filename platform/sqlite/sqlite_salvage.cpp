#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/sqlite/sqlite_settings.h"

namespace platform {

namespace {

// Runs `select` (its first column a text key) over the table from both ends, handing each row
// whose key is text to `row` with that key: a forward scan stops at the first damaged page, the
// backward one reads the rows past it.
void scan_from_both_ends(sqlite3* db, const std::string& select,
                         const std::function<void(sqlite3_stmt*, std::string)>& row) {
  if (db == nullptr) return;
  for (const char* order : {" ORDER BY rowid", " ORDER BY rowid DESC"}) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, (select + order).c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
      while (sqlite3_step(stmt) == SQLITE_ROW) {
        if (sqlite3_column_type(stmt, 0) != SQLITE_TEXT) continue;
        auto text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        row(stmt, std::string(text ? text : "", size_t(sqlite3_column_bytes(stmt, 0))));
      }
    }
    sqlite3_finalize(stmt);
  }
}

}  // namespace

std::vector<SqliteSettings::Row> salvage_rows(sqlite3* db) {
  std::map<std::string, int32_t> found;
  scan_from_both_ends(db, "SELECT key, value FROM settings", [&](sqlite3_stmt* stmt, std::string key) {
    if (sqlite3_column_type(stmt, 1) != SQLITE_INTEGER) return;
    sqlite3_int64 v = sqlite3_column_int64(stmt, 1);
    if (v >= INT32_MIN && v <= INT32_MAX) found.emplace(std::move(key), int32_t(v));
  });
  std::vector<SqliteSettings::Row> rows;
  for (auto& [key, value] : found) rows.push_back({key, value});
  return rows;
}

std::vector<SqliteSettings::PaintingRow> salvage_paintings(sqlite3* db) {
  std::map<std::string, engine::Painting> found;
  scan_from_both_ends(db, "SELECT picture, width, height, painted, hints FROM paintings",
                      [&](sqlite3_stmt* stmt, std::string picture) {
                        std::string why;
                        if (std::optional<engine::Painting> p = painting_from_row(stmt, 1, why))
                          found.emplace(std::move(picture), std::move(*p));
                      });
  std::vector<SqliteSettings::PaintingRow> rows;
  for (auto& [picture, painting] : found) rows.push_back({picture, std::move(painting)});
  return rows;
}

std::optional<std::vector<SqliteSettings::Row>> SqliteSettings::read_only(const std::string& path, std::string& error,
                                                                         std::vector<PaintingRow>* paintings) {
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
      if (paintings) *paintings = salvage_paintings(db);
      sqlite3_close_v2(db);
      return rows;
    }
    error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close_v2(db);
  }
  return std::nullopt;
}

}  // namespace platform
