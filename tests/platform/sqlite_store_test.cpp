// SqliteSettings: values, keys and errors of one database file.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "engine/log.h"
#include "platform/sqlite/sqlite_settings.h"
#include "tests/platform/temp_folder.h"

namespace platform {
namespace {

struct Entry {
  std::string key;
  int32_t value;
};

// Keys differing only in case, extremes, text that would be SQL if it were pasted in, non-ASCII.
const std::vector<Entry> kEntries = {
    {"level", 3},
    {"Level", -7},
    {"min", INT32_MIN},
    {"max", INT32_MAX},
    {"zero", 0},
    {"", 11},
    {"x'); DROP TABLE settings; --", 5},
    {"关卡", 42},
    {std::string("nul\0inside", 10), 8},
};

std::unique_ptr<SqliteSettings> open_at(const std::string& path, engine::Log& log) {
  auto opened = SqliteSettings::open(path, log);
  EXPECT_TRUE(opened.store) << opened.error;
  return std::move(opened.store);
}

// Runs SQL on the file through a second connection, as another program would.
void run_sql(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

TEST(SqliteSettings, ValuesSurviveCloseAndReopen) {
  testing_support::TempFolder dir;
  engine::Log log;
  std::string path = dir / "settings.db";
  {
    auto store = open_at(path, log);
    for (auto& e : kEntries) store->set(e.key, e.value ^ 1);
    for (auto& e : kEntries) store->set(e.key, e.value);  // overwrite wins
  }
  auto store = open_at(path, log);
  for (auto& e : kEntries) {
    EXPECT_TRUE(store->has(e.key)) << e.key;
    EXPECT_EQ(store->get(e.key, 99), e.value) << e.key;
  }
  EXPECT_FALSE(store->has("LEVEL"));
  EXPECT_EQ(store->get("LEVEL", 99), 99);
  EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

TEST(SqliteSettings, RemovedKeysStayRemovedAndOthersStay) {
  testing_support::TempFolder dir;
  engine::Log log;
  std::string path = dir / "settings.db";
  {
    auto store = open_at(path, log);
    store->set("level", 4);
    store->set("Level", 5);
    store->remove("level");
    store->remove("never-set");  // harmless
    EXPECT_FALSE(store->has("level"));
    EXPECT_EQ(store->get("level", -1), -1);
  }
  auto store = open_at(path, log);
  EXPECT_FALSE(store->has("level"));
  EXPECT_EQ(store->get("Level"), 5);
  EXPECT_TRUE(log.lines().empty());
}

TEST(SqliteSettings, SqlErrorsAreLoggedAndAnsweredWithTheFallback) {
  testing_support::TempFolder dir;
  engine::Log log;
  std::string path = dir / "settings.db";
  auto store = open_at(path, log);
  store->set("coin", 10);
  run_sql(path, "DROP TABLE settings");

  store->set("coin", 20);
  EXPECT_TRUE(log.contains("settings: could not set 'coin'")) << (log.lines().empty() ? "" : log.lines().back());
  EXPECT_EQ(store->get("coin", 7), 7);
  EXPECT_FALSE(store->has("coin"));
  store->remove("coin");
  EXPECT_TRUE(log.contains("could not remove 'coin'"));
  EXPECT_TRUE(log.contains("could not read 'coin'"));
}

TEST(SqliteSettings, ValuesThatAreNotInt32AreLoggedAndAnsweredWithTheFallback) {
  testing_support::TempFolder dir;
  engine::Log log;
  std::string path = dir / "settings.db";
  auto store = open_at(path, log);
  run_sql(path, "INSERT INTO settings VALUES('text', 'abc'), ('big', 4294967296), ('real', 1.5)");
  for (const char* key : {"text", "big", "real"}) {
    EXPECT_EQ(store->get(key, 3), 3) << key;
    EXPECT_TRUE(log.contains(std::string("the value of '") + key + "'")) << key;
  }
  store->set("big", 1);  // a bad value can be replaced
  EXPECT_EQ(store->get("big", 3), 1);
}

TEST(SqliteSettings, ATableOfTheSameNameWithOtherColumnsIsNotUsed) {
  testing_support::TempFolder dir;
  engine::Log log;
  std::string path = dir / "settings.db";
  run_sql(path, "CREATE TABLE settings(name TEXT, data BLOB)");
  auto opened = SqliteSettings::open(path, log);
  EXPECT_FALSE(opened.store);
  EXPECT_EQ(opened.failure, SqliteSettings::Failure::corrupt);
  EXPECT_NE(opened.error.find("no such column"), std::string::npos) << opened.error;
}

}  // namespace
}  // namespace platform
