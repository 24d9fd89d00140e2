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

std::vector<SqliteSettings::PaintingRow> salvage_paintings(sqlite3* db) {
  std::map<std::string, engine::Painting> found;
  if (db == nullptr) return {};
  for (const char* sql : {"SELECT picture, width, height, painted, hints FROM paintings ORDER BY rowid",
                          "SELECT picture, width, height, painted, hints FROM paintings ORDER BY rowid DESC"}) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK) {
      while (sqlite3_step(stmt) == SQLITE_ROW) {
        if (sqlite3_column_type(stmt, 0) != SQLITE_TEXT) continue;
        std::string why;
        std::optional<engine::Painting> p = painting_from_row(stmt, 1, why);
        if (!p) continue;
        auto text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        found.emplace(std::string(text ? text : "", size_t(sqlite3_column_bytes(stmt, 0))), std::move(*p));
      }
    }
    sqlite3_finalize(stmt);
  }
  std::vector<SqliteSettings::PaintingRow> rows;
  for (auto& [picture, painting] : found) rows.push_back({picture, std::move(painting)});
  return rows;
}

}  // namespace platform
