#pragma once
// Settings databases for the tests, written through a second connection as another program
// would, and damage of the kind that passes quick_check.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/platform/temp_folder.h"

namespace testing_support {

// Runs SQL on the file through a connection of its own.
inline void run_sql(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

// Points the index entry of `key` at a row that does not exist, the table itself intact: the
// file passes quick_check, fails integrity_check, and every read or write of `key` meets the
// damage. The database's pages must all be in the main file (no WAL frames).
inline void misdirect_index_entry(const std::string& path, const std::string& key) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  auto number = [&](const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    long n = sqlite3_step(stmt) == SQLITE_ROW ? long(sqlite3_column_int64(stmt, 0)) : -1;
    sqlite3_finalize(stmt);
    return n;
  };
  long page_size = number("PRAGMA page_size");
  long root = number("SELECT rootpage FROM sqlite_master WHERE name = 'sqlite_autoindex_settings_1'");
  sqlite3_close(db);
  ASSERT_GT(root, 0);
  std::string bytes = read_file(path);
  size_t at = bytes.find(key, size_t(root - 1) * page_size);
  ASSERT_LT(at + key.size(), size_t(root) * page_size) << "no index entry for " << key;
  // The entry ends with the row id, one byte for rows 2 to 127.
  char& rowid = bytes[at + key.size()];
  ASSERT_GE(rowid, 2);
  ASSERT_LT(rowid, 27);
  rowid = char(rowid + 100);
  write_file(path, bytes);
}

// A settings database in rollback-journal mode (everything in the main file) holding `rows`
// after two filler rows, so that every key of `rows` has a row id of 3 or more.
inline void make_settings_db(const std::string& path, const std::vector<std::pair<std::string, int>>& rows) {
  std::string sql = "CREATE TABLE settings(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
                    "INSERT INTO settings VALUES('filler a', 1), ('filler b', 2);";
  for (auto& [key, value] : rows) sql += "INSERT INTO settings VALUES('" + key + "', " + std::to_string(value) + ");";
  run_sql(path, sql);
}

}  // namespace testing_support
